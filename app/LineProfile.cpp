/*
 * Finds the pixels along a drawn line and reads their grey values, either from the engine's
 * current plane or from an 8-bit bitmap, then writes them as tab-separated text. Both ProfileOf
 * overloads walk the line with BresenhamLine and push one value per pixel, so pixels[k] and
 * values[k] belong together.
 */
#include "app/LineProfile.h"

#include "app/ShownPicture.h"
#include "engine/FilterClass.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

std::vector<PixelPos> BresenhamLine(PixelPos first, PixelPos second) {
    // The error term in 64 bits: twice the sum of a picture's two sides may pass 2^31.
    const std::int64_t nAcross = std::llabs(std::int64_t{second.c} - first.c);
    // The row distance is kept negative, so one error term weighs both axes. It starts at |dc| -
    // |dr|.
    const std::int64_t nDown = -std::llabs(std::int64_t{second.r} - first.r);
    const int sc = first.c < second.c ? 1 : -1;
    const int sr = first.r < second.r ? 1 : -1;
    std::vector<PixelPos> pixels;
    // This is the exact count: one pixel per step along the longer axis, plus the first.
    pixels.reserve(static_cast<std::size_t>(std::max(nAcross, -nDown)) + 1);
    std::int64_t nError = nAcross + nDown;
    PixelPos p = first;
    for (;;) {
        pixels.push_back(p);
        if (p == second)
            break;
        // Trace from (0,0) to (1,3): across 3, down -1, error 2. The first step moves a column to
        // (0,1). The next moves both ways to (1,2). The last moves a column to (1,3), giving 4 = 3
        // + 1 pixels.
        const std::int64_t e2 = 2 * nError;
        if (e2 >= nDown) {
            nError += nDown;
            p.c += sc;
        }
        if (e2 <= nAcross) {
            nError += nAcross;
            p.r += sr;
        }
    }
    return pixels;
}

bool LineInside(const PixelLine& line, int nWidth, int nHeight) {
    const auto inside = [&](const PixelPos& p) { return p.r >= 0 && p.c >= 0 && p.r < nHeight && p.c < nWidth; };
    return inside(line.first) && inside(line.second);
}

LineProfile ProfileOf(const CFilterClass& image, const PixelLine& line) {
    LineProfile profile{line, BresenhamLine(line.first, line.second), {}};
    profile.values.reserve(profile.pixels.size());
    for (const PixelPos& p : profile.pixels)
        profile.values.push_back(image.m_pCurrent[image.RowOffset(p.r) + static_cast<std::size_t>(p.c)]);
    return profile;
}

LineProfile ProfileOf(const vorlix::Dib& picture, const PixelLine& line) {
    LineProfile profile{line, BresenhamLine(line.first, line.second), {}};
    profile.values.reserve(profile.pixels.size());
    for (const PixelPos& p : profile.pixels)
        profile.values.push_back(vorlix::GreyLevelAt(picture, p.r, p.c));
    return profile;
}

std::string ProfileText(const LineProfile& profile) {
    std::string text = "Position\tGrauwert\n";
    // For example, the values {10, 20} give "Position\tGrauwert\n0\t10\n1\t20\n".
    for (std::size_t k = 0; k < profile.values.size(); ++k)
        text += std::to_string(k) + "\t" + std::to_string(profile.values[k]) + "\n";
    return text;
}
