// Writes small valid files of each picture kind, made with each format's own library (the same
// fixtures as the tests), as the fuzz targets' seeds: scripts/fuzz.sh runs
//   picture_seeds DIR    writes DIR/png, DIR/jpeg, DIR/tiff and DIR/pnm, a few KB in all
#include "ImageFixtures.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace vorlix::test;

PngLayout Png(int nWidth, int nHeight, int nColourType, int nDepth, bool bInterlaced = false) {
    PngLayout layout;
    layout.width = nWidth;
    layout.height = nHeight;
    layout.colourType = nColourType;
    layout.depth = nDepth;
    layout.bInterlaced = bInterlaced;
    const int nMax = nDepth == 16 ? 65535 : (1 << nDepth) - 1;
    layout.samples = RandomSamples(static_cast<std::size_t>(nWidth * nHeight * PngChannels(nColourType)), nMax, 1);
    return layout;
}

TiffLayout Tiff(int nWidth, int nHeight, int nPhotometric, int nDepth, int nSamples, int nCompression) {
    TiffLayout layout;
    layout.width = nWidth;
    layout.height = nHeight;
    layout.photometric = nPhotometric;
    layout.depth = nDepth;
    layout.samplesPerPixel = nSamples;
    layout.compression = nCompression;
    layout.samples = RandomSamples(static_cast<std::size_t>(nWidth * nHeight * nSamples), nDepth == 16 ? 65535 : (1 << nDepth) - 1, 2);
    return layout;
}

bool Put(const std::filesystem::path& path, const std::vector<BYTE>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return !bytes.empty() && out.good();
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: picture_seeds DIR\n");
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    for (const char* kind : {"png", "jpeg", "tiff", "pnm"})
        std::filesystem::create_directories(dir / kind);

    PngLayout indexed = Png(9, 4, PNG_COLOR_TYPE_PALETTE, 4);
    indexed.palette = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {9, 9, 9}, {200, 100, 50}};
    indexed.palette.resize(16, {128, 128, 128});
    indexed.paletteAlpha = {0, 128, 255};
    PngLayout keyed = Png(5, 3, PNG_COLOR_TYPE_GRAY, 16);
    keyed.key = std::array<std::uint16_t, 3>{keyed.samples[0], 0, 0};
    TiffLayout tiled = Tiff(20, 18, PHOTOMETRIC_RGB, 8, 3, COMPRESSION_LZW);
    tiled.tile = 16;
    TiffLayout planes = Tiff(6, 5, PHOTOMETRIC_RGB, 16, 4, COMPRESSION_ADOBE_DEFLATE);
    planes.planar = PLANARCONFIG_SEPARATE;
    planes.extra = EXTRASAMPLE_UNASSALPHA;
    planes.rowsPerStrip = 2;
    TiffLayout palette = Tiff(7, 3, PHOTOMETRIC_PALETTE, 4, 1, COMPRESSION_PACKBITS);
    palette.red = RandomSamples(16, 65535, 3);
    palette.green = RandomSamples(16, 65535, 4);
    palette.blue = RandomSamples(16, 65535, 5);
    TiffLayout greyAlpha = Tiff(5, 4, PHOTOMETRIC_MINISBLACK, 8, 2, COMPRESSION_NONE);
    greyAlpha.extra = EXTRASAMPLE_ASSOCALPHA;
    const std::string p6 = "P6\n2 2\n255\n\x10\x20\x30\x40\x50\x60\x70\x80\x90\xa0\xb0\xc0";
    const std::string p3 = "P3\n# plain\n2 1\n1000\n1 2 3 999 500 0\n";
    const std::string p2 = "P2 3 1 7 0 3 7\n";
    const std::string p5 = std::string("P5\n2 1\n1000\n\x01\x02\x03\xe7", 17);

    const struct {
        const char* path;
        std::vector<BYTE> bytes;
    } files[] = {
        {"png/grey1-adam7.png", MakePng(Png(7, 5, PNG_COLOR_TYPE_GRAY, 1, true))},
        {"png/rgba8.png", MakePng(Png(6, 4, PNG_COLOR_TYPE_RGB_ALPHA, 8))},
        {"png/palette4-trns.png", MakePng(indexed)},
        {"png/grey16-key.png", MakePng(keyed)},
        {"png/rgb16.png", MakePng(Png(3, 2, PNG_COLOR_TYPE_RGB, 16))},
        {"jpeg/ycbcr420.jpg", MakeJpeg(PhotoRgb(16, 16, 1), 16, 16, TJPF_RGB, TJSAMP_420)},
        {"jpeg/progressive444.jpg", MakeJpeg(PhotoRgb(16, 8, 2), 16, 8, TJPF_RGB, TJSAMP_444, 80, TJFLAG_PROGRESSIVE)},
        {"jpeg/grey.jpg", MakeJpeg(std::vector<BYTE>(64, 77), 8, 8, TJPF_GRAY, TJSAMP_GRAY)},
        {"jpeg/rgb-coded.jpg", MakeRgbCodedJpeg(PhotoRgb(8, 8, 3), 8, 8)},
        {"tiff/grey8.tif", MakeTiff(Tiff(6, 3, PHOTOMETRIC_MINISBLACK, 8, 1, COMPRESSION_NONE))},
        {"tiff/rgb8-tiled-lzw.tif", MakeTiff(tiled)},
        {"tiff/rgba16-planes-deflate.tif", MakeTiff(planes)},
        {"tiff/palette4-packbits.tif", MakeTiff(palette)},
        {"tiff/white-is-zero1.tif", MakeTiff(Tiff(13, 2, PHOTOMETRIC_MINISWHITE, 1, 1, COMPRESSION_NONE))},
        {"tiff/grey-premultiplied.tif", MakeTiff(greyAlpha)},
        {"pnm/p6.ppm", std::vector<BYTE>(p6.begin(), p6.end())},
        {"pnm/p3.ppm", std::vector<BYTE>(p3.begin(), p3.end())},
        {"pnm/p2.pgm", std::vector<BYTE>(p2.begin(), p2.end())},
        {"pnm/p5-1000.pgm", std::vector<BYTE>(p5.begin(), p5.end())},
    };
    for (const auto& file : files) {
        if (!Put(dir / file.path, file.bytes)) {
            std::fprintf(stderr, "picture_seeds: cannot write %s\n", file.path);
            return 1;
        }
    }
    return 0;
}
