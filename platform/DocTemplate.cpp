/*
 * Document templates tie a resource id to the runtime classes of document, frame and view and
 * create them on demand. The string resource under the template id holds newline-separated fields
 * that GetDocString reads by index. CSingleDocTemplate keeps at most one document:
 * OpenDocumentFile reuses it (after SaveModified) and its frame, or creates both, then starts a
 * new document or opens the path, and ends with InitialUpdateFrame. AddDocument and RemoveDocument
 * keep the document's link to its template.
 */
#include "platform/DocTemplate.h"

#include "platform/AfxRes.h"
#include "platform/Document.h"
#include "platform/FrameWnd.h"
#include "platform/View.h"
#include "platform/WinApp.h"
#include "platform/core/MessageBox.h"

IMPLEMENT_DYNAMIC(CDocTemplate, CCmdTarget)
IMPLEMENT_DYNAMIC(CSingleDocTemplate, CDocTemplate)

CDocTemplate::CDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                           CRuntimeClass* pViewClass)
    : m_nIDResource(nIDResource), m_pDocClass(pDocClass), m_pFrameClass(pFrameClass), m_pViewClass(pViewClass) {}

CDocTemplate::~CDocTemplate() = default;

// Skips index newlines, then takes the text up to the next one: "A\nB\nC" with index 1 gives "B".
// FALSE, with rString empty, for a missing resource, too few fields or an empty field.
BOOL CDocTemplate::GetDocString(CString& rString, enum DocStringIndex index) const {
    rString.Empty();
    CString all;
    if (!all.LoadString(m_nIDResource))
        return FALSE;
    int nStart = 0;
    for (int i = 0; i < index; ++i) {
        const int nl = all.Find('\n', nStart);
        if (nl < 0)
            return FALSE;
        nStart = nl + 1;
    }
    const int nEnd = all.Find('\n', nStart);
    rString = nEnd < 0 ? all.Mid(nStart) : all.Mid(nStart, nEnd - nStart);
    return !rString.IsEmpty();
}

CDocument* CDocTemplate::CreateNewDocument() {
    // An object that is not a CDocument is deleted and null returned.
    CObject* pObject = m_pDocClass ? m_pDocClass->CreateObject() : nullptr;
    auto* pDoc = dynamic_cast<CDocument*>(pObject);
    if (!pDoc) {
        delete pObject;
        return nullptr;
    }
    AddDocument(pDoc);
    return pDoc;
}

CFrameWnd* CDocTemplate::CreateNewFrame(CDocument* pDoc, CFrameWnd* pOther) {
    // The context tells LoadFrame which view class to create for pDoc and which template made it.
    CCreateContext context;
    context.m_pCurrentFrame = pOther;
    context.m_pCurrentDoc = pDoc;
    context.m_pNewViewClass = m_pViewClass;
    context.m_pNewDocTemplate = this;
    CObject* pObject = m_pFrameClass ? m_pFrameClass->CreateObject() : nullptr;
    auto* pFrame = dynamic_cast<CFrameWnd*>(pObject);
    if (!pFrame) {
        delete pObject;
        return nullptr;
    }
    // A frame that fails to load has deleted itself.
    if (!pFrame->LoadFrame(m_nIDResource, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, nullptr, &context))
        return nullptr;
    return pFrame;
}

void CDocTemplate::InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible) {
    pFrame->InitialUpdateFrame(pDoc, bMakeVisible);
}

void CDocTemplate::SetDefaultTitle(CDocument* pDocument) {
    CString title;
    if (!GetDocString(title, docName))
        title.LoadString(AFX_IDS_UNTITLED);
    pDocument->SetTitle(title);
}

void CDocTemplate::AddDocument(CDocument* pDoc) { pDoc->m_pDocTemplate = this; }

void CDocTemplate::RemoveDocument(CDocument* pDoc) { pDoc->m_pDocTemplate = nullptr; }

CSingleDocTemplate::CSingleDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                                       CRuntimeClass* pViewClass)
    : CDocTemplate(nIDResource, pDocClass, pFrameClass, pViewClass) {}

CSingleDocTemplate::~CSingleDocTemplate() {
    // A document still open when the application ends goes with its template.
    if (CDocument* pDoc = m_pOnlyDoc) {
        pDoc->m_bAutoDelete = FALSE;
        pDoc->OnCloseDocument();
        delete pDoc;
    }
}

void CSingleDocTemplate::AddDocument(CDocument* pDoc) {
    CDocTemplate::AddDocument(pDoc);
    m_pOnlyDoc = pDoc;
}

void CSingleDocTemplate::RemoveDocument(CDocument* pDoc) {
    CDocTemplate::RemoveDocument(pDoc);
    // Only the tracked document clears the slot.
    if (m_pOnlyDoc == pDoc)
        m_pOnlyDoc = nullptr;
}

CDocument* CSingleDocTemplate::OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible) {
    CDocument* pDoc = m_pOnlyDoc;
    CFrameWnd* pFrame = nullptr;
    BOOL bCreated = FALSE;
    if (pDoc) {
        // A FALSE from SaveModified stops the open and leaves the current document as it is.
        if (!pDoc->SaveModified())
            return nullptr;
        // The frame of the first view is reused; a document without views gets a new frame below.
        if (!pDoc->GetViews().empty())
            pFrame = pDoc->GetViews().front()->GetParentFrame();
    } else {
        pDoc = CreateNewDocument();
        bCreated = TRUE;
    }
    if (!pDoc) {
        CString text;
        text.LoadString(AFX_IDP_FAILED_TO_CREATE_DOC);
        AfxMessageBox(text, MB_OK);
        return nullptr;
    }
    if (!pFrame) {
        // The document must survive a frame that fails half-way (its view going).
        const BOOL bAutoDelete = pDoc->m_bAutoDelete;
        pDoc->m_bAutoDelete = FALSE;
        pFrame = CreateNewFrame(pDoc, nullptr);
        pDoc->m_bAutoDelete = bAutoDelete;
        if (!pFrame) {
            CString text;
            text.LoadString(AFX_IDP_FAILED_TO_CREATE_DOC);
            AfxMessageBox(text, MB_OK);
            // Only a document created by this call is deleted; one that existed stays.
            if (bCreated)
                delete pDoc;
            return nullptr;
        }
        // The first frame made becomes the application's main window when there is none.
        if (CWinApp* pApp = AfxGetApp(); pApp && !pApp->m_pMainWnd)
            pApp->m_pMainWnd = pFrame;
    }

    // A null path starts a new, untitled document.
    if (!lpszPathName) {
        SetDefaultTitle(pDoc);
        if (!pDoc->OnNewDocument()) {
            if (bCreated)
                pFrame->DestroyWindow();  // takes the document with it
            return nullptr;
        }
    } else {
        // The document has told the user what failed. A new frame goes (with the document);
        // an existing document stays as its OnOpenDocument left it.
        if (!pDoc->OnOpenDocument(lpszPathName)) {
            if (bCreated)
                pFrame->DestroyWindow();
            return nullptr;
        }
        // The path is set only after a successful open.
        pDoc->SetPathName(lpszPathName);
    }
    // Reached by both paths with a document that has a frame.
    InitialUpdateFrame(pFrame, pDoc, bMakeVisible);
    return pDoc;
}
