#pragma once
// The teaching windows of the "&Extras" menu: the Rechenweg (the worked arithmetic of one pixel),
// the histogram of the working image, and the Protokoll (the image commands since the last load
// as one vorlix-cli command line). Each follows the working image: the frame tells them when it
// changed (after the command has written its result back), and they catch up then.

#include "engine/Explain.h"
#include "platform/Afx.h"

#include <array>
#include <cstdint>

class CCommandLog;

// Modeless; the frame creates it on first use, hides it on close and destroys it with itself.
class CRechenwegDlg : public CDialog {
public:
    CRechenwegDlg();

    // The pixel to explain (a click on the picture); the fields show it.
    void SetPixel(int r, int c);
    // Explains again with the fields as they are, on the working image as it is now.
    void Recompute();
    // What the window shows now, and the byte it ends with (-1 while it explains nothing).
    CString GetText() const;
    int m_nResult = -1;

    // The settings dialog's brightness and contrast when it exists, for the presets.
    void PresetBrightnessContrast(int nBrightness, int nContrast);

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnFieldChange();
    void OnCopy();
    DECLARE_MESSAGE_MAP()

private:
    CComboBox m_comboOperation;
    CString m_strShown;
    void ShowText(const CString& strText);
};

// Modeless; shows the frame's log.
class CProtokollDlg : public CDialog {
public:
    explicit CProtokollDlg(const CCommandLog& log);

    // Shows the log as it is now: the new operations are added at the end, so a long section
    // costs no more than a short one.
    void Refresh();

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnCopy();
    DECLARE_MESSAGE_MAP()

private:
    const CCommandLog& m_log;
    CEdit m_editList;
    CEdit m_editCommand;
    // What the two edits show: the section, whether it was closed, how many of its operations.
    std::size_t m_nShownSections = 0;
    bool m_bShownClosed = false;
    std::size_t m_nShownOperations = 0;
};

// A window of its own (owned by the main window, deleting itself when closed) with the 256
// bins of the working image's grey levels as bars, and the range, mean and count beside them.
class CHistogramWnd : public CFrameWnd {
public:
    // The one open histogram window, or null.
    static CHistogramWnd* s_pOpen;
    // Opens the window, or brings the open one up.
    static CHistogramWnd* Show(CWnd* pOwner);

    // The image changed: counted again when next asked for or painted.
    void ImageChanged();
    // The counts of the working image's grey levels now; false when there is no working image.
    bool Counts(std::array<std::uint64_t, 256>& counts);

protected:
    CHistogramWnd() = default;
    void OnPaint();
    void PostNcDestroy() override;
    DECLARE_MESSAGE_MAP()

private:
    void Recount();
    std::array<std::uint64_t, 256> m_counts{};
    bool m_bHasImage = false;
    bool m_bStale = true;
};
