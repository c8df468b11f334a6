/*
 * Puts views onto Qt widgets: CView attaches a client widget, sends commands it does not handle to
 * its document, and paints by calling OnPrepareDC and then OnDraw. Printing and the preview each
 * make a QPrinter per job with NewPrinter, let OnPreparePrinting choose the target, and then
 * PrintPages drives OnBeginPrinting, OnPrepareDC and OnPrint for each page, and OnEndPrinting. A
 * PDF target is rendered into memory and then written with WriteFileAtomically. File-scope globals
 * carry the state shared between calls: the command-line print target, the setup printer, the page
 * layout, two hooks and the last unattended print error. CScrollView wraps a canvas in a
 * ViewScrollArea and keeps its scroll sizes in members, so sizes set before Create take effect
 * there.
 */
#include "platform/View.h"

#include "platform/AfxRes.h"
#include "platform/Document.h"
#include "platform/FrameWnd.h"
#include "platform/WinApp.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/MessageBox.h"
#include "platform/internal/DcImpl.h"
#include "platform/internal/FrameImpl.h"
#include "platform/internal/WndImpl.h"

#include <QCoreApplication>
#include <QBuffer>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>

using namespace vorlix::internal;

namespace {

// When set by SetPrintTarget, DoPreparePrinting sends the output to this PDF file, and OnFilePrint
// treats the print as unattended.
QString g_printPdf;
QString g_printPrinter;
// Printer name applied to each printer that NewPrinter or RunPageSetup makes; empty keeps Qt's
// default printer.
QString g_setupPrinter;
// Empty until a page setup is accepted or SetPageSetup stores a layout; after that it is applied
// to each new printer.
std::optional<QPageLayout> g_pageSetup;
// When set, RunPageSetup hands it the current layout instead of showing the dialog; returning
// false keeps the stored layout.
std::function<bool(QPageLayout&)> g_pageSetupHook;
// Filled only by unattended prints in OnFilePrint; TakePrintError reads it and clears it.
QString g_printError;
std::function<void(QWidget*)> g_previewHook;

} // namespace

namespace vorlix::internal {

void SetPrintTarget(const QString& pdfFile, const QString& printerName) {
    g_printPdf = pdfFile;
    g_printPrinter = printerName;
}
QString PrintTargetPdf() { return g_printPdf; }
QString PrintTargetPrinter() { return g_printPrinter; }
void SetSetupPrinter(const QString& printerName) { g_setupPrinter = printerName; }

void SetPageSetup(const std::optional<QPageLayout>& layout) { g_pageSetup = layout; }
std::optional<QPageLayout> PageSetup() { return g_pageSetup; }
void SetPageSetupHook(std::function<bool(QPageLayout&)> hook) { g_pageSetupHook = std::move(hook); }

// Starts the dialog from the same printer and layout that NewPrinter would use. It stores the
// layout only when the dialog or hook accepts, and returns whether it did.
bool RunPageSetup(QWidget* pParent) {
    QPrinter printer(QPrinter::HighResolution);
    if (!g_setupPrinter.isEmpty())
        printer.setPrinterName(g_setupPrinter);
    if (g_pageSetup)
        printer.setPageLayout(*g_pageSetup);
    if (g_pageSetupHook) {
        QPageLayout layout = printer.pageLayout();
        if (!g_pageSetupHook(layout))
            return false;
        g_pageSetup = layout;
        return true;
    }
    QPageSetupDialog dialog(&printer, pParent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    g_pageSetup = printer.pageLayout();
    return true;
}

// Leaves the error empty, so a second call returns an empty string until the next unattended print
// fails.
QString TakePrintError() { return std::exchange(g_printError, QString()); }

namespace {
// A printer for one job: the resolution is the device's own, so one logical unit is one device
// pixel; the printer and the page chosen in the setup, if any.
std::unique_ptr<QPrinter> NewPrinter() {
    auto pPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
    if (!g_setupPrinter.isEmpty())
        pPrinter->setPrinterName(g_setupPrinter);
    if (g_pageSetup)
        pPrinter->setPageLayout(*g_pageSetup);
    return pPrinter;
}
} // namespace
void SetPreviewHook(std::function<void(QWidget*)> hook) { g_previewHook = std::move(hook); }

} // namespace vorlix::internal

CPrintInfo::CPrintInfo() = default;
CPrintInfo::~CPrintInfo() = default;

// ---------------------------------------------------------------------------------------------
// CView

IMPLEMENT_DYNAMIC(CView, CWnd)

BEGIN_MESSAGE_MAP(CView, CWnd)
    ON_WM_CREATE()
    ON_WM_PAINT()
    ON_COMMAND_EX_RANGE(ID_NEXT_PANE, ID_PREV_PANE, &CView::OnNextPaneCmdEx_)
    ON_UPDATE_COMMAND_UI_RANGE(ID_NEXT_PANE, ID_PREV_PANE, &CView::OnUpdateNextPaneMenu)
END_MESSAGE_MAP()

CView::CView() = default;

// Detaches the view from its frame and its document, so that neither keeps a pointer to a deleted
// view.
CView::~CView() {
    if (m_pFrameActive)
        m_pFrameActive->SetActiveView(nullptr);
    if (m_pDocument)
        m_pDocument->RemoveView(this);
}

void CView::PostNcDestroy() { delete this; }

// Ignores the class name and refuses a second window. The widget is attached before WM_CREATE so
// that OnCreate finds the window; a handler answering -1 destroys it again.
BOOL CView::Create(LPCTSTR, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID,
                   void* pContext) {
    if (m_hWnd)
        return FALSE;
    CREATESTRUCT cs = vorlix::internal::MakeCreateStruct(nullptr, lpszWindowName, dwStyle, rect,
                                                         pParentWnd, pContext);
    if (!PreCreateWindow(cs)) {
        // PostNcDestroy deletes the view, so a caller must not touch the object after this FALSE.
        PostNcDestroy();
        return FALSE;
    }
    QWidget* pWidget = CreateClientWidget(this, ClientWidgetOf(pParentWnd));
    AttachWidget(this, pWidget, static_cast<int>(nID));
    if (SendMessage(WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        DestroyWindow();
        return FALSE;
    }
    return TRUE;
}

// The CCreateContext arrives as lpCreateParams. Without one, or without a current document, the
// view stays without a document.
int CView::OnCreate(LPCREATESTRUCT lpcs) {
    auto* pContext = static_cast<CCreateContext*>(lpcs ? lpcs->lpCreateParams : nullptr);
    if (pContext && pContext->m_pCurrentDoc)
        pContext->m_pCurrentDoc->AddView(this);
    return 0;
}

// The view's own map is searched first, so a view handler wins over a document handler for the
// same command.
BOOL CView::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    return m_pDocument && m_pDocument->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CView::OnPaint() {
    CPaintDC dc(this);
    // Without a device context nothing is drawn; otherwise OnPrepareDC sets up the context before
    // OnDraw uses it.
    if (!dc.GetSafeHdc())
        return;
    OnPrepareDC(&dc);
    OnDraw(&dc);
}

// A null sender and a zero hint reach OnUpdate, whose default invalidates the view.
void CView::OnInitialUpdate() { OnUpdate(nullptr, 0, nullptr); }

void CView::OnUpdate(CView*, LPARAM, CObject*) { Invalidate(TRUE); }

void CView::OnPrepareDC(CDC*, CPrintInfo*) {}

BOOL CView::OnPreparePrinting(CPrintInfo* pInfo) { return DoPreparePrinting(pInfo); }

// Precedence: a PDF target, then a named printer, then no dialog for direct or preview prints,
// else the print dialog. A named printer that Qt cannot use makes isValid false, which OnFilePrint
// reports as unavailable.
BOOL CView::DoPreparePrinting(CPrintInfo* pInfo) {
    auto* pPrinter = static_cast<QPrinter*>(pInfo->m_pPrinter);
    if (!pPrinter)
        return FALSE;
    if (!PrintTargetPdf().isEmpty()) {
        pPrinter->setOutputFormat(QPrinter::PdfFormat);
        pPrinter->setOutputFileName(PrintTargetPdf());
        return TRUE;
    }
    if (!PrintTargetPrinter().isEmpty()) {
        pPrinter->setPrinterName(PrintTargetPrinter());
        return pPrinter->isValid();
    }
    if (pInfo->m_bDirect || pInfo->m_bPreview)
        return TRUE;
    QPrintDialog dialog(pPrinter, WidgetOf(GetParentFrame()));
    // The dialog's page range is bounded by the CPrintInfo's limits, which default to 1 and 1.
    dialog.setMinMax(static_cast<int>(pInfo->GetMinPage()), static_cast<int>(pInfo->GetMaxPage()));
    return dialog.exec() == QDialog::Accepted;
}

void CView::OnBeginPrinting(CDC*, CPrintInfo*) {}
void CView::OnEndPrinting(CDC*, CPrintInfo*) {}

void CView::OnPrint(CDC* pDC, CPrintInfo*) { OnDraw(pDC); }

bool CView::PrintPages(CPrintInfo* pInfo) {
    // A PDF writer set in m_pPaintDevice takes the place of the printer.
    auto* pDevice = static_cast<QPagedPaintDevice*>(pInfo->m_pPaintDevice ? pInfo->m_pPaintDevice : pInfo->m_pPrinter);
    QPainter painter;
    if (!pDevice || !painter.begin(pDevice))
        return false;
    // Pictures go into a PDF as they are, never as JPEG.
    painter.setRenderHint(QPainter::LosslessImageRendering);
    CDC dc;
    AttachPainter(&dc, &painter, true);
    OnBeginPrinting(&dc, pInfo);
    // Computed once at the device's logical DPI; for example, a paint rectangle of 4800 by 6600
    // pixels gives m_rectDraw (0, 0, 4800, 6600) on every page.
    const QRect page = pDevice->pageLayout().paintRectPixels(pDevice->logicalDpiX());
    // Runs from the minimum to the maximum page, inclusive, and stops early once OnPrint clears
    // m_bContinuePrinting. With a minimum above the maximum no page is drawn, but OnBeginPrinting
    // and OnEndPrinting still run.
    for (UINT nPage = pInfo->GetMinPage(); nPage <= pInfo->GetMaxPage() && pInfo->m_bContinuePrinting; ++nPage) {
        // Only between pages: painter.begin already opened the first page, so an extra newPage
        // there would leave a blank one.
        if (nPage != pInfo->GetMinPage())
            pDevice->newPage();
        pInfo->m_nCurPage = nPage;
        pInfo->m_rectDraw = CRect(0, 0, page.width(), page.height());
        // Saving and restoring the painter keeps transformations set by OnPrepareDC or OnPrint
        // from carrying over into the next page.
        painter.save();
        OnPrepareDC(&dc, pInfo);
        OnPrint(&dc, pInfo);
        painter.restore();
    }
    OnEndPrinting(&dc, pInfo);
    return painter.end();
}

namespace {

// The pages as a PDF file: made in memory, then written whole through a temporary file and a
// rename (vorlix::WriteFileAtomically), so that a full disk or a signal never leaves part of a file
// and an existing file stays as it was. Empty, or what went wrong.
QString ReasonOf(int nErrno) { return QString::fromLocal8Bit(std::strerror(nErrno)); }

} // namespace

CString CView::PrintToPdfFile(CPrintInfo* pInfo) {
    const auto* pPrinter = static_cast<QPrinter*>(pInfo->m_pPrinter);
    // The file name is the one DoPreparePrinting or the print dialog gave the printer.
    const QString path = pPrinter->outputFileName();
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        // The writer takes the printer's resolution and layout, so the pages get the same pixel
        // geometry as on the printer.
        writer.setResolution(pPrinter->resolution());
        writer.setPageLayout(pPrinter->pageLayout());
        writer.setCreator(ToQt(AfxGetAppName()));
        writer.setTitle(pPrinter->docName());
        pInfo->m_pPaintDevice = static_cast<QPagedPaintDevice*>(&writer);
        const bool bPrinted = PrintPages(pInfo);
        // Cleared before the writer's block ends, so pInfo never points at a destroyed device.
        pInfo->m_pPaintDevice = nullptr;
        if (!bPrinted)
            return FromQt(path + QStringLiteral(": Der Ausdruck konnte nicht erzeugt werden"));
    }
    const QByteArray& data = buffer.data();
    const std::string strPath = path.toStdString();
    // A nonzero errno becomes "path: reason" through strerror; success returns an empty string.
    if (const int nErrno = vorlix::WriteFileAtomically(strPath, reinterpret_cast<const BYTE*>(data.constData()),
                                                    static_cast<std::size_t>(data.size()));
        nErrno != 0)
        return FromQt(path + QStringLiteral(": ") + ReasonOf(nErrno));
    return CString();
}

void CView::OnFilePrint() {
    CPrintInfo info;
    const UINT nCommand = CurrentCommandID();
    // Only ID_FILE_PRINT_DIRECT makes the print direct; ID_FILE_PRINT goes through the dialog
    // unless a target is named.
    info.m_bDirect = nCommand == ID_FILE_PRINT_DIRECT;
    // A print to a target named without a dialog, or a direct one (the command line), has nobody
    // to ask: what goes wrong is kept for the caller (TakePrintError) instead of shown in a box.
    const bool bUnattended = !PrintTargetPdf().isEmpty() || !PrintTargetPrinter().isEmpty() || info.m_bDirect;
    const auto pPrinter = NewPrinter();
    info.m_pPrinter = pPrinter.get();
    // An attended refusal, such as cancelling the dialog, stays silent; an unattended one records
    // the printer's name as the error.
    if (!OnPreparePrinting(&info)) {
        if (bUnattended)
            g_printError = QStringLiteral("Der Drucker \"%1\" ist nicht verfügbar").arg(pPrinter->printerName());
        return;
    }
    QString error;
    // True for a PDF target, and also for a PDF file chosen in the print dialog.
    if (pPrinter->outputFormat() == QPrinter::PdfFormat && !pPrinter->outputFileName().isEmpty())
        error = ToQt(PrintToPdfFile(&info));
    else if (!PrintPages(&info))
        error = QStringLiteral("Der Druckauftrag konnte nicht gestartet werden");
    if (error.isEmpty())
        return;
    if (bUnattended)
        g_printError = error;
    else
        AfxMessageBox(FromQt(QStringLiteral("Der Ausdruck ist fehlgeschlagen: ") + error), MB_OK | MB_ICONEXCLAMATION);
}

void CView::OnFilePrintPreview() {
    CPrintInfo info;
    // m_bPreview makes DoPreparePrinting skip the dialog; a refusal shows no preview.
    info.m_bPreview = TRUE;
    const auto pPrinter = NewPrinter();
    info.m_pPrinter = pPrinter.get();
    if (!OnPreparePrinting(&info))
        return;
    CWinApp* pApp = AfxGetApp();
    QPrintPreviewDialog dialog(pPrinter.get(), WidgetOf(GetParentFrame()));
    // Each repaint passes the dialog's own printer, and m_bContinuePrinting is reset because an
    // earlier run may have cleared it. Capturing info by reference holds because exec returns
    // before info goes out of scope.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [this, &info](QPrinter* p) {
        info.m_pPrinter = p;
        info.m_bContinuePrinting = TRUE;
        PrintPages(&info);
    });
    if (auto* pPreview = dialog.findChild<QPrintPreviewWidget*>()) {
        // A stored 2 opens facing pages; any other value, or no application, opens single pages.
        // Changing the view mode writes back 1 or 2.
        const int nPages = pApp ? pApp->m_nNumPreviewPages : 0;
        pPreview->setViewMode(nPages == 2 ? QPrintPreviewWidget::FacingPagesView
                                          : QPrintPreviewWidget::SinglePageView);
        if (pApp)
            QObject::connect(pPreview, &QPrintPreviewWidget::previewChanged, &dialog, [pApp, pPreview] {
                pApp->m_nNumPreviewPages = pPreview->viewMode() == QPrintPreviewWidget::FacingPagesView ? 2 : 1;
            });
    }
    if (g_previewHook) {
        QWidget* pDialog = &dialog;
        // A zero timeout runs the hook once exec has started its loop, so the hook sees the shown
        // dialog.
        QTimer::singleShot(0, &dialog, [pDialog] { g_previewHook(pDialog); });
    }
    dialog.exec();
}

// Takes the next and previous pane commands so that they go no further.
BOOL CView::OnNextPaneCmdEx_(UINT) { return TRUE; }

void CView::OnNextPaneCmd() {}

void CView::OnUpdateNextPaneMenu(CCmdUI* pCmdUI) {
    // There are no split panes to move between.
    pCmdUI->Enable(FALSE);
}

// ---------------------------------------------------------------------------------------------
// CScrollView

namespace {

// The scroll view's window. QScrollArea sets the page steps to the viewport's size whenever it
// lays out; the view's own steps (SetScrollSizes) are put back after it.
class ViewScrollArea : public QScrollArea {
public:
    explicit ViewScrollArea(QWidget* pParent) : QScrollArea(pParent) {}

    void SetPageStep(QSize page) {
        m_page = page;
        ApplyPageStep();
    }

protected:
    // After the base class has handled any event, including a layout that resets the page steps,
    // the view's own steps are put back.
    bool event(QEvent* e) override {
        const bool bDone = QScrollArea::event(e);
        ApplyPageStep();
        return bDone;
    }
    bool eventFilter(QObject* o, QEvent* e) override {
        const bool bDone = QScrollArea::eventFilter(o, e);
        ApplyPageStep();
        return bDone;
    }

private:
    // A zero or negative component leaves Qt's step for that axis.
    void ApplyPageStep() {
        if (m_page.width() > 0)
            horizontalScrollBar()->setPageStep(m_page.width());
        if (m_page.height() > 0)
            verticalScrollBar()->setPageStep(m_page.height());
    }
    QSize m_page;
};

} // namespace

IMPLEMENT_DYNAMIC(CScrollView, CView)

const CSize CScrollView::sizeDefault(0, 0);

CScrollView::CScrollView() = default;
CScrollView::~CScrollView() = default;

BOOL CScrollView::Create(LPCTSTR, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                         UINT nID, void* pContext) {
    if (m_hWnd)
        return FALSE;
    CREATESTRUCT cs = vorlix::internal::MakeCreateStruct(nullptr, lpszWindowName, dwStyle, rect,
                                                         pParentWnd, pContext);
    if (!PreCreateWindow(cs)) {
        PostNcDestroy();
        return FALSE;
    }
    // The scroll area shifts the canvas; the canvas paints through OnDraw at logical (0, 0).
    auto* pArea = new ViewScrollArea(ClientWidgetOf(pParentWnd));
    pArea->setWidgetResizable(true);
    pArea->setFrameShape(QFrame::NoFrame);
    QWidget* pCanvas = CreateClientWidget(this, nullptr);
    // Uses scroll sizes set before Create, with negative ones clamped to zero.
    pCanvas->setMinimumSize(std::max<int>(m_totalLog.cx, 0), std::max<int>(m_totalLog.cy, 0));
    // The keys reach the view first (WM_KEYDOWN); what it leaves goes on to the scroll area.
    pCanvas->setFocusPolicy(Qt::StrongFocus);
    pArea->setFocusProxy(pCanvas);
    pArea->setWidget(pCanvas);
    AttachWidget(this, pArea, static_cast<int>(nID));
    for (QScrollBar* pBar : {pArea->horizontalScrollBar(), pArea->verticalScrollBar()})
        QObject::connect(pBar, &QScrollBar::valueChanged, pArea, [this] {
            if (m_hWnd)
                OnScrollPositionChanged();
        });
    SetClientWidget(this, pCanvas);
    if (SendMessage(WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        DestroyWindow();
        return FALSE;
    }
    // Applies sizes set before creation, so the page and line steps reach the scroll bars.
    SetScrollSizes(m_nMapMode, m_totalLog, m_pageDev, m_lineDev);
    return TRUE;
}

// The mapping mode is only stored. For example, a total of 1000 by 500 with default steps gives
// pages of 100 by 50 and lines of 10 by 5. A total of 5 gives a page of 1 and a line of 1.
void CScrollView::SetScrollSizes(int nMapMode, SIZE sizeTotal, const SIZE& sizePage, const SIZE& sizeLine) {
    m_nMapMode = nMapMode;
    m_totalLog = CSize(std::max<int>(sizeTotal.cx, 0), std::max<int>(sizeTotal.cy, 0));
    m_pageDev = sizePage;
    m_lineDev = sizeLine;
    auto* pArea = qobject_cast<QScrollArea*>(WidgetOf(this));
    if (!pArea)
        return;  // taken over when the window is created
    if (QWidget* pCanvas = pArea->widget()) {
        pCanvas->setMinimumSize(m_totalLog.cx, m_totalLog.cy);
        // The range follows now, not at the next layout: a scroll position set right after
        // this call must find it.
        QEvent layout(QEvent::LayoutRequest);
        // Sent synchronously, so the scroll bars' ranges match the new total before this call
        // returns.
        QCoreApplication::sendEvent(pArea, &layout);
    }
    const int pageX = sizePage.cx > 0 ? sizePage.cx : std::max(1, m_totalLog.cx / 10);
    const int pageY = sizePage.cy > 0 ? sizePage.cy : std::max(1, m_totalLog.cy / 10);
    // A QScrollArea that is not a ViewScrollArea keeps Qt's own page steps.
    if (auto* pViewArea = dynamic_cast<ViewScrollArea*>(pArea))
        pViewArea->SetPageStep(QSize(pageX, pageY));
    pArea->horizontalScrollBar()->setSingleStep(sizeLine.cx > 0 ? sizeLine.cx : std::max(1, pageX / 10));
    pArea->verticalScrollBar()->setSingleStep(sizeLine.cy > 0 ? sizeLine.cy : std::max(1, pageY / 10));
}

void CScrollView::OnScrollPositionChanged() {}

// In scroll bar units, which are pixels; (0, 0) before the window exists.
CPoint CScrollView::GetScrollPosition() const {
    auto* pArea = qobject_cast<QScrollArea*>(WidgetOf(this));
    if (!pArea)
        return CPoint(0, 0);
    return CPoint(pArea->horizontalScrollBar()->value(), pArea->verticalScrollBar()->value());
}

// QScrollBar clamps each value to its range; before the window exists the call does nothing.
void CScrollView::ScrollToPosition(POINT pt) {
    if (auto* pArea = qobject_cast<QScrollArea*>(WidgetOf(this))) {
        pArea->horizontalScrollBar()->setValue(pt.x);
        pArea->verticalScrollBar()->setValue(pt.y);
    }
}
