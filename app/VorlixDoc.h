#pragma once
// The one document: the shown bitmap, loaded from a file that is never written, the working
// image built from it (named by g_pFilter, which only the document sets), and the Protokoll of
// what was done to it since the last load. Every change of the picture goes through here: the
// document loads, applies an operation, writes the result back into the bitmap, reloads and
// closes, records each step, and then tells the view and every listening window once.

#include "app/CommandLog.h"
#include "app/LineProfile.h"
#include "engine/Operations.h"
#include "platform/Afx.h"

#include <map>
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
    // A pixel of the picture was chosen (a click, an arrow key); at once, since it changes nothing.
    virtual void OnPixelSelected(CVorlixDoc& doc, int r, int c);
    // The pointer is over pixel (r, c) of the picture; at once, as it moves.
    virtual void OnPixelHovered(CVorlixDoc& doc, int r, int c);
    // The line of the line profile was drawn anew (SetProfileLine); at once. A picture that no
    // longer holds it drops it, and OnPictureChanged says so.
    virtual void OnProfileLineChanged(CVorlixDoc& doc);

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
    // Shows the step run on a copy of the working image, without applying it or recording it (the
    // parameter dialog's "Vorschau"); the working image stays as it is. EndPreview shows the
    // working image again; Apply does too.
    void Preview(const Operation& op);
    void EndPreview();
    bool IsPreviewing() const { return m_bPreviewing; }
    // Loads the file last opened again, keeping the multiplier in force (Undo, the slider);
    // strReason heads the Protokoll's new section. The commands of the section before stay in it
    // as taken back, so that StepForward brings them again one by one. When the file cannot be
    // read, the picture, its working image and its Protokoll stay as they were.
    void Reload(const std::string& strReason);
    // "&Schließen": the picture and its working image go, the path stays.
    void Close();
    // One command back, and forward again: the file is read again and the steps in force are run
    // on it once more, exactly as the Protokoll's command line would (no copy of the picture is
    // kept), each with the multiplier written for it. When the file cannot be read, the picture
    // stays as it is and the user is told. The old working image goes before the new one is
    // built, so that this takes no more memory than opening the picture did.
    bool CanStepBack() const;
    bool CanStepForward() const;
    void StepBack();
    void StepForward();
    // The last step in force that changed pixels, as it was run (its arguments as recorded), and
    // a working image of the picture before it: the picture as loaded ("Vorher") with the steps
    // in force before it run once more, as a step back would (their reports unsaid), so that its
    // multiplier is the one the step ran with. False when no step in force changed pixels (then
    // the picture is the one loaded); pBefore stays null when there is no memory for it.
    bool LastPixelStep(Operation& step, std::unique_ptr<CFilterClass>& pBefore) const;
    // Runs steps nFrom up to nTo (not included) on a working image as the replay runs them: a
    // multiplier step sets its multiplier, a step that changes pixels runs, a report is unsaid.
    static void ReplaySteps(CFilterClass& filter, const std::vector<Operation>& steps, std::size_t nFrom,
                            std::size_t nTo);
    // The multiplier of the filters in force, as the slider or the settings dialog last set it
    // (0: each kernel's own). The working image holds it (its m_dFactor, which the filters read);
    // while there is none, the document keeps it for the next working image.
    void SetFactor(double dFactor);
    double Factor() const;
    // An operation is running (inside the message box it shows): nothing may replace the working
    // image under it.
    bool IsBusy() const { return m_nBusy > 0; }

    // The own kernel used last (or asked for in its dialog), for the Rechenweg and the dialog.
    const CustomKernel& LastKernel() const { return m_lastKernel; }
    void SetLastKernel(const CustomKernel& kernel) { m_lastKernel = kernel; }
    // The arguments last given in the parameter dialog for an operation (its defaults before), for
    // the dialog and the Rechenweg; kept while the program runs.
    Operation LastAsked(OpKind kind) const;
    void SetLastAsked(const Operation& step) { m_lastAsked[step.kind] = step; }
    // The threshold of the last binarisation in force, or -1.
    int LastThreshold() const { return m_nThreshold; }
    // The note of the last step that made one (Otsu's threshold), and how many there were, so
    // that a window says each once.
    const std::string& LastNote() const { return m_strNote; }
    unsigned NoteCount() const { return m_nNotes; }

    // The pixel chosen on the picture, for the windows that explain one pixel and the view's mark.
    // It stays chosen while it lies in the picture (a reload keeps it).
    void SelectPixel(int r, int c);
    // False while none is chosen.
    bool SelectedPixel(int& r, int& c) const;
    // The pointer over pixel (r, c), for the windows that follow it.
    void HoverPixel(int r, int c);

    // The line of "Linienprofil". While that window is open (SetProfileActive), a drag on the
    // picture draws the line, the view shows it and the window plots the pixels along it. The line
    // stays while it lies in the picture (a reload keeps it), also while the window is closed, so
    // that it comes back with the window.
    void SetProfileActive(bool bActive);
    bool IsProfileActive() const { return m_bProfileActive; }
    void SetProfileLine(const PixelLine& line);
    // False while there is no line.
    bool GetProfileLine(PixelLine& line) const;

    // The picture as it was loaded from the file, before every command since: a copy kept from
    // the first command that changes pixels (until then the bitmap itself). Null without a
    // picture. The view shows it, and the difference to it, in place of the bitmap.
    const vorlix::Dib* PictureAsLoaded() const;

    // What was done since the last load.
    const CCommandLog& Log() const { return m_log; }
    // What the last load has to say once (the picture's size and kind, and whether a colour
    // picture was turned into grey levels: "640 x 480, BMP"), and how many loads there were, so
    // that a window says it once per load.
    const std::string& LoadNote() const { return m_strLoadNote; }
    unsigned LoadCount() const { return m_nLoads; }
    // A picture is shown that the image commands cannot work on (no working image for it).
    bool IsShownOnly() const;

    // The message of a file that cannot be opened: "LoadImage failed", the file's name and the
    // reason in German.
    static std::string LoadFailureText(const std::string& strPath, const vorlix::image::ReadResult& result);

    void AddListener(CPictureListener* pListener);
    void RemoveListener(CPictureListener* pListener);

    // ---- the bitmap, for the view ----

    // Null when no image is loaded.
    HBITMAP GetBitmapHandle() const;
    void SelectBitmap(CDC* pDC);
    void RestoreBitmap(CDC* pDC);
    int GetBitmapInfo(BITMAP* pBm) const;
    // The file last opened successfully, as it was named; a reload reads it. Kept when the
    // contents go.
    const CString& ImagePath() const { return m_strImagePath; }

    // Hints of UpdateAllViews: what changed.
    static constexpr LPARAM g_nHintNewPicture = 1; // loaded, or gone: the size may differ
    static constexpr LPARAM g_nHintPixels = 2;     // the same picture, other pixels
    static constexpr LPARAM g_nHintSelection = 3;  // another pixel chosen (SelectedPixel)
    static constexpr LPARAM g_nHintProfileLine = 4; // the line profile's line, or whether it shows

protected:
    // The file is never written: saving stays disabled whatever the base class offers.
    void OnUpdateFileSave(CCmdUI* pCmdUI);
    DECLARE_MESSAGE_MAP()

private:
    CBitmap* m_pOldBitmap = nullptr;
    CBitmap m_bitmap;
    CString m_strImagePath;

    // Deletes the contents, loads the file, builds its working image with the multiplier in
    // force, starts the Protokoll's section and announces the new picture, each once.
    // A reload keeps the Protokoll's steps as taken back (bKeepSteps).
    BOOL Load(LPCTSTR lpszPathName, const std::string& strReason, bool bKeepSteps = false);
    // The bitmap and the working image go, and nobody is told yet.
    void ClearContents();
    // The working image of the bitmap's pixels; null (after telling the user why) when the
    // bitmap cannot be worked on.
    CFilterClass* BuildWorkingImage();
    // The working image's current plane (or that of another, the preview's) into the bitmap's
    // scan lines (padding bytes kept).
    void WriteBack();
    void WriteBack(const CFilterClass& filter);
    // Replaces the working image, deleting the one before; the only place that sets g_pFilter.
    // A working image that goes ends the Protokoll's section unless it is rebuilt in it. The
    // multiplier in force passes from the one that goes to the one that comes.
    void SetWorkingImage(CFilterClass* pFilter, bool bSameSection = false);
    // Reads the file again and runs the steps in force on it; false when it cannot be read.
    bool Rebuild();
    // Tells the view at once and every listener once the command has returned.
    void Announce(LPARAM lHint);

    CCommandLog m_log;
    CustomKernel m_lastKernel = DefaultStep(OpKind::Kernel).kernel;
    std::map<OpKind, Operation> m_lastAsked;
    std::string m_strLoadNote;
    std::string m_strNote;
    unsigned m_nNotes = 0;
    int m_nThreshold = -1;
    unsigned m_nLoads = 0;
    // The multiplier in force while no working image holds it.
    double m_dFactorWithoutImage = 0.0;
    int m_nBusy = 0;
    bool m_bPreviewing = false;
    std::vector<CPictureListener*> m_listeners;
    bool m_bListenersBehind = false;
    bool m_bSelected = false;
    int m_nSelectedRow = 0;
    int m_nSelectedColumn = 0;
    bool m_bProfileActive = false;
    bool m_bHasProfileLine = false;
    PixelLine m_profileLine;
    // The loaded pixels, once a command is about to change them.
    std::unique_ptr<vorlix::Dib> m_pLoaded;
    // Calls fn for every listener, also when one goes (or comes) while they are told.
    template <typename Fn>
    void TellListeners(Fn fn);
    // Lives as long as the document: a call posted to the listeners runs only while it does.
    std::shared_ptr<int> m_pAlive = std::make_shared<int>(0);
};
