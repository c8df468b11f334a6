#pragma once
// The Protokoll: the document's record of the image commands since the last load, and the
// vorlix-cli command line that makes the shown picture again from the file.

#include "app/VorlixDoc.h"
#include "platform/Afx.h"

#include <cstddef>

// Modeless; the frame makes it on first use, hides it on close and destroys it with itself.
class CCommandLogDlg : public CDialog, public CPictureListener {
public:
    explicit CCommandLogDlg(CVorlixDoc& doc);

    // Shows the record as it is now: new operations are added at the end, so a long section
    // costs no more than a short one.
    void Refresh();

    void OnPictureChanged(CVorlixDoc& doc) override;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnDestroy();
    void OnCopy();
    DECLARE_MESSAGE_MAP()

private:
    CVorlixDoc& m_doc;
    CEdit m_editList;
    CEdit m_editCommand;
    // What the two edits show: the section, whether it was closed, how many of its operations.
    std::size_t m_nShownSections = 0;
    bool m_bShownClosed = false;
    std::size_t m_nShownOperations = 0;
    std::size_t m_nShownApplied = 0;
};
