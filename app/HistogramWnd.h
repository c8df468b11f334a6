#pragma once
// The histogram of the working image: the 256 grey levels as bars, with the count, the mean and
// the range that "Lineares Dehnen" stretches.

#include "app/VorlixDoc.h"
#include "platform/Afx.h"

#include <array>
#include <cstdint>

// A window of its own, owned by the main window: made on first use, hidden when closed, and
// deleting itself when the frame destroys it.
class CHistogramWnd : public CFrameWnd, public CPictureListener {
public:
    explicit CHistogramWnd(CVorlixDoc& doc);
    // Makes the window (hidden); false when that fails, and the object is gone then.
    static CHistogramWnd* Make(CVorlixDoc& doc, CWnd* pOwner);

    // The counts of the working image's grey levels now; false when there is no working image.
    bool Counts(std::array<std::uint64_t, 256>& counts);

    void OnPictureChanged(CVorlixDoc& doc) override;
    // The threshold of the last binarisation in force that the plot marks, or -1.
    int MarkedThreshold() const { return m_doc.LastThreshold(); }

protected:
    void OnPaint();
    void OnClose();
    void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    void Recount();
    CVorlixDoc& m_doc;
    std::array<std::uint64_t, 256> m_counts{};
    // The range "Lineares Dehnen" stretches, as the engine finds it.
    double m_dStretchMin = 0.0;
    double m_dStretchMax = 0.0;
    bool m_bHasImage = false;
    bool m_bStale = true;
};
