// The printed page: the picture as large as the printable area allows (app/PrintLayout.h), and
// under it the file's name, the scale and the Protokoll since the load, so that the sheet says
// what was done to the picture. Print and print preview draw the same page.

#include "app/VorlixView.h"

#include "app/PrintLayout.h"
#include "app/VorlixDoc.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// A long Protokoll is cut here, so that the caption never crowds out the picture.
constexpr std::size_t g_nMaxCaptionOperations = 100;
constexpr UINT g_nCaptionFormat = DT_LEFT | DT_WORDBREAK | DT_NOPREFIX;

std::string ProtokollLine(const std::vector<std::string>& operations) {
    if (operations.empty())
        return "Protokoll seit dem Laden: keine Bildbefehle";
    std::string text = "Protokoll seit dem Laden:";
    const std::size_t nShown = std::min(operations.size(), g_nMaxCaptionOperations);
    for (std::size_t i = 0; i < nShown; ++i)
        text += (i == 0 ? " " : ", ") + operations[i];
    if (nShown < operations.size())
        text += " … und " + std::to_string(operations.size() - nShown) + " weitere";
    return text;
}

} // namespace

void CVorlixView::OnPrint(CDC* pDC, CPrintInfo* pInfo) {
    CVorlixDoc* pDoc = GetDocument();
    if (!pDoc || !pDoc->GetBitmapHandle())
        return;
    const vorlix::Dib& dib = *pDoc->GetBitmapHandle();
    const int nDpi = pDC->GetDeviceCaps(LOGPIXELSX);
    const CRect rcPage = pInfo->m_rectDraw;
    const int nGap = pDC->GetTextExtent("Ag").cy;

    const std::string strHead = std::filesystem::path(pDoc->ImagePath().str()).filename().string() + " – " +
                                std::to_string(dib.width) + " x " + std::to_string(dib.height) + " Pixel";
    const std::string strProtokoll = ProtokollLine(pDoc->Log().Closed() ? std::vector<std::string>{}
                                                                        : pDoc->Log().Operations());
    const auto caption = [&](const PictureOnPage& placed) {
        return CString(strHead + "\n" + ScaleLine(placed, nDpi) + "\n" + strProtokoll);
    };
    const auto height = [&](const CString& text) {
        RECT rc{rcPage.left, 0, rcPage.right, 0};
        return pDC->DrawText(text, &rc, g_nCaptionFormat | DT_CALCRECT);
    };
    // The caption's height depends a little on the scale it states: measured, placed, measured
    // again.
    PictureOnPage placed = PlacePicture(dib.width, dib.height, rcPage.Width(), rcPage.Height(), nDpi);
    int nCaption = height(caption(placed));
    for (int nRound = 0; nRound < 2; ++nRound) {
        placed = PlacePicture(dib.width, dib.height, rcPage.Width(), rcPage.Height() - nGap - nCaption, nDpi);
        const int nNeeded = height(caption(placed));
        if (nNeeded <= nCaption)
            break;
        nCaption = nNeeded;
    }

    CDC dcMem;
    if (!dcMem.CreateCompatibleDC(pDC)) {
        TRACE0("DCMem.CreateCompatibleDC failed\n");
        return;
    }
    pDoc->SelectBitmap(&dcMem);
    if (!pDC->StretchBlt(rcPage.left + placed.x, rcPage.top + placed.y, placed.cx, placed.cy, &dcMem, 0, 0, dib.width,
                         dib.height, SRCCOPY))
        TRACE0("StretchBlt failed\n");
    pDoc->RestoreBitmap(&dcMem);
    dcMem.DeleteDC();

    RECT rcCaption{rcPage.left, rcPage.top + placed.y + placed.cy + nGap, rcPage.right, rcPage.bottom};
    pDC->SetTextColor(RGB(0, 0, 0));
    pDC->SetBkMode(TRANSPARENT);
    pDC->DrawText(caption(placed), &rcCaption, g_nCaptionFormat);
}
