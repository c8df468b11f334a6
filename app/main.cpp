// The program's entry and its one application object.

#include "app/Vorlix.h"
#include "app/res/Resources.h"

#include "platform/WinApp.h"

#include <malloc.h>

CVorlixApp theApp;

int main(int argc, char** argv) {
    // Every reload frees three planes and allocates them anew: kept in the heap, their pages are
    // reused instead of being returned to the system and faulted in again (milliseconds for a
    // 1200 x 1200 picture on a virtual machine).
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
    RegisterVorlixResources();
    return AfxWinMain(argc, argv);
}
