#pragma once
// "Linienprofil": a modeless window that plots the grey values along a line drawn on the picture.
// While it is open, a drag on the picture (at any zoom) draws the line from the pixel where the
// drag began to the one where it is (the view shows it); the plot gives each pixel of the line
// (Bresenham, app/LineProfile.h) its grey value against its position, 0 at the first pixel. The
// value under the pointer is read out beneath the plot, the threshold of the last binarisation in
// force (CVorlixDoc::LastThreshold) is marked, and "Kopieren" puts the two columns, position and
// grey value, on the clipboard. It reads the working image's own bytes after every command.

#include "app/LineProfile.h"
#include "app/VorlixDoc.h"
#include "platform/Afx.h"

#include <memory>

class CProfilePlot;

// The frame makes it on first use, hides it on close and destroys it with itself.
class CProfileDlg : public CDialog, public CPictureListener {
public:
    explicit CProfileDlg(CVorlixDoc& doc);
    ~CProfileDlg() override;

    // Shows the window and lets the view draw the line (until the window is closed).
    void Open();
    // The profile plotted now; false while there is none (no line yet, no grey values).
    bool GetProfile(LineProfile& profile) const;
    // The threshold marked in the plot, or -1.
    int MarkedThreshold() const;
    // What the line above the plot says, and what the line under it says about the position
    // under the pointer.
    CString GetHeading() const;
    CString GetValueText() const;
    // The point of the plot's client area over position k of the profile shown, at its value, and
    // the row of the plot at grey level v.
    CPoint PlotPointOf(int k) const;
    int PlotYOfLevel(int v) const;
    // Reads the values again along the line.
    void Refresh();

    void OnPictureChanged(CVorlixDoc& doc) override;
    void OnProfileLineChanged(CVorlixDoc& doc) override;

protected:
    BOOL OnInitDialog() override;
    void OnCancel() override;
    void OnDestroy();
    void OnCopy();
    DECLARE_MESSAGE_MAP()

private:
    friend class CProfilePlot;
    // The pointer is over position k of the plot (-1: off it).
    void PointAt(int k);
    void SetItemText(int nID, const CString& text);

    CVorlixDoc& m_doc;
    std::unique_ptr<CProfilePlot> m_pPlot;
    LineProfile m_profile;
    bool m_bHasProfile = false;
    int m_nPointed = -1;
};
