/*
 * Keeps a document's title, path, modified flag and views, and ties the views' lifetime to the
 * document's. AddView and RemoveView keep each view's m_pDocument in step with m_viewList, and an
 * auto-deleting document closes itself once its last view leaves. A title set here reaches the
 * parent frame of each view.
 */
#include "platform/Document.h"

#include "platform/AfxRes.h"
#include "platform/DocTemplate.h"
#include "platform/FrameWnd.h"
#include "platform/View.h"
#include "platform/WinApp.h"

#include <QFileInfo>

#include <algorithm>

IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)

BEGIN_MESSAGE_MAP(CDocument, CCmdTarget)
    ON_COMMAND(ID_FILE_SAVE, &CDocument::OnFileSave)
    ON_COMMAND(ID_FILE_SAVE_AS, &CDocument::OnFileSaveAs)
END_MESSAGE_MAP()

CDocument::CDocument() = default;

// Views outliving the document get their back pointer cleared before the template drops it.
CDocument::~CDocument() {
    for (CView* pView : m_viewList)
        pView->m_pDocument = nullptr;
    if (m_pDocTemplate)
        m_pDocTemplate->RemoveDocument(this);
}

void CDocument::SetTitle(LPCTSTR lpszTitle) {
    m_strTitle = lpszTitle;
    for (CView* pView : m_viewList)
        if (CFrameWnd* pFrame = pView->GetParentFrame())
            pFrame->OnUpdateFrameTitle(TRUE);
}

void CDocument::SetPathName(LPCTSTR lpszPathName, BOOL bAddToMRU) {
    // A null path counts as empty; "dir/a.txt" stores its absolute path and titles the document
    // "a.txt".
    const QFileInfo info(QString::fromUtf8(lpszPathName ? lpszPathName : ""));
    m_strPathName = info.absoluteFilePath().toStdString();
    SetTitle(info.fileName().toStdString().c_str());
    if (bAddToMRU)
        if (CWinApp* pApp = AfxGetApp())
            pApp->AddToRecentFileList(m_strPathName);
}

void CDocument::AddView(CView* pView) {
    // A view added twice is ignored, so OnChangedViewList runs once per real change.
    if (std::find(m_viewList.begin(), m_viewList.end(), pView) != m_viewList.end())
        return;
    m_viewList.push_back(pView);
    pView->m_pDocument = this;
    OnChangedViewList();
}

void CDocument::RemoveView(CView* pView) {
    // A view that was never added is left untouched and cannot close the document.
    if (std::erase(m_viewList, pView) == 0)
        return;
    pView->m_pDocument = nullptr;
    OnChangedViewList();
}

void CDocument::OnChangedViewList() {
    // The last view gone takes an auto-deleting document with it.
    if (m_viewList.empty() && m_bAutoDelete)
        OnCloseDocument();
}

void CDocument::UpdateAllViews(CView* pSender, LPARAM lHint, CObject* pHint) {
    // Iterates over a copy, so an OnUpdate that adds or removes views does not upset the loop.
    for (CView* pView : std::vector<CView*>(m_viewList))
        if (pView != pSender)
            pView->OnUpdate(pSender, lHint, pHint);
}

void CDocument::DeleteContents() {}

BOOL CDocument::OnNewDocument() {
    DeleteContents();
    m_strPathName.Empty();
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CDocument::OnOpenDocument(LPCTSTR) {
    DeleteContents();
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CDocument::OnSaveDocument(LPCTSTR) {
    // The document's stored form goes to an archive that is not backed by a file: nothing on
    // disk is ever written or truncated here.
    CArchive ar(CArchive::store);
    Serialize(ar);
    SetModifiedFlag(FALSE);
    return TRUE;
}

void CDocument::OnCloseDocument() {
    // Keep this object alive while its views' frames go.
    const BOOL bAutoDelete = m_bAutoDelete;
    // With auto-delete off, each RemoveView in the loop cannot reach OnCloseDocument again and
    // delete this mid-loop.
    m_bAutoDelete = FALSE;
    // A view with neither frame nor window is taken off with RemoveView.
    while (!m_viewList.empty()) {
        CView* pView = m_viewList.front();
        CFrameWnd* pFrame = pView->GetParentFrame();
        if (pFrame && pFrame->GetSafeHwnd())
            pFrame->DestroyWindow();
        else if (pView->GetSafeHwnd())
            pView->DestroyWindow();
        else
            RemoveView(pView);
    }
    m_bAutoDelete = bAutoDelete;
    DeleteContents();
    if (m_bAutoDelete)
        delete this;
}

BOOL CDocument::SaveModified() { return TRUE; }

BOOL CDocument::CanCloseFrame(CFrameWnd*) { return SaveModified(); }

void CDocument::OnFileSave() {
    // Without a path nothing happens, and Save As only saves to the current path.
    if (!m_strPathName.IsEmpty())
        OnSaveDocument(m_strPathName);
}

void CDocument::OnFileSaveAs() { OnFileSave(); }
