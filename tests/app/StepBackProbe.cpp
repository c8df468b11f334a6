// For scripts/peak-memory.sh: the workbench on Qt's offscreen platform opens a picture, inverts
// it, and with "back" takes the inversion back ("Schritt zurück", which reads the file again
// and replays the Protokoll). The script compares the peak memory of the two runs.
//
// Usage: step_back_probe open FILE [back]   exit 0 when every step worked
//        step_back_probe write FILE W H     writes an 8-bit grey BMP of W x H pixels

#include "app/MainFrm.h"
#include "app/Resource.h"
#include "app/Vorlix.h"
#include "app/VorlixDoc.h"
#include "app/res/Resources.h"
#include "engine/FilterClass.h"
#include "platform/internal/FrameImpl.h"

#include <QApplication>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

void Put(std::ofstream& out, std::uint32_t nValue, int nBytes) {
    for (int i = 0; i < nBytes; ++i)
        out.put(static_cast<char>((nValue >> (8 * i)) & 0xFF));
}

// A bottom-up 8-bit BMP with a grey palette and a ramp of grey levels.
bool WriteBmp(const char* pszPath, std::uint32_t nWidth, std::uint32_t nHeight) {
    std::ofstream out(pszPath, std::ios::binary);
    const std::uint32_t nStride = (nWidth + 3) / 4 * 4;
    const std::uint32_t nOffset = 14 + 40 + 256 * 4;
    out.put('B');
    out.put('M');
    Put(out, nOffset + nStride * nHeight, 4);
    Put(out, 0, 4);
    Put(out, nOffset, 4);
    Put(out, 40, 4);
    Put(out, nWidth, 4);
    Put(out, nHeight, 4);
    Put(out, 1, 2);
    Put(out, 8, 2);
    Put(out, 0, 4);
    Put(out, nStride * nHeight, 4);
    Put(out, 2835, 4);
    Put(out, 2835, 4);
    Put(out, 256, 4);
    Put(out, 0, 4);
    for (std::uint32_t g = 0; g < 256; ++g)
        Put(out, g * 0x010101u, 4);
    std::vector<char> row(nStride);
    for (std::uint32_t r = 0; r < nHeight; ++r) {
        for (std::uint32_t c = 0; c < nWidth; ++c)
            row[c] = static_cast<char>((r + c) & 0xFF);
        out.write(row.data(), static_cast<std::streamsize>(row.size()));
    }
    return static_cast<bool>(out);
}

} // namespace

int main(int argc, char** argv) {
    const std::string strMode = argc > 1 ? argv[1] : "";
    if (strMode == "write" && argc == 5)
        return WriteBmp(argv[2], static_cast<std::uint32_t>(std::atoi(argv[3])),
                        static_cast<std::uint32_t>(std::atoi(argv[4])))
                   ? 0
                   : 1;
    if (strMode != "open" || argc < 3) {
        std::fprintf(stderr, "usage: step_back_probe open FILE [back] | write FILE W H\n");
        return 2;
    }
    const bool bBack = argc > 3 && std::string(argv[3]) == "back";
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    RegisterVorlixResources();
    int nQtArgs = 1;
    QApplication app(nQtArgs, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    vorlix::internal::PrepareApplication();
    int nBoxes = 0;
    AfxSetMessageBoxHandler([&nBoxes](const std::string& text, UINT) {
        std::fprintf(stderr, "step_back_probe: %s\n", text.c_str());
        ++nBoxes;
        return IDOK;
    });

    std::vector<std::string> args = {"vorlix", argv[2]};
    std::vector<char*> appArgv = {args[0].data(), args[1].data(), nullptr};
    CVorlixApp theApp;
    theApp.m_argc = 2;
    theApp.m_argv = appArgv.data();
    theApp.InitAppName();
    if (!theApp.InitInstance())
        return 1;
    auto* pFrame = static_cast<CMainFrame*>(theApp.m_pMainWnd);
    pFrame->SendMessage(WM_COMMAND, ID_INVERT, 0);
    if (bBack)
        pFrame->SendMessage(WM_COMMAND, ID_EDIT_STEP_BACK, 0);
    const bool bWorked = g_pFilter != nullptr && nBoxes == 0 &&
                         (!bBack || !pFrame->Document()->Log().CanStepBack());
    theApp.CloseAllDocuments();
    std::printf("%s\n", bWorked ? "ok" : "failed");
    return bWorked ? 0 : 1;
}
