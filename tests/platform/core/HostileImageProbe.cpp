// The hostile files outside a test, for scripts/peak-memory.sh to measure with /usr/bin/time:
//   hostile_image_probe write DIR   writes every file of HostileBmp.h and HostileImages.h into
//                                   DIR, one path a line
//   hostile_image_probe load FILE   loads FILE as the workbench does; exit 0 when it was refused,
//                                   1 when it loaded (the reason or the size on stdout)
#include "HostileBmp.h"
#include "HostileImages.h"

#include "platform/core/Bitmap.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "write") == 0) {
        std::vector<vorlix::test::HostileBmp> files = vorlix::test::HostileBmps();
        for (vorlix::test::HostileBmp& file : vorlix::test::HostileImages())
            files.push_back(std::move(file));
        for (const vorlix::test::HostileBmp& bmp : files) {
            const std::string path = vorlix::test::WriteHostileBmp(argv[2], bmp);
            if (path.empty()) {
                std::fprintf(stderr, "hostile_image_probe: cannot write %s into %s\n", bmp.name.c_str(), argv[2]);
                return 2;
            }
            std::printf("%s\n", path.c_str());
        }
        return 0;
    }
    if (argc == 3 && std::strcmp(argv[1], "load") == 0) {
        CBitmap bitmap;
        bitmap.Attach(static_cast<HBITMAP>(LoadImage(nullptr, argv[2], IMAGE_BITMAP, 0, 0,
                                                     LR_LOADFROMFILE | LR_DEFAULTSIZE | LR_CREATEDIBSECTION)));
        BITMAP bm{};
        if (bitmap.GetBitmap(&bm) == 0) {
            std::printf("refused: %s\n", LoadImageLastError().c_str());
            return 0;
        }
        std::printf("loaded: %d x %d, %d bits per pixel\n", bm.bmWidth, bm.bmHeight, bm.bmBitsPixel);
        return 1;
    }
    std::fprintf(stderr, "usage: hostile_image_probe write DIR | load FILE\n");
    return 2;
}
