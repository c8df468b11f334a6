/*
 * Builds dialogs from registered templates as Qt windows, runs them modally or modelessly, and
 * moves values between their controls and the dialog's members. CreateFromTemplate makes the
 * DialogWidget, sizes it from the template's dialog units, builds the controls into the dialog's
 * CDialogImpl and calls OnInitDialog. DoModal then runs QDialog::exec and destroys the window,
 * while EndDialog either ends that loop or only hides the window. CDialogImpl holds the state
 * these calls share: modality, whether the loop runs, an early end and the result. UpdateData runs
 * DoDataExchange, and any exchange function that meets a missing control or a bad value calls
 * Fail, whose exception ends the whole exchange at once.
 */
#include "platform/Dialog.h"

#include "platform/AfxRes.h"
#include "platform/DialogTemplate.h"
#include "platform/WinApp.h"
#include "platform/core/Trace.h"
#include "platform/internal/DialogBuild.h"
#include "platform/internal/DialogText.h"
#include "platform/internal/WndImpl.h"

#include <QDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPointer>
#include <QScreen>
#include <QSlider>
#include <QTimer>
#include <QWindow>

#include <algorithm>

#include <utility>

using namespace vorlix::internal;

namespace {

// Thrown by CDataExchange::Fail, caught by UpdateData: it stops DoDataExchange wherever it is.
struct DataExchangeFailed {};

// A function-local static: one hook for the process, made on first use; AfxSetDoModalHook swaps it
// and DoModal copies it.
DoModalHook& ModalHook() {
    static DoModalHook hook;
    return hook;
}

// The dialog's window. Escape and the close box become IDCANCEL of the dialog's message map
// (QDialog sends both to reject()).
class DialogWidget : public QDialog {
public:
    using QDialog::QDialog;

    // Replaces QDialog's own close-with-Rejected: the command goes through the message map, so an
    // OnCancel override may refuse or do its own work, and only EndDialog closes the window. With
    // no CWnd attached nothing happens.
    void reject() override {
        if (CWnd* pWnd = WndOf(this))
            pWnd->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    }
};

// DS_CENTER: the dialog, frame included, in the middle of the work area of the screen that holds
// its owner (the primary screen without one), as the style means on Win32. Placed explicitly, it
// keeps its place when hidden and shown again; dialogs without the style are placed by Qt, over
// their owner.
void CentreInWorkArea(QWidget* pDialog, const QWidget* pOwner) {
    QScreen* pScreen = pOwner ? pOwner->screen() : QGuiApplication::primaryScreen();
    if (!pScreen)
        return;
    const QRect work = pScreen->availableGeometry();
    pDialog->winId();  // the platform reports the frame once the window exists
    // Without a native window handle the margins stay zero and only the client size is centred.
    const QMargins frame = pDialog->windowHandle() ? pDialog->windowHandle()->frameMargins() : QMargins();
    const QSize outer = pDialog->size().grownBy(frame);
    // Example: work area at x 0 and 1920 wide, outer width 400: x = 0 + 1520 / 2 = 760. An outer
    // width of 2000 gives -40, which max clamps to 0, so the left and top edges stay on the work
    // area.
    pDialog->move(std::max(work.x(), work.x() + (work.width() - outer.width()) / 2),
                  std::max(work.y(), work.y() + (work.height() - outer.height()) / 2));
}

// CustomizeWindowHint drops Qt's default decorations, so only the hints added here show: a title
// bar when all bits of WS_CAPTION are set, a system menu and close button with WS_SYSMENU.
// WS_EX_TOOLWINDOW picks a tool window instead of a dialog.
Qt::WindowFlags WindowFlagsOf(const DIALOGRESOURCE& dialog) {
    Qt::WindowFlags flags = (dialog.dwExStyle & WS_EX_TOOLWINDOW) ? Qt::Tool : Qt::Dialog;
    flags |= Qt::CustomizeWindowHint;
    if ((dialog.dwStyle & WS_CAPTION) == WS_CAPTION)
        flags |= Qt::WindowTitleHint;
    if (dialog.dwStyle & WS_SYSMENU)
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    return flags;
}

} // namespace

class CDialogImpl {
public:
    DialogControls m_controls;
    bool m_bModal = false;
    // True only while exec runs and EndDialog has not been called; EndDialog clears it before
    // done, which lets DoModal tell a loop it ended from one that ended otherwise.
    bool m_bInModalLoop = false;
    bool m_bEnded = false;   // EndDialog came before the modal loop started
    // Reset to IDCANCEL by each CreateFromTemplate; EndDialog overwrites it.
    int m_nResult = IDCANCEL;
    vorlix::DialogBaseUnits m_base; // of the template's font
};

// ---------------------------------------------------------------------------------------------
// CDataExchange

CDataExchange::CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate)
    : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd) {}

// A null dialog pointer counts as a missing control.
CWnd* CDataExchange::PrepareCtrl(int nIDC) {
    CWnd* pCtrl = m_pDlgWnd ? m_pDlgWnd->GetDlgItem(nIDC) : nullptr;
    if (!pCtrl) {
        AfxTrace("Datenaustausch: kein Steuerelement mit der Nummer %d\n", nIDC);
        Fail();
    }
    // Set only after the control was found, so Fail for a missing control focuses the previously
    // prepared one.
    m_idLastControl = nIDC;
    m_bEditLastControl = FALSE;
    return pCtrl;
}

CWnd* CDataExchange::PrepareEditCtrl(int nIDC) {
    CWnd* pCtrl = PrepareCtrl(nIDC);
    m_bEditLastControl = TRUE;
    return pCtrl;
}

void CDataExchange::Fail() {
    // Focus moves only when reading controls and once a control has been prepared (id 0 means none
    // yet); the text is selected only for a QLineEdit prepared as an edit.
    if (m_bSaveAndValidate && m_pDlgWnd && m_idLastControl != 0) {
        if (CWnd* pCtrl = m_pDlgWnd->GetDlgItem(m_idLastControl)) {
            pCtrl->SetFocus();
            if (auto* pEdit = qobject_cast<QLineEdit*>(WidgetOf(pCtrl)); pEdit && m_bEditLastControl)
                pEdit->selectAll();
        }
    }
    // Unwinds out of DoDataExchange into UpdateData's catch; the exchange calls after the failing
    // one do not run, so their members keep their values.
    throw DataExchangeFailed{};
}

// ---------------------------------------------------------------------------------------------
// The exchange functions

void DDX_Text(CDataExchange* pDX, int nIDC, double& value) {
    CWnd* pCtrl = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        CString text;
        pCtrl->GetWindowText(text);
        double dRead = 0.0;
        // Fail throws, so on a text that does not read the assignment below is skipped and the
        // member keeps its old value.
        if (!ParseDialogDouble(text.str(), dRead)) {
            CString prompt;
            prompt.LoadString(AFX_IDP_PARSE_REAL);
            AfxMessageBox(prompt, MB_ICONEXCLAMATION);
            pDX->Fail();
        }
        value = dRead;
    } else {
        pCtrl->SetWindowText(FormatDialogDouble(value).c_str());
    }
}

void DDX_Text(CDataExchange* pDX, int nIDC, int& value) {
    CWnd* pCtrl = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        CString text;
        pCtrl->GetWindowText(text);
        int nRead = 0;
        // Same path as the double overload: message, then Fail before value is touched.
        if (!ParseDialogInt(text.str(), nRead)) {
            CString prompt;
            prompt.LoadString(AFX_IDP_PARSE_INT);
            AfxMessageBox(prompt, MB_ICONEXCLAMATION);
            pDX->Fail();
        }
        value = nRead;
    } else {
        pCtrl->SetWindowText(FormatDialogInt(value).c_str());
    }
}

// No parsing here, so this overload fails only on a missing control.
void DDX_Text(CDataExchange* pDX, int nIDC, CString& value) {
    CWnd* pCtrl = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        pCtrl->GetWindowText(value);
    else
        pCtrl->SetWindowText(value);
}

// Checks only in the save direction; called right after the DDX_Text of the same edit, Fail
// focuses and selects that edit.
void DDV_MinMaxInt(CDataExchange* pDX, int value, int nMin, int nMax) {
    if (!pDX->m_bSaveAndValidate || (value >= nMin && value <= nMax))
        return;
    CString prompt;
    prompt.LoadString(AFX_IDP_PARSE_INT_RANGE);
    std::string text = prompt.str();
    // Replaces the first "%1" with nMin and the first "%2" with nMax; for 1..99 the prompt reads
    // with 1 and 99 in place. The 2 is the placeholder's length; a prompt lacking one leaves it
    // out.
    for (const auto& [place, number] : {std::pair{"%1", nMin}, std::pair{"%2", nMax}})
        if (const auto at = text.find(place); at != std::string::npos)
            text.replace(at, 2, FormatDialogInt(number));
    AfxMessageBox(text, MB_ICONEXCLAMATION);
    pDX->Fail();
}

// PrepareCtrl rather than PrepareEditCtrl, so a failure focuses the slider without selecting text.
// Fail throws, so a widget that is not a QSlider never reaches the lines below.
void DDX_Slider(CDataExchange* pDX, int nIDC, int& value) {
    CWnd* pCtrl = pDX->PrepareCtrl(nIDC);
    auto* pSlider = qobject_cast<QSlider*>(WidgetOf(pCtrl));
    if (!pSlider) {
        AfxTrace("Datenaustausch: Steuerelement %d ist kein Schieberegler\n", nIDC);
        pDX->Fail();
    }
    if (pDX->m_bSaveAndValidate)
        value = pSlider->value();
    else
        pSlider->setValue(value);
}

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl) {
    // A member that already has a window is left as it is, so every later UpdateData skips the
    // binding.
    if (rControl.GetSafeHwnd())
        return;
    pDX->PrepareCtrl(nIDC);
    // Only a CDialog keeps a control table; with any other window the binding fails.
    auto* pDlg = dynamic_cast<CDialog*>(pDX->m_pDlgWnd);
    if (!pDlg || !pDlg->m_pDlgImpl->m_controls.Bind(nIDC, rControl)) {
        AfxTrace("Datenaustausch: Steuerelement %d kann nicht gebunden werden\n", nIDC);
        pDX->Fail();
    }
}

DoModalHook AfxSetDoModalHook(DoModalHook hook) {
    // Stores the new hook and hands back the old one, so a test can restore it.
    return std::exchange(ModalHook(), std::move(hook));
}

// ---------------------------------------------------------------------------------------------
// CDialog

IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
    ON_COMMAND(IDOK, &CDialog::OnOK)
    ON_COMMAND(IDCANCEL, &CDialog::OnCancel)
END_MESSAGE_MAP()

CDialog::CDialog() : m_pDlgImpl(std::make_unique<CDialogImpl>()) {}

// Only stores the template id and parent; the window comes from Create or DoModal.
CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : m_nIDTemplate(nIDTemplate), m_pParentWnd(pParentWnd),
      m_pDlgImpl(std::make_unique<CDialogImpl>()) {}

CDialog::~CDialog() {
    // The controls first, then the dialog's own window (CWnd's destructor).
    m_pDlgImpl->m_controls.Clear();
}

// FALSE when the dialog already has a window, the template is missing, or the widget is gone after
// OnInitDialog. A null pParentWnd keeps the parent given to the constructor.
BOOL CDialog::CreateFromTemplate(UINT nIDTemplate, CWnd* pParentWnd, bool bModal) {
    if (GetSafeHwnd())
        return FALSE;
    const DIALOGRESOURCE* pTemplate = vorlix::FindDialog(nIDTemplate);
    if (!pTemplate) {
        AfxTrace("Dialogvorlage %u nicht gefunden\n", nIDTemplate);
        return FALSE;
    }
    m_nIDTemplate = nIDTemplate;
    if (pParentWnd)
        m_pParentWnd = pParentWnd;

    // A dialog is a window of its own; its owner (the parent's window, else the application's
    // main window) keeps it on top and takes it along when it goes.
    QWidget* pOwner = WidgetOf(m_pParentWnd ? m_pParentWnd : AfxGetMainWnd());
    // The top-level window, so a control as parent still gives a window as owner.
    if (pOwner)
        pOwner = pOwner->window();
    auto* pWidget = new DialogWidget(pOwner, WindowFlagsOf(*pTemplate));
    const QFont font = DialogFont(*pTemplate);
    pWidget->setFont(font);
    pWidget->setWindowTitle(QString::fromStdString(pTemplate->strCaption));
    const vorlix::DialogBaseUnits base = BaseUnitsOf(font);
    // Example: a 235 x 55 template with base units 6 x 13 gives 235 * 6 / 4 = 352.5, rounded to
    // 353, and 55 * 13 / 8 = 89.375, rounded to 89 pixels.
    const CRect rcClient = vorlix::MapDialogRect(CRect(0, 0, pTemplate->cx, pTemplate->cy), base);
    pWidget->setFixedSize(rcClient.Width(), rcClient.Height());
    pWidget->setModal(bModal);
    // Done after setFixedSize, so the centring uses the final size.
    if (pTemplate->dwStyle & DS_CENTER)
        CentreInWorkArea(pWidget, pOwner);
    AttachWidget(this, pWidget);

    // Reset on each creation, so the same CDialog object can run DoModal again after its window
    // was destroyed.
    CDialogImpl& impl = *m_pDlgImpl;
    impl.m_bModal = bModal;
    impl.m_bInModalLoop = false;
    impl.m_bEnded = false;
    impl.m_nResult = IDCANCEL;
    impl.m_base = base;
    impl.m_controls.Build(*pTemplate, pWidget, base);

    // The QPointer turns null if the widget is deleted during OnInitDialog; creation then reports
    // FALSE.
    QPointer<QWidget> guard = pWidget;
    OnInitDialog();
    if (!guard)
        return FALSE;
    // Modal dialogs are not shown here; exec shows them.
    if (!bModal && (pTemplate->dwStyle & WS_VISIBLE) && !impl.m_bEnded)
        pWidget->show();
    return TRUE;
}

// Uses the base units saved at creation; before that they are zero and every edge maps to 0. A
// null rectangle is ignored.
void CDialog::MapDialogRect(LPRECT lpRect) const {
    if (lpRect)
        *lpRect = vorlix::MapDialogRect(CRect(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom),
                                        m_pDlgImpl->m_base);
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd) {
    return CreateFromTemplate(nIDTemplate, pParentWnd, false);
}

int CDialog::DoModal() {
    if (!CreateFromTemplate(m_nIDTemplate, m_pParentWnd, true))
        return -1;
    CDialogImpl& impl = *m_pDlgImpl;
    QPointer<QDialog> pDialog = qobject_cast<QDialog*>(WidgetOf(this));
    // When EndDialog came during OnInitDialog the loop never starts and the result stored then is
    // returned.
    int nResult = impl.m_nResult;
    if (!impl.m_bEnded) {
        if (DoModalHook hook = ModalHook()) {
            // The zero-delay timer fires once exec's event loop runs, with the dialog showing;
            // with pDialog as context it is dropped if the dialog is deleted first.
            QTimer::singleShot(0, pDialog, [this, hook, pDialog] {
                hook(this);
                if (pDialog && m_pDlgImpl->m_bInModalLoop)
                    EndDialog(IDCANCEL);
            });
        }
        // Set before exec so an EndDialog from inside the loop calls done.
        impl.m_bInModalLoop = true;
        const int nExec = pDialog->exec();
        if (pDialog) {
            // A loop that ended without EndDialog (the application is quitting) counts as
            // cancelled.
            nResult = impl.m_bInModalLoop ? IDCANCEL : nExec;
            impl.m_bInModalLoop = false;
        }
    }
    if (pDialog)
        DestroyWindow();
    return nResult;
}

void CDialog::EndDialog(int nResult) {
    auto* pDialog = qobject_cast<QDialog*>(WidgetOf(this));
    // A dialog without a window ignores EndDialog.
    if (!pDialog)
        return;
    CDialogImpl& impl = *m_pDlgImpl;
    impl.m_nResult = nResult;
    if (impl.m_bModal && impl.m_bInModalLoop) {
        impl.m_bInModalLoop = false;
        // Ends exec with nResult as its return value.
        pDialog->QDialog::done(nResult);
    } else {
        impl.m_bEnded = impl.m_bModal;  // ended before its loop began: DoModal does not start it
        pDialog->hide();
    }
}

// FALSE without a window or when an exchange function called Fail.
BOOL CDialog::UpdateData(BOOL bSaveAndValidate) {
    if (!GetSafeHwnd())
        return FALSE;
    CDataExchange dx(this, bSaveAndValidate);
    try {
        DoDataExchange(&dx);
    } catch (const DataExchangeFailed&) {
        return FALSE;
    }
    return TRUE;
}

BOOL CDialog::OnInitDialog() {
    // The result is ignored: a failed fill still lets the dialog show.
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::DoDataExchange(CDataExchange*) {}

void CDialog::OnOK() {
    // A failed read keeps the dialog open, the focus on the control that failed.
    if (!UpdateData(TRUE))
        return;
    EndDialog(IDOK);
}

void CDialog::OnCancel() {
    EndDialog(IDCANCEL);
}
