#pragma once
// The main window: the rebar with toolbar, filter bar and morphology bar, the status bar, the
// multiplier slider with its timer, the reload of the image file, and every image command.

#include "app/CommandLog.h"
#include "platform/Afx.h"

#include <functional>
#include <string>

class CFilterClass;
class CPropDlg;
class CRechenwegDlg;
class CProtokollDlg;

class CMainFrame : public CFrameWnd {
    DECLARE_DYNCREATE(CMainFrame)
protected:
    CMainFrame();

public:
    ~CMainFrame() override;

    // Reloads the file last opened and keeps the working image's multiplier (Undo, the timer).
    void ReloadImage();

    // Makes pFilter the working image named by g_pFilter, deleting the one before, and keeps
    // the settings dialog pointed at it, so that the dialog never acts on a deleted image.
    static void SetWorkingImage(CFilterClass* pFilter);

    // The working image changed (written back, replaced or deleted): the teaching windows catch
    // up once the command is done, from a posted message, so the command itself does no more.
    static void NotifyImageChanged();
    // An image command applied outside the frame's handlers (the settings dialog's two Update
    // buttons), for the Protokoll.
    static void RecordCommand(const std::string& strOperation);
    // A click on the picture at row r, column c: the Rechenweg, when it shows, takes that pixel.
    void OnPictureClicked(int r, int c);

    void AssertValid() const override;
    void Dump(CDumpContext& dc) const override;

    CSliderCtrl* m_pSlider = nullptr;
    CPropDlg* m_pPropDlg = nullptr;
    // The teaching windows of "&Extras" (the histogram is CHistogramWnd::s_pOpen), and the
    // Protokoll's record, kept from the start whether its window shows or not.
    CRechenwegDlg* m_pRechenwegDlg = nullptr;
    CProtokollDlg* m_pProtokollDlg = nullptr;
    CCommandLog m_commandLog;

protected:
    CStatusBar m_wndStatusBar;
    CToolBar m_wndToolBar;
    CReBar m_wndReBar;
    CDialogBar m_wndFilterBar;
    CDialogBar m_wndMorphBar;

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;

    int OnCreate(LPCREATESTRUCT lpCreateStruct);
    void OnDestroy();
    void OnTimer(UINT_PTR nIDEvent);

    void OnHighPass();
    void OnLowPass();
    void OnEdgeNorthEast();
    void OnEdgeNorth();
    void OnEdgeEast();
    void OnEdgeSouthEast();
    void OnSobelVertical();
    void OnSobelHorizontal();
    void OnVerticalEdges();
    void OnHorizontalEdges();
    void OnErode();
    void OnDilate();
    void OnOpening();
    void OnClosing();
    void OnInvert();
    void OnStretchGray();
    void OnLabelComponents();
    void OnBinarize();
    void OnShowMatrix();
    void OnCloseImage();
    void OnEditUndo();
    void OnSettings();
    void OnHitOrMiss();
    void OnSkeleton();
    void OnThicken();
    void OnBoundary();
    void OnEulerNumber();
    void OnMomentArea();
    void OnMomentRows();
    void OnMomentColumns();
    void OnCentroid();
    void OnCentralMoment();
    void OnNormalizedCentralMoment();
    void OnExportImage();
    void OnUpdateExportImage(CCmdUI* pCmdUI);
    void OnRechenweg();
    void OnHistogram();
    void OnProtokoll();
    LRESULT OnImageChanged(WPARAM wParam, LPARAM lParam);

    DECLARE_MESSAGE_MAP()

private:
    // The common image command: wait cursor, the operation on the working image when there is
    // one, write-back into the bitmap and repaint. strOperation is the vorlix-cli operation that
    // does the same, for the Protokoll; bUsesFactor marks the filters, whose result depends on
    // the multiplier.
    void RunImageCommand(const std::string& strOperation, const std::function<void(CFilterClass&)>& operation,
                         bool bUsesFactor = false);
    // A measurement: wait cursor, the measurement (which reports in a message box) on the working
    // image when there is one; no pixel changes, so nothing is written back.
    void RunMeasurement(const std::string& strOperation,
                        const std::function<void(const CFilterClass&)>& measurement);

    // Why the next working image is built, for the Protokoll's section ("Geöffnet" unless a
    // reload says otherwise).
    std::string m_strLoadReason;
    bool m_bImageChangePosted = false;

    // Image commands under way; a timer tick inside one (its message box) must not reload the
    // image under it, so the tick is skipped and a later one picks up the change.
    int m_nImageCommandsRunning = 0;
    friend class CImageCommandScope;
};
