#include "platform/CmdTarget.h"

#include <QApplication>
#include <QCursor>

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap() {
    static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, nullptr}};
    static const AFX_MSGMAP map = {nullptr, &entries[0]};
    return &map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

CCmdTarget::~CCmdTarget() {
    // A target that goes while its wait cursor shows must not leave the cursor behind.
    while (m_nWaitCursors > 0)
        EndWaitCursor();
}

const AFX_MSGMAP_ENTRY* CCmdTarget::FindMessageEntry(UINT nMessage, UINT nCode, UINT nID) const {
    for (const AFX_MSGMAP* pMap = GetMessageMap(); pMap;
         pMap = pMap->pfnGetBaseMap ? pMap->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* p = pMap->lpEntries; p->nMessage != 0; ++p) {
            if (p->nMessage != nMessage)
                continue;
            if (nMessage == WM_COMMAND && (p->nCode != nCode || nID < p->nID || nID > p->nLastID))
                continue;
            return p;
        }
    }
    return nullptr;
}

BOOL CCmdTarget::DispatchCmdMsg(UINT nID, UINT nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    for (const AFX_MSGMAP* pMap = GetMessageMap(); pMap;
         pMap = pMap->pfnGetBaseMap ? pMap->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* p = pMap->lpEntries; p->nMessage != 0; ++p) {
            if (p->nMessage != WM_COMMAND || p->nCode != nCode || nID < p->nID || nID > p->nLastID)
                continue;
            if (pHandlerInfo) {
                pHandlerInfo->pTarget = this;
                return TRUE;
            }
            if (nCode == CN_UPDATE_COMMAND_UI) {
                auto* pCmdUI = static_cast<CCmdUI*>(pExtra);
                pCmdUI->m_bContinueRouting = FALSE;
                p->pfn(this, nID, 0, 0, pExtra);
                if (!pCmdUI->m_bContinueRouting)
                    return TRUE;
                pCmdUI->m_bContinueRouting = FALSE;
                return FALSE;
            }
            // An _EX handler may decline; the look-up then goes on in the base maps.
            if (p->pfn(this, nID, 0, 0, pExtra))
                return TRUE;
        }
    }
    return FALSE;
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    return DispatchCmdMsg(nID, static_cast<UINT>(nCode), pExtra, pHandlerInfo);
}

namespace {
int g_nWaitCursorDepth = 0;
}

void CCmdTarget::BeginWaitCursor() {
    ++m_nWaitCursors;
    ++g_nWaitCursorDepth;
    if (qApp)
        QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

void CCmdTarget::EndWaitCursor() {
    if (m_nWaitCursors <= 0 || g_nWaitCursorDepth <= 0)
        return;
    --m_nWaitCursors;
    --g_nWaitCursorDepth;
    if (qApp)
        QApplication::restoreOverrideCursor();
}

void CCmdTarget::RestoreWaitCursor() {
    // After a modal box has changed the cursor, show the wait cursor again.
    if (m_nWaitCursors > 0 && qApp)
        QApplication::changeOverrideCursor(QCursor(Qt::WaitCursor));
}

void CCmdUI::Enable(BOOL) { m_bEnableChanged = TRUE; }
void CCmdUI::SetCheck(int) {}
void CCmdUI::SetText(LPCTSTR) {}

BOOL CCmdUI::DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler) {
    if (!pTarget || m_nID == 0)
        return TRUE;
    m_bEnableChanged = FALSE;
    const BOOL bUpdateHandler = pTarget->OnCmdMsg(m_nID, static_cast<int>(CN_UPDATE_COMMAND_UI), this, nullptr);
    // An update handler that called Enable decides; one that only checked or renamed the item
    // leaves the enabling to whether the route has a handler.
    if (bDisableIfNoHndler && !m_bEnableChanged) {
        AFX_CMDHANDLERINFO info;
        Enable(pTarget->OnCmdMsg(m_nID, static_cast<int>(CN_COMMAND), this, &info));
    }
    return bUpdateHandler;
}

void CTestCmdUI::Enable(BOOL bOn) {
    m_bEnabled = bOn;
    m_bEnableChanged = TRUE;
}
void CTestCmdUI::SetCheck(int nCheck) { m_nCheck = nCheck; }
void CTestCmdUI::SetText(LPCTSTR lpszText) {
    m_strText = lpszText;
    m_bTextSet = TRUE;
}
