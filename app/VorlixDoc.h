#pragma once
// The one document: the shown bitmap, loaded from a file that is never written, the working
// image built from it (named by g_pFilter, which only the document sets), and the Protokoll of
// what was done to it since the last load. Every change of the picture goes through here: the
// document loads, applies an operation, writes the result back into the bitmap, reloads and
// closes, records each step, and then tells the view and every listening window once.

#include "app/CommandLog.h"
#include "engine/Operations.h"
#include "platform/Afx.h"

#include <memory>
#include <string>
#include <vector>

class CFilterClass;
class CVorlixDoc;

// A window that shows something of the picture. It registers with the document and catches up
// when told; it never reads another window.
class CPictureListener {
public:
    // The picture, the working image or the Protokoll changed. Called once after the command
    // that changed them has returned (see CVorlixDoc::Announce).
    virtual void OnPictureChanged(CVorlixDoc& doc) = 0;
    // A pixel of the picture was chosen (a click); at once, since it changes nothing.
    virtual void OnPixelSelected(CVorlixDoc& doc, int r, int c);

protected:
    ~CPictureListener() = default;
};

class CVorlixDoc : public CDocument {
    DECLARE_DYNCREATE(CVorlixDoc)
protected:
    CVorlixDoc();

public:
    ~CVorlixDoc() override;

    void Serialize(CArchive& ar) override;
    void AssertValid() const override;
    void Dump(CDumpContext& dc) const override;

    // The bitmap and the working image go; the path stays, so that a reload finds the file.
    void DeleteContents() override;
    BOOL OnNewDocument() override;
    // Loads the file and builds its working image; the Protokoll starts a section "Geöffnet".
    BOOL OnOpenDocument(LPCTSTR lpszPathName) override;

    // ---- the picture (VorlixDoc_Image.cpp) ----

    // The working image, null when there is none (no file, closed, or a picture that cannot be
    // worked on).
    CFilterClass* WorkingImage() const;
    // Runs one step on the working image, writes the result into the bitmap, records the step in
    // the Protokoll and announces the change. Does nothing without a working image.
    void Apply(const Operation& op);
    // Loads the file last opened again, keeping the working image's multiplier (Undo, the slider);
    // strReason heads the Protokoll's new section. On failure the document is empty, as after a
    // failed open.
    void Reload(const std::string& strReason);
    // "&Schliessen": the picture and its working image go, the path stays.
    void Close();
    // The multiplier of the filters in force, as the slider or the settings dialog last set it
    // (0: each kernel's own). The working image takes it, and so does every picture loaded later.
    void SetFactor(double dFactor);
    double Factor() const { return m_dFactor; }
    // An operation is running (inside the message box it shows): nothing may replace the working
    // image under it.
    bool IsBusy() const { return m_nBusy > 0; }

    // The pixel chosen on the picture, for the windows that explain one pixel.
    void SelectPixel(int r, int c);

    // What was done since the last load.
    const CCommandLog& Log() const { return m_log; }

    void AddListener(CPictureListener* pListener);
    void RemoveListener(CPictureListener* pListener);

    // ---- the bitmap, for the view ----

    // Null when no image is loaded.
    HBITMAP GetBitmapHandle() const;
    void SelectBitmap(CDC* pDC);
    void RestoreBitmap(CDC* pDC);
    int GetBitmapInfo(BITMAP* pBm) const;

    CBitmap* m_pOldBitmap = nullptr;
    CBitmap m_bitmap;
    CString m_strImagePath;

    // Hints of UpdateAllViews: what changed.
    static constexpr LPARAM g_nHintNewPicture = 1; // loaded, or gone: the size may differ
    static constexpr LPARAM g_nHintPixels = 2;     // the same picture, other pixels

protected:
    // The file is never written: saving stays disabled whatever the base class offers.
    void OnUpdateFileSave(CCmdUI* pCmdUI);
    DECLARE_MESSAGE_MAP()

private:
    // Deletes the contents, loads the file, builds its working image with the multiplier in
    // force, starts the Protokoll's section and announces the new picture, each once.
    BOOL Load(LPCTSTR lpszPathName, const std::string& strReason);
    // The bitmap and the working image go, and nobody is told yet.
    void ClearContents();
    // The working image of the bitmap's pixels; null (after telling the user why) when the
    // bitmap cannot be worked on.
    CFilterClass* BuildWorkingImage();
    // The working image's current plane into the bitmap's scan lines (padding bytes kept).
    void WriteBack();
    // Replaces the working image, deleting the one before; the only place that sets g_pFilter.
    void SetWorkingImage(CFilterClass* pFilter);
    // Tells the view at once and every listener once the command has returned.
    void Announce(LPARAM lHint);

    CCommandLog m_log;
    double m_dFactor = 0.0;
    int m_nBusy = 0;
    std::vector<CPictureListener*> m_listeners;
    bool m_bListenersBehind = false;
    // Lives as long as the document: a call posted to the listeners runs only while it does.
    std::shared_ptr<int> m_pAlive = std::make_shared<int>(0);
};
