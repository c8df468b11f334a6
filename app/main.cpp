// The program's entry and its one application object.

#include "app/Vorlix.h"
#include "app/res/Resources.h"

#include "platform/WinApp.h"

#include <malloc.h>

#include <cstdio>
#include <cstring>

CVorlixApp theApp;

namespace {

constexpr const char* g_pszHelp =
    "Aufruf: vorlix [DATEI]\n"
    "       vorlix --print DATEI | --print-to DRUCKER DATEI | --print-to-pdf AUSGABE.pdf DATEI\n"
    "\n"
    "Vorlix, die Werkbank für die digitale Bildverarbeitung im Unterricht: öffnet ein Bild\n"
    "(BMP, PNG, JPEG, TIFF, PGM oder PPM) in 8-Bit-Graustufen und wendet die Operationen der\n"
    "Menüs darauf an. Die Datei selbst wird nie geschrieben.\n"
    "\n"
    "  DATEI                      das Bild, das beim Start geöffnet wird\n"
    "  --print DATEI              druckt das Bild auf dem Standarddrucker\n"
    "  --print-to DRUCKER DATEI   druckt das Bild auf dem genannten Drucker\n"
    "  --print-to-pdf AUSGABE.pdf DATEI\n"
    "                             druckt das Bild in eine PDF-Datei\n"
    "  --help                     zeigt diese Hilfe\n"
    "  --version                  zeigt die Version\n"
    "\n"
    "Dieselben Operationen auf Dateien, ohne Fenster: vorlix-cli --help\n";

// Answered before the toolkit starts, so that they need no display.
bool AnswersAlone(int argc, char** argv, int& nCode) {
    if (argc != 2)
        return false;
    if (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)
        nCode = std::fputs(g_pszHelp, stdout) < 0 || std::fflush(stdout) != 0 ? 1 : 0;
    else if (std::strcmp(argv[1], "--version") == 0)
        nCode = std::printf("vorlix %s\n", VORLIX_VERSION) < 0 || std::fflush(stdout) != 0 ? 1 : 0;
    else
        return false;
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (int nCode = 0; AnswersAlone(argc, argv, nCode))
        return nCode;
    // Every reload frees three planes and allocates them anew: kept in the heap, their pages are
    // reused instead of being returned to the system and faulted in again (milliseconds for a
    // 1200 x 1200 picture on a virtual machine).
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
    RegisterVorlixResources();
    return AfxWinMain(argc, argv);
}
