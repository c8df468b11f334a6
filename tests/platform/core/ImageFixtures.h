#pragma once
// Small picture files made in the test with each format's own library writer (libpng, libtiff,
// libjpeg-turbo), so that the readers are checked against files they did not write. Samples are
// given as numbers, channel after channel, pixel after pixel, top row first.

#include "platform/core/Types.h"

#include <cstddef>
#include <cstdio>
// jpeglib.h needs size_t and FILE declared before it.
#include <jpeglib.h>
#include <png.h>
#include <tiffio.h>
#include <turbojpeg.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

namespace vorlix::test {

// Reference arithmetic, written from the rule as the README states it.
inline int RefScale(int v, int nMax) { return (v * 255 + nMax / 2) / nMax; }
inline int RefWeigh(int r, int g, int b) { return (19595 * r + 38470 * g + 7471 * b + 32768) >> 16; }
inline int RefOverWhite(int c, int a) { return (c * a + 255 * (255 - a) + 127) / 255; }

inline std::vector<std::uint16_t> RandomSamples(std::size_t n, int nMax, unsigned nSeed) {
    std::mt19937 rng(nSeed);
    std::uniform_int_distribution<int> dist(0, nMax);
    std::vector<std::uint16_t> v(n);
    for (std::uint16_t& s : v)
        s = static_cast<std::uint16_t>(dist(rng));
    return v;
}

// PNG ------------------------------------------------------------------------------------------

struct PngLayout {
    int width = 1;
    int height = 1;
    int colourType = PNG_COLOR_TYPE_GRAY;
    int depth = 8;
    bool bInterlaced = false;
    std::vector<std::uint16_t> samples;
    std::vector<std::array<BYTE, 3>> palette;
    std::vector<BYTE> paletteAlpha;              // tRNS for a palette
    std::optional<std::array<std::uint16_t, 3>> key; // tRNS for grey (first value) and RGB
};

inline int PngChannels(int colourType) {
    switch (colourType) {
    case PNG_COLOR_TYPE_RGB: return 3;
    case PNG_COLOR_TYPE_GRAY_ALPHA: return 2;
    case PNG_COLOR_TYPE_RGB_ALPHA: return 4;
    default: return 1;
    }
}

inline std::vector<BYTE> MakePng(const PngLayout& layout) {
    std::vector<BYTE> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    const int nChannels = PngChannels(layout.colourType);
    const std::size_t nRowBytes = (static_cast<std::size_t>(layout.width * nChannels * layout.depth) + 7) / 8;
    std::vector<BYTE> pixels(nRowBytes * static_cast<std::size_t>(layout.height), 0);
    for (int r = 0; r < layout.height; ++r) {
        BYTE* pRow = pixels.data() + nRowBytes * static_cast<std::size_t>(r);
        for (int i = 0; i < layout.width * nChannels; ++i) {
            const unsigned v = layout.samples[static_cast<std::size_t>(r * layout.width * nChannels + i)];
            if (layout.depth == 16) {
                pRow[2 * i] = static_cast<BYTE>(v >> 8);
                pRow[2 * i + 1] = static_cast<BYTE>(v);
            } else if (layout.depth == 8) {
                pRow[i] = static_cast<BYTE>(v);
            } else {
                const int nBit = i * layout.depth;
                pRow[nBit / 8] = static_cast<BYTE>(pRow[nBit / 8] | (v << (8 - layout.depth - nBit % 8)));
            }
        }
    }
    std::vector<png_bytep> rows(static_cast<std::size_t>(layout.height));
    for (std::size_t r = 0; r < rows.size(); ++r)
        rows[r] = pixels.data() + r * nRowBytes;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, png_size_t n) {
            auto* pOut = static_cast<std::vector<BYTE>*>(png_get_io_ptr(p));
            pOut->insert(pOut->end(), data, data + n);
        },
        nullptr);
    png_set_IHDR(png, info, static_cast<png_uint_32>(layout.width), static_cast<png_uint_32>(layout.height), layout.depth,
                 layout.colourType, layout.bInterlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> plte;
    for (const auto& e : layout.palette)
        plte.push_back({e[0], e[1], e[2]});
    if (!plte.empty())
        png_set_PLTE(png, info, plte.data(), static_cast<int>(plte.size()));
    png_color_16 key{};
    if (layout.key) {
        key.gray = (*layout.key)[0];
        key.red = (*layout.key)[0];
        key.green = (*layout.key)[1];
        key.blue = (*layout.key)[2];
    }
    if (!layout.paletteAlpha.empty() || layout.key)
        png_set_tRNS(png, info, layout.paletteAlpha.empty() ? nullptr : const_cast<BYTE*>(layout.paletteAlpha.data()),
                     static_cast<int>(layout.paletteAlpha.size()), layout.key ? &key : nullptr);
    png_set_rows(png, info, rows.data());
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// TIFF -----------------------------------------------------------------------------------------

struct TiffLayout {
    int width = 1;
    int height = 1;
    int photometric = PHOTOMETRIC_MINISBLACK;
    int depth = 8;
    int samplesPerPixel = 1;
    int extra = -1; // -1: no ExtraSamples tag; else the type of the one extra sample
    int compression = COMPRESSION_NONE;
    int predictor = 1;
    int planar = PLANARCONFIG_CONTIG;
    int tile = 0;         // tile width and height; 0 for strips
    int rowsPerStrip = 1;
    int sampleFormat = SAMPLEFORMAT_UINT;
    std::vector<std::uint16_t> samples; // interleaved
    std::vector<std::uint16_t> red, green, blue; // colour map
};

// Packs samples s0, s0 + step, ... of one row into bytes (host order for 16 bits, as libtiff
// takes them).
inline std::vector<BYTE> PackTiffRow(const TiffLayout& layout, const std::uint16_t* pFirst, int nCount, int nStep) {
    std::vector<BYTE> row((static_cast<std::size_t>(nCount) * static_cast<std::size_t>(layout.depth) + 7) / 8, 0);
    for (int i = 0; i < nCount; ++i) {
        const unsigned v = pFirst[static_cast<std::ptrdiff_t>(i) * nStep];
        if (layout.depth == 16) {
            const auto v16 = static_cast<std::uint16_t>(v);
            std::memcpy(row.data() + 2 * i, &v16, 2);
        } else if (layout.depth == 8) {
            row[static_cast<std::size_t>(i)] = static_cast<BYTE>(v);
        } else {
            const int nBit = i * layout.depth;
            row[static_cast<std::size_t>(nBit / 8)] =
                static_cast<BYTE>(row[static_cast<std::size_t>(nBit / 8)] | (v << (8 - layout.depth - nBit % 8)));
        }
    }
    return row;
}

inline std::vector<BYTE> ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<BYTE>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline std::vector<BYTE> MakeTiff(const TiffLayout& layout) {
    const std::string path = std::filesystem::temp_directory_path() /
                             ("vorlix-fixture-" + std::to_string(::getpid()) + ".tif");
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    if (tif == nullptr)
        return {};
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, layout.width);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, layout.height);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, layout.depth);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, layout.samplesPerPixel);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, layout.photometric);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, layout.planar);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, layout.compression);
    if (layout.sampleFormat != SAMPLEFORMAT_UINT)
        TIFFSetField(tif, TIFFTAG_SAMPLEFORMAT, layout.sampleFormat);
    if (layout.predictor != 1)
        TIFFSetField(tif, TIFFTAG_PREDICTOR, layout.predictor);
    if (layout.extra >= 0) {
        const std::uint16_t nType = static_cast<std::uint16_t>(layout.extra);
        TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, &nType);
    }
    if (!layout.red.empty())
        TIFFSetField(tif, TIFFTAG_COLORMAP, layout.red.data(), layout.green.data(), layout.blue.data());
    const int nSpp = layout.samplesPerPixel;
    const bool bPlanes = layout.planar == PLANARCONFIG_SEPARATE;
    const int nPlanes = bPlanes ? nSpp : 1;
    const int nPerPixel = bPlanes ? 1 : nSpp;
    bool bOk = true;
    if (layout.tile == 0) {
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, layout.rowsPerStrip);
        for (int p = 0; p < nPlanes; ++p)
            for (int r = 0; r < layout.height; ++r) {
                const std::uint16_t* pFirst = layout.samples.data() + static_cast<std::ptrdiff_t>(r * layout.width * nSpp + p);
                std::vector<BYTE> row = PackTiffRow(layout, pFirst, layout.width * nPerPixel, bPlanes ? nSpp : 1);
                bOk = bOk && TIFFWriteScanline(tif, row.data(), static_cast<std::uint32_t>(r), static_cast<std::uint16_t>(p)) == 1;
            }
    } else {
        TIFFSetField(tif, TIFFTAG_TILEWIDTH, layout.tile);
        TIFFSetField(tif, TIFFTAG_TILELENGTH, layout.tile);
        for (int p = 0; p < nPlanes; ++p)
            for (int y = 0; y < layout.height; y += layout.tile)
                for (int x = 0; x < layout.width; x += layout.tile) {
                    std::vector<BYTE> tile;
                    for (int r = 0; r < layout.tile; ++r) {
                        // Outside the picture a tile holds zeros.
                        std::vector<std::uint16_t> line(static_cast<std::size_t>(layout.tile * nPerPixel), 0);
                        for (int c = 0; c < layout.tile && y + r < layout.height && x + c < layout.width; ++c)
                            for (int k = 0; k < nPerPixel; ++k)
                                line[static_cast<std::size_t>(c * nPerPixel + k)] =
                                    layout.samples[static_cast<std::size_t>(((y + r) * layout.width + x + c) * nSpp) +
                                                 static_cast<std::size_t>(bPlanes ? p : k)];
                        const std::vector<BYTE> packed = PackTiffRow(layout, line.data(), layout.tile * nPerPixel, 1);
                        tile.insert(tile.end(), packed.begin(), packed.end());
                    }
                    bOk = bOk && TIFFWriteTile(tif, tile.data(), static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y), 0,
                                               static_cast<std::uint16_t>(p)) >= 0;
                }
    }
    TIFFClose(tif);
    std::vector<BYTE> file = bOk ? ReadWholeFile(path) : std::vector<BYTE>();
    std::filesystem::remove(path);
    return file;
}

// JPEG -----------------------------------------------------------------------------------------

// A photo-like picture: smooth gradients, a few edges and some noise, as RGB bytes.
inline std::vector<BYTE> PhotoRgb(int nWidth, int nHeight, unsigned nSeed) {
    std::mt19937 rng(nSeed);
    std::uniform_int_distribution<int> noise(-12, 12);
    std::vector<BYTE> rgb(static_cast<std::size_t>(nWidth) * static_cast<std::size_t>(nHeight) * 3);
    for (int r = 0; r < nHeight; ++r)
        for (int c = 0; c < nWidth; ++c) {
            const bool bDisc = (r - nHeight / 2) * (r - nHeight / 2) + (c - nWidth / 3) * (c - nWidth / 3) < nHeight * nHeight / 9;
            const int base[3] = {c * 255 / std::max(1, nWidth - 1), r * 255 / std::max(1, nHeight - 1), bDisc ? 200 : 60};
            for (int k = 0; k < 3; ++k)
                rgb[(static_cast<std::size_t>(r) * static_cast<std::size_t>(nWidth) + static_cast<std::size_t>(c)) * 3 +
                    static_cast<std::size_t>(k)] = static_cast<BYTE>(std::clamp(base[k] + noise(rng), 0, 255));
        }
    return rgb;
}

// pixelFormat TJPF_RGB (3 bytes), TJPF_GRAY (1) or TJPF_CMYK (4); flags e.g. TJFLAG_PROGRESSIVE.
inline std::vector<BYTE> MakeJpeg(const std::vector<BYTE>& pixels, int nWidth, int nHeight, int nPixelFormat,
                                  int nSubsampling, int nQuality = 90, int nFlags = 0) {
    tjhandle h = tjInitCompress();
    unsigned char* pJpeg = nullptr;
    unsigned long nSize = 0;
    const int e = tjCompress2(h, pixels.data(), nWidth, 0, nHeight, nPixelFormat, &pJpeg, &nSize, nSubsampling,
                              nQuality, nFlags | TJFLAG_ACCURATEDCT);
    std::vector<BYTE> out;
    if (e == 0)
        out.assign(pJpeg, pJpeg + nSize);
    tjFree(pJpeg);
    tjDestroy(h);
    return out;
}

// A JPEG of a few hundred bytes whose frame header claims nWidth x nHeight: a small file's tables
// and scan header, then at once the end of the image, no scan data.
inline std::vector<BYTE> JpegWithoutScanData(int nWidth, int nHeight) {
    const std::vector<BYTE> small = MakeJpeg(std::vector<BYTE>(64, 128), 8, 8, TJPF_GRAY, TJSAMP_GRAY);
    std::vector<BYTE> file(small.begin(), small.begin() + 2);
    for (std::size_t i = 2; i + 4 <= small.size();) {
        const int nMarker = small[i + 1];
        const std::size_t nLength = (std::size_t{small[i + 2]} << 8) | small[i + 3];
        file.insert(file.end(), small.begin() + static_cast<std::ptrdiff_t>(i),
                    small.begin() + static_cast<std::ptrdiff_t>(i + 2 + nLength));
        if (nMarker == 0xC0) { // precision, then height and width
            const std::size_t nAt = file.size() - nLength + 3;
            file[nAt] = static_cast<BYTE>(nHeight >> 8);
            file[nAt + 1] = static_cast<BYTE>(nHeight);
            file[nAt + 2] = static_cast<BYTE>(nWidth >> 8);
            file[nAt + 3] = static_cast<BYTE>(nWidth);
        }
        if (nMarker == 0xDA)
            break;
        i += 2 + nLength;
    }
    file.insert(file.end(), {0xFF, 0xD9});
    return file;
}

// An RGB-coded JPEG (no colour transform, Adobe segment with transform 0), through libjpeg's own
// interface, since TurboJPEG writes YCbCr only.
inline std::vector<BYTE> MakeRgbCodedJpeg(const std::vector<BYTE>& rgb, int nWidth, int nHeight) {
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr jerr{};
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    unsigned char* pOut = nullptr;
    unsigned long nSize = 0;
    jpeg_mem_dest(&cinfo, &pOut, &nSize);
    cinfo.image_width = static_cast<JDIMENSION>(nWidth);
    cinfo.image_height = static_cast<JDIMENSION>(nHeight);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_colorspace(&cinfo, JCS_RGB);
    jpeg_set_quality(&cinfo, 90, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<BYTE*>(rgb.data()) + static_cast<std::size_t>(cinfo.next_scanline) * static_cast<std::size_t>(nWidth) * 3;
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    std::vector<BYTE> out(pOut, pOut + nSize);
    jpeg_destroy_compress(&cinfo);
    std::free(pOut);
    return out;
}

} // namespace vorlix::test
