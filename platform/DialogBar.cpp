/*
 * Turns a dialog template into a control bar: an ordinary child QWidget of the frame, sized from
 * the template's dialog units, filled by DialogControls, attached under the bar's id and added to
 * the frame. SetBarStyle rewrites every control's tooltip and status tip from the string table
 * whenever the style changes. Commands, and WM_HSCROLL from trackbars, that the bar's own map
 * leaves unhandled go on to the owner set in Create.
 */
#include "platform/DialogBar.h"

#include "platform/DialogTemplate.h"
#include "platform/Resource.h"
#include "platform/FrameWnd.h"
#include "platform/core/Trace.h"
#include "platform/internal/DialogBuild.h"
#include "platform/internal/WndImpl.h"

#include <QWidget>

using namespace vorlix::internal;

IMPLEMENT_DYNAMIC(CDialogBar, CControlBar)

CDialogBar::CDialogBar() : m_pControls(std::make_unique<DialogControls>()) {}

CDialogBar::~CDialogBar() {
    m_pControls->Clear();
}

BOOL CDialogBar::Create(CWnd* pParentWnd, UINT nIDTemplate, UINT nStyle, UINT nID) {
    // Fails when the bar already has a window, or there is no parent or no parent widget.
    if (GetSafeHwnd() || !pParentWnd || !WidgetOf(pParentWnd))
        return FALSE;
    const DIALOGRESOURCE* pTemplate = vorlix::FindDialog(nIDTemplate);
    if (!pTemplate) {
        AfxTrace("Dialogvorlage %u nicht gefunden\n", nIDTemplate);
        return FALSE;
    }
    auto* pWidget = new QWidget(WidgetOf(pParentWnd));
    const QFont font = DialogFont(*pTemplate);
    pWidget->setFont(font);
    const vorlix::DialogBaseUnits base = BaseUnitsOf(font);
    const CRect rcBar = vorlix::MapDialogRect(CRect(0, 0, pTemplate->cx, pTemplate->cy), base);
    pWidget->setFixedSize(rcBar.Width(), rcBar.Height());
    m_pControls->Build(*pTemplate, pWidget, base);
    AttachWidget(this, pWidget, static_cast<int>(nID));
    SetOwner(pParentWnd);
    // After Build and AttachWidget, because SetBarStyle walks the attached widget's controls.
    SetBarStyle(nStyle);
    if (!AddToFrame(pParentWnd)) {
        // Undone in reverse order: the controls first, then the detached widget is deleted.
        m_pControls->Clear();
        delete DetachWidget(this);
        return FALSE;
    }
    // The template's window is an invisible child; the bar shows it.
    pWidget->show();
    return TRUE;
}

void CDialogBar::SetBarStyle(DWORD dwStyle) {
    CControlBar::SetBarStyle(dwStyle);
    QWidget* pBar = WidgetOf(this);
    if (!pBar)
        return;
    // findChildren reaches every descendant, inner widgets without a CWnd too; those get id 0 and
    // empty tips.
    for (QWidget* pControl : pBar->findChildren<QWidget*>()) {
        CWnd* pWnd = WndOf(pControl);
        const int nID = pWnd ? pWnd->GetDlgCtrlID() : 0;
        // Ids of 0 or less, such as IDC_STATIC (-1), look up no string.
        const std::string* pText = nID > 0 ? vorlix::FindString(static_cast<UINT>(nID)) : nullptr;
        const auto [prompt, tip] = pText ? vorlix::SplitPrompt(*pText) : std::pair<std::string, std::string>();
        // Tips are cleared when a bit is off, so turning a style off removes what an earlier call
        // set.
        pControl->setToolTip((dwStyle & CBRS_TOOLTIPS) ? QString::fromStdString(tip) : QString());
        pControl->setStatusTip((dwStyle & CBRS_FLYBY) ? QString::fromStdString(prompt) : QString());
    }
}

void CDialogBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) {
    // Enables or disables each control by whether the frame's route handles its command.
    UpdateDialogControls(pTarget, bDisableIfNoHndler);
}

BOOL CDialogBar::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (CControlBar::OnCommand(wParam, lParam))
        return TRUE;
    CWnd* pOwner = GetOwner();
    // The check against this keeps the bar from sending the command to itself; a nonzero answer
    // counts as handled.
    return pOwner && pOwner != this && pOwner->SendMessage(WM_COMMAND, wParam, lParam) != 0;
}

BOOL CDialogBar::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    if (CControlBar::OnWndMsg(message, wParam, lParam, pResult))
        return TRUE;
    // Only WM_HSCROLL goes on to the owner; other unhandled messages return FALSE.
    CWnd* pOwner = message == WM_HSCROLL ? GetOwner() : nullptr;
    if (!pOwner || pOwner == this)
        return FALSE;
    const LRESULT lResult = pOwner->SendMessage(message, wParam, lParam);
    if (pResult)
        *pResult = lResult;
    return TRUE;
}
