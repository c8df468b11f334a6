#include "app/VorlixDoc.h"

#include "engine/FilterClass.h"

#include <algorithm>

void CPictureListener::OnPixelSelected(CVorlixDoc&, int, int) {}
void CPictureListener::OnPixelHovered(CVorlixDoc&, int, int) {}
void CPictureListener::OnProfileLineChanged(CVorlixDoc&) {}

IMPLEMENT_DYNCREATE(CVorlixDoc, CDocument)

BEGIN_MESSAGE_MAP(CVorlixDoc, CDocument)
    ON_UPDATE_COMMAND_UI(ID_FILE_SAVE, &CVorlixDoc::OnUpdateFileSave)
    ON_UPDATE_COMMAND_UI(ID_FILE_SAVE_AS, &CVorlixDoc::OnUpdateFileSave)
END_MESSAGE_MAP()

CVorlixDoc::CVorlixDoc() = default;

CVorlixDoc::~CVorlixDoc() { SetWorkingImage(nullptr); }

void CVorlixDoc::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        // The image file is never written.
    } else {
        // Files are read by OnOpenDocument, not through an archive.
    }
}

void CVorlixDoc::AssertValid() const { CDocument::AssertValid(); }

void CVorlixDoc::Dump(CDumpContext& dc) const { CDocument::Dump(dc); }

BOOL CVorlixDoc::OnNewDocument() { return CDocument::OnNewDocument() ? TRUE : FALSE; }

BOOL CVorlixDoc::OnOpenDocument(LPCTSTR lpszPathName) { return Load(lpszPathName, "Geöffnet"); }

HBITMAP CVorlixDoc::GetBitmapHandle() const { return m_bitmap.GetSafeHandle(); }

bool CVorlixDoc::IsShownOnly() const { return m_bitmap.GetSafeHandle() && !WorkingImage(); }

void CVorlixDoc::SelectBitmap(CDC* pDC) { m_pOldBitmap = pDC->SelectObject(&m_bitmap); }

void CVorlixDoc::RestoreBitmap(CDC* pDC) { pDC->SelectObject(m_pOldBitmap); }

int CVorlixDoc::GetBitmapInfo(BITMAP* pBm) const { return m_bitmap.GetBitmap(pBm); }

void CVorlixDoc::OnUpdateFileSave(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }

void CVorlixDoc::AddListener(CPictureListener* pListener) {
    if (std::find(m_listeners.begin(), m_listeners.end(), pListener) == m_listeners.end())
        m_listeners.push_back(pListener);
}

void CVorlixDoc::RemoveListener(CPictureListener* pListener) {
    std::erase(m_listeners, pListener);
}

template <typename Fn>
void CVorlixDoc::TellListeners(Fn fn) {
    // A copy: a listener may go while it is told.
    const std::vector<CPictureListener*> listeners = m_listeners;
    for (CPictureListener* pListener : listeners)
        if (std::find(m_listeners.begin(), m_listeners.end(), pListener) != m_listeners.end())
            fn(*pListener);
}

void CVorlixDoc::SelectPixel(int r, int c) {
    m_bSelected = true;
    m_nSelectedRow = r;
    m_nSelectedColumn = c;
    UpdateAllViews(nullptr, g_nHintSelection);
    TellListeners([&](CPictureListener& listener) { listener.OnPixelSelected(*this, r, c); });
}

bool CVorlixDoc::SelectedPixel(int& r, int& c) const {
    if (!m_bSelected)
        return false;
    r = m_nSelectedRow;
    c = m_nSelectedColumn;
    return true;
}

void CVorlixDoc::HoverPixel(int r, int c) {
    TellListeners([&](CPictureListener& listener) { listener.OnPixelHovered(*this, r, c); });
}

void CVorlixDoc::SetProfileActive(bool bActive) {
    if (bActive == m_bProfileActive)
        return;
    m_bProfileActive = bActive;
    UpdateAllViews(nullptr, g_nHintProfileLine);
}

void CVorlixDoc::SetProfileLine(const PixelLine& line) {
    if (m_bHasProfileLine && line == m_profileLine)
        return;
    m_bHasProfileLine = true;
    m_profileLine = line;
    UpdateAllViews(nullptr, g_nHintProfileLine);
    TellListeners([&](CPictureListener& listener) { listener.OnProfileLineChanged(*this); });
}

bool CVorlixDoc::GetProfileLine(PixelLine& line) const {
    if (!m_bHasProfileLine)
        return false;
    line = m_profileLine;
    return true;
}

const vorlix::Dib* CVorlixDoc::PictureAsLoaded() const {
    return m_pLoaded ? m_pLoaded.get() : m_bitmap.GetSafeHandle();
}

// When windows catch up. The view at once, so that the new pixels are on the screen when the
// command ends. Every other window once the command has returned to the message loop, and once
// for any number of changes before that: a command that reports in a message box (the segment
// count, a measurement) shows in the Protokoll, the histogram and the Rechenweg only after its
// box is closed, like every other command, and a reload costs them one update, not one per step.
void CVorlixDoc::Announce(LPARAM lHint) {
    UpdateAllViews(nullptr, lHint);
    if (m_bListenersBehind)
        return;
    m_bListenersBehind = true;
    AfxPostCall([this, alive = std::weak_ptr<int>(m_pAlive)] {
        if (alive.expired())
            return;
        m_bListenersBehind = false;
        TellListeners([this](CPictureListener& listener) { listener.OnPictureChanged(*this); });
    });
}

Operation CVorlixDoc::LastAsked(OpKind kind) const {
    const auto it = m_lastAsked.find(kind);
    return it != m_lastAsked.end() ? it->second : DefaultStep(kind);
}
