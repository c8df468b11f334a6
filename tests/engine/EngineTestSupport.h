#pragma once
// Small helpers for the engine tests: building a working image from literal pixels, reading
// it back, and comparing whole images with a readable have/want grid.

#include "engine/FilterClass.h"
#include "engine/RowLoops.h"
#include "platform/core/MessageBox.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace enginetest {

struct Image {
    int nRows = 0;
    int nCols = 0;
    std::vector<BYTE> pixels; // packed rows

    BYTE At(int r, int c) const { return pixels[static_cast<std::size_t>(r * nCols + c)]; }
    BYTE& At(int r, int c) { return pixels[static_cast<std::size_t>(r * nCols + c)]; }
    friend bool operator==(const Image&, const Image&) = default;
};

inline Image Uniform(int nRows, int nCols, BYTE v) {
    return {nRows, nCols, std::vector<BYTE>(static_cast<std::size_t>(nRows * nCols), v)};
}

inline Image FromRows(std::initializer_list<std::vector<int>> rows) {
    Image image;
    image.nRows = static_cast<int>(rows.size());
    for (const auto& row : rows) {
        image.nCols = static_cast<int>(row.size());
        for (int v : row)
            image.pixels.push_back(static_cast<BYTE>(v));
    }
    return image;
}

// '.' is 0, '#' is 255, so shapes can be drawn.
inline Image FromArt(std::initializer_list<const char*> rows, BYTE nForeground = 255) {
    Image image;
    image.nRows = static_cast<int>(rows.size());
    for (const char* row : rows) {
        image.nCols = static_cast<int>(std::string(row).size());
        for (const char* p = row; *p; ++p)
            image.pixels.push_back(*p == '.' ? BYTE{0} : nForeground);
    }
    return image;
}

// Values drawn so that a given share of them is non-zero.
inline Image Random(int nRows, int nCols, std::mt19937& rng, double dForeground = 1.0) {
    Image image{nRows, nCols, {}};
    std::uniform_int_distribution<int> value(1, 255);
    std::bernoulli_distribution foreground(dForeground);
    for (int i = 0; i < nRows * nCols; ++i)
        image.pixels.push_back(foreground(rng) ? static_cast<BYTE>(value(rng)) : BYTE{0});
    return image;
}

// 4-connected non-zero pixels in rows >= 1 and columns >= 1, numbered 1, 2, ... as a raster scan
// meets their first pixel; 0 elsewhere.
inline std::vector<int> FloodNumbers(const Image& in, int& nCount) {
    const int h = in.nRows, w = in.nCols;
    std::vector<int> number(static_cast<std::size_t>(h * w), 0);
    nCount = 0;
    for (int r = 1; r < h; ++r)
        for (int c = 1; c < w; ++c) {
            if (in.At(r, c) == 0 || number[static_cast<std::size_t>(r * w + c)] != 0)
                continue;
            const int nSegment = ++nCount;
            std::deque<std::pair<int, int>> todo{{r, c}};
            number[static_cast<std::size_t>(r * w + c)] = nSegment;
            while (!todo.empty()) {
                const auto [y, x] = todo.front();
                todo.pop_front();
                const int nb[4][2] = {{y, x - 1}, {y, x + 1}, {y - 1, x}, {y + 1, x}};
                for (const auto& q : nb) {
                    if (q[0] < 1 || q[0] >= h || q[1] < 1 || q[1] >= w || in.At(q[0], q[1]) == 0)
                        continue;
                    int& nSeen = number[static_cast<std::size_t>(q[0] * w + q[1])];
                    if (nSeen == 0) {
                        nSeen = nSegment;
                        todo.push_back({q[0], q[1]});
                    }
                }
            }
        }
    return number;
}

inline BITMAP Description(int nCols, WORD nBits = 8) {
    BITMAP bm;
    bm.bmWidth = nCols;
    bm.bmWidthBytes = (nCols * nBits + 31) / 32 * 4;
    bm.bmPlanes = 1;
    bm.bmBitsPixel = nBits;
    return bm;
}

inline std::unique_ptr<CFilterClass> Build(const Image& image, WORD nBits = 8) {
    const BITMAP bm = Description(image.nCols, nBits);
    return std::make_unique<CFilterClass>(image.nRows, image.nCols, image.pixels.data(), &bm);
}

// The current plane as packed rows.
inline Image Current(const CFilterClass& filter) {
    Image image{filter.m_nHeight, filter.m_nWidth,
                std::vector<BYTE>(static_cast<std::size_t>(filter.m_nHeight * filter.m_nWidth))};
    for (int r = 0; r < image.nRows; ++r)
        for (int c = 0; c < image.nCols; ++c)
            image.At(r, c) = filter.m_pCurrent[filter.RowOffset(r) + static_cast<std::size_t>(c)];
    return image;
}

// Whether the image pixels of one of the filter's planes are all 0.
inline bool PlaneIsZero(const CFilterClass& filter, const BYTE* pPlane) {
    for (int r = 0; r < filter.m_nHeight; ++r)
        for (int c = 0; c < filter.m_nWidth; ++c)
            if (pPlane[filter.RowOffset(r) + static_cast<std::size_t>(c)] != 0)
                return false;
    return true;
}

// After a neighbourhood operation the result plane holds what it committed.
inline bool ResultIsCurrent(const CFilterClass& filter) {
    for (int r = 0; r < filter.m_nHeight; ++r)
        if (std::memcmp(filter.m_pResult + filter.RowOffset(r),
                        filter.m_pCurrent + filter.RowOffset(r),
                        static_cast<std::size_t>(filter.m_nWidth)) != 0)
            return false;
    return true;
}

// Compares two images; on a difference prints the first differing pixel and the 7 x 7
// neighbourhood around it in both.
inline testing::AssertionResult SameImage(const Image& have, const Image& want) {
    if (have.nRows != want.nRows || have.nCols != want.nCols)
        return testing::AssertionFailure() << "size " << have.nRows << "x" << have.nCols << ", want "
                                           << want.nRows << "x" << want.nCols;
    for (int r = 0; r < have.nRows; ++r) {
        for (int c = 0; c < have.nCols; ++c) {
            if (have.At(r, c) == want.At(r, c))
                continue;
            std::ostringstream out;
            out << "first difference at row " << r << ", column " << c << ": have " << int(have.At(r, c))
                << ", want " << int(want.At(r, c)) << "\n";
            const int r0 = std::max(0, r - 3), r1 = std::min(have.nRows, r + 4);
            const int c0 = std::max(0, c - 3), c1 = std::min(have.nCols, c + 4);
            for (const auto* pImage : {&have, &want}) {
                out << (pImage == &have ? "have" : "want") << " (rows " << r0 << ".., columns " << c0 << "..):\n";
                for (int rr = r0; rr < r1; ++rr) {
                    for (int cc = c0; cc < c1; ++cc) {
                        out.width(4);
                        out << int(pImage->At(rr, cc));
                    }
                    out << "\n";
                }
            }
            return testing::AssertionFailure() << out.str();
        }
    }
    return testing::AssertionSuccess();
}

// Runs body once with each set of row loops the processor has, widest first (the portable
// loops of a baseline x86-64 last), naming the set.
inline void ForEachRowLoopSet(const std::function<void(const char*)>& body) {
    struct Restore {
        ~Restore() { g_widestRowLoops = RowLoopSet::Avx512; }
    } restore;
    for (int n = g_nRowLoopSetCount - 1; n >= 0; --n) {
        const auto set = static_cast<RowLoopSet>(n);
        if (!ProcessorHas(set))
            continue;
        g_widestRowLoops = set;
        body(RowLoopSetName(set));
    }
}

// Records every message box text while it lives; answers OK.
class MessageRecorder {
public:
    MessageRecorder()
        : m_previous(AfxSetMessageBoxHandler([this](const std::string& text, UINT nType) {
              texts.push_back(text);
              types.push_back(nType);
              if (onBox)
                  onBox();
              return IDOK;
          })) {}
    ~MessageRecorder() { AfxSetMessageBoxHandler(m_previous); }
    MessageRecorder(const MessageRecorder&) = delete;
    MessageRecorder& operator=(const MessageRecorder&) = delete;

    std::vector<std::string> texts;
    std::vector<UINT> types;
    std::function<void()> onBox;

private:
    MessageBoxHandler m_previous;
};

} // namespace enginetest
