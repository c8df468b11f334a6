#include "tools/make-samples/Samples.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstdint>
#include <random>

namespace vorlix::samples {

namespace {

constexpr BYTE g_nBlack = 0;
constexpr BYTE g_nWhite = 255;

// A grey picture being drawn: one byte per pixel, rows top first. Shapes are clipped.
class Picture {
public:
    Picture(int nWidth, int nHeight, BYTE background)
        : m_nWidth(nWidth), m_nHeight(nHeight),
          m_pixels(static_cast<std::size_t>(nWidth) * static_cast<std::size_t>(nHeight),
                   background) {}

    int Width() const { return m_nWidth; }
    int Height() const { return m_nHeight; }

    BYTE Get(int r, int c) const { return m_pixels[Index(r, c)]; }
    void Set(int r, int c, BYTE v) {
        if (r >= 0 && r < m_nHeight && c >= 0 && c < m_nWidth)
            m_pixels[Index(r, c)] = v;
    }

    // Corners inclusive.
    void Rect(int r0, int c0, int r1, int c1, BYTE v) {
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c)
                Set(r, c, v);
    }

    // Every pixel whose centre lies within nRadius of (cr, cc), decided in integers.
    void Disc(int cr, int cc, int nRadius, BYTE v) {
        for (int r = cr - nRadius; r <= cr + nRadius; ++r)
            for (int c = cc - nRadius; c <= cc + nRadius; ++c)
                if ((r - cr) * (r - cr) + (c - cc) * (c - cc) <= nRadius * nRadius)
                    Set(r, c, v);
    }

    void Ring(int cr, int cc, int nOuter, int nInner, BYTE v, BYTE hole) {
        Disc(cr, cc, nOuter, v);
        Disc(cr, cc, nInner, hole);
    }

    // A 5 x 7 glyph ('#' set), each cell drawn as an nScale x nScale block.
    void Glyph(int r0, int c0, const std::array<const char*, 7>& rows, int nScale, BYTE v) {
        for (int gr = 0; gr < 7; ++gr)
            for (int gc = 0; gc < 5; ++gc)
                if (rows[static_cast<std::size_t>(gr)][gc] == '#')
                    Rect(r0 + gr * nScale, c0 + gc * nScale, r0 + (gr + 1) * nScale - 1,
                         c0 + (gc + 1) * nScale - 1, v);
    }

    // True when no pixel within nMargin of the block (r0, c0)-(r1, c1) differs from v.
    bool Clear(int r0, int c0, int r1, int c1, int nMargin, BYTE v) const {
        for (int r = r0 - nMargin; r <= r1 + nMargin; ++r)
            for (int c = c0 - nMargin; c <= c1 + nMargin; ++c)
                if (r < 0 || r >= m_nHeight || c < 0 || c >= m_nWidth || Get(r, c) != v)
                    return false;
        return true;
    }

    Dib ToDib() const {
        Dib dib;
        dib.width = m_nWidth;
        dib.height = m_nHeight;
        dib.bitsPerPixel = 8;
        dib.palette.resize(256);
        for (std::size_t i = 0; i < dib.palette.size(); ++i) {
            const BYTE g = static_cast<BYTE>(i);
            dib.palette[i] = RGBQUAD{g, g, g, 0};
        }
        const std::size_t nStride = dib.Stride();
        dib.bits.assign(nStride * static_cast<std::size_t>(m_nHeight), 0);
        for (int r = 0; r < m_nHeight; ++r)
            std::copy_n(&m_pixels[Index(r, 0)], m_nWidth,
                        &dib.bits[static_cast<std::size_t>(r) * nStride]);
        return dib;
    }

private:
    std::size_t Index(int r, int c) const {
        assert(r >= 0 && r < m_nHeight && c >= 0 && c < m_nWidth);
        return static_cast<std::size_t>(r) * static_cast<std::size_t>(m_nWidth) +
               static_cast<std::size_t>(c);
    }

    int m_nWidth;
    int m_nHeight;
    std::vector<BYTE> m_pixels;
};

// Glyphs joined only through edges, never through corners alone, so each letter is one
// 4-connected segment; and holes closed at the corners too, since the background counts
// 8-connected (B's notch does not touch its holes).
using GlyphRows = std::array<const char*, 7>;
constexpr GlyphRows g_glyphE = {"#####", "#....", "#....", "####.", "#....", "#....", "#####"};
constexpr GlyphRows g_glyphT = {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."};
constexpr GlyphRows g_glyphL = {"#....", "#....", "#....", "#....", "#....", "#....", "#####"};
constexpr GlyphRows g_glyphH = {"#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"};
constexpr GlyphRows g_glyphA = {"#####", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"};
constexpr GlyphRows g_glyphB = {"#####", "#...#", "#..##", "####.", "#..##", "#...#", "#####"};
constexpr GlyphRows g_glyphP = {"#####", "#...#", "#...#", "#####", "#....", "#....", "#...."};

constexpr int g_nGlyphScale = 8; // 40 x 56 pixels, strokes 8 wide

// White shapes on black for erosion, dilation, opening, closing and labelling: a disc, a
// rectangle with pinholes, two discs on a thin bridge, letters, a rectangle cut by a narrow
// crack, a ring with a narrow gap, two squares meeting at a corner, a square with a hair, and
// specks.
Picture MakeShapes() {
    Picture p(480, 360, g_nBlack);

    p.Disc(75, 70, 45, g_nWhite);

    // A closing fills pinholes of one and two pixels.
    p.Rect(30, 150, 120, 260, g_nWhite);
    for (const auto& [r, c] : {std::pair{50, 175}, {60, 230}, {85, 190}, {100, 240}})
        p.Set(r, c, g_nBlack);
    p.Rect(95, 165, 96, 166, g_nBlack);
    p.Rect(45, 205, 46, 205, g_nBlack);

    // An opening cuts a bridge two pixels thick.
    p.Disc(75, 315, 28, g_nWhite);
    p.Disc(75, 425, 28, g_nWhite);
    p.Rect(74, 330, 75, 410, g_nWhite);

    int c = 30;
    for (const GlyphRows* pGlyph : {&g_glyphE, &g_glyphT, &g_glyphL, &g_glyphH}) {
        p.Glyph(160, c, *pGlyph, g_nGlyphScale, g_nWhite);
        c += 60;
    }

    // A closing joins the halves across a crack two pixels wide.
    p.Rect(160, 280, 215, 359, g_nWhite);
    p.Rect(160, 362, 215, 440, g_nWhite);

    // A closing shuts the gap and makes a ring with a hole of it.
    p.Ring(295, 75, 40, 26, g_nWhite, g_nBlack);
    p.Rect(294, 100, 295, 120, g_nBlack);

    // Two squares meeting at one corner: two 4-connected segments, one 8-connected.
    p.Rect(255, 150, 284, 179, g_nWhite);
    p.Rect(285, 180, 314, 209, g_nWhite);

    // An opening shaves the one-pixel hair off the square.
    p.Rect(255, 240, 300, 285, g_nWhite);
    p.Rect(277, 286, 277, 320, g_nWhite);

    // Specks of 1 x 1 to 2 x 2 pixels, which an opening removes, scattered where the picture is
    // empty and kept three pixels from anything else.
    std::mt19937 rng(1); // std::mt19937's sequence is fixed by the standard
    int nSpecks = 0;
    while (nSpecks < 40) {
        const int r = 240 + static_cast<int>(rng() % 110);
        const int cc = 330 + static_cast<int>(rng() % 140);
        const int nHigh = 1 + static_cast<int>(rng() % 2);
        const int nWide = 1 + static_cast<int>(rng() % 2);
        if (!p.Clear(r, cc, r + nHigh - 1, cc + nWide - 1, 3, g_nBlack))
            continue;
        p.Rect(r, cc, r + nHigh - 1, cc + nWide - 1, g_nWhite);
        ++nSpecks;
    }
    return p;
}

// Grey levels only in 60..180, both ends present: a ramp from left to right with a darker disc
// and a lighter square on it. A linear stretch spreads them over 0..255.
Picture MakeGradient() {
    Picture p(320, 240, 0);
    for (int r = 0; r < p.Height(); ++r)
        for (int c = 0; c < p.Width(); ++c)
            p.Set(r, c, static_cast<BYTE>(60 + 120 * c / (p.Width() - 1)));
    p.Disc(120, 100, 40, 90);
    p.Rect(80, 180, 160, 260, 150);
    return p;
}

// A simple scene (sky, sun, hills, a house) with noise on every pixel, for the low-pass. The
// noise is the sum of four uniform steps of -12..12, so it clusters around 0 like a bell.
Picture MakeNoisy() {
    Picture p(400, 300, 0);
    for (int r = 0; r < p.Height(); ++r)
        p.Rect(r, 0, r, p.Width() - 1, static_cast<BYTE>(210 - r / 5)); // sky, lighter at the top
    p.Disc(60, 320, 30, 245);                                           // sun
    for (int c = 0; c < p.Width(); ++c)                                 // a hill
        p.Rect(180 + (c - 200) * (c - 200) / 1000, c, p.Height() - 1, c, 80);
    p.Rect(150, 80, 239, 199, 130);   // house front
    for (int r = 100; r < 150; ++r) { // roof
        const int nHalf = (r - 100) * 70 / 50;
        p.Rect(r, 140 - nHalf, r, 140 + nHalf, 60);
    }
    p.Rect(170, 100, 194, 129, 230); // window
    p.Rect(180, 150, 239, 179, 40);  // door

    std::mt19937 rng(2);
    for (int r = 0; r < p.Height(); ++r) {
        for (int c = 0; c < p.Width(); ++c) {
            int v = p.Get(r, c);
            for (int k = 0; k < 4; ++k)
                v += static_cast<int>(rng() % 25) - 12;
            p.Set(r, c, static_cast<BYTE>(std::clamp(v, 0, 255)));
        }
    }
    return p;
}

// Shapes with and without holes, for labelling and for counting holes: a disc (no hole), a ring
// (one), a figure 8 (two), a ring with a dot inside (two segments, one hole), the letters A, B
// and P (one, two, one) and a bar with three square holes. 9 segments, 11 holes.
Picture MakeHoles() {
    Picture p(400, 300, g_nBlack);
    p.Disc(60, 60, 35, g_nWhite);
    p.Ring(60, 150, 35, 20, g_nWhite, g_nBlack);
    // Two rings overlapping: one segment, but their holes stay apart.
    p.Ring(50, 250, 30, 16, g_nWhite, g_nBlack);
    p.Ring(102, 250, 30, 16, g_nWhite, g_nBlack);
    p.Ring(70, 345, 40, 26, g_nWhite, g_nBlack);
    p.Disc(70, 345, 8, g_nWhite);

    int c = 30;
    for (const GlyphRows* pGlyph : {&g_glyphA, &g_glyphB, &g_glyphP}) {
        p.Glyph(180, c, *pGlyph, g_nGlyphScale, g_nWhite);
        c += 60;
    }
    p.Rect(185, 220, 245, 380, g_nWhite);
    for (int hc : {235, 290, 345})
        p.Rect(205, hc, 224, hc + 19, g_nBlack);
    return p;
}

} // namespace

std::vector<Sample> MakeSamples() {
    std::vector<Sample> samples;
    samples.push_back({"formen.bmp", MakeShapes().ToDib()});
    samples.push_back({"verlauf.bmp", MakeGradient().ToDib()});
    samples.push_back({"rauschen.bmp", MakeNoisy().ToDib()});
    samples.push_back({"loecher.bmp", MakeHoles().ToDib()});
    return samples;
}

} // namespace vorlix::samples
