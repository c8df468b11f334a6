#pragma once
// The line profile ("Linienprofil"): the grey values of the pixels along a line drawn on the
// picture, against their position on it. A model with no UI code. The values come from the
// working image (the engine's own bytes) where there is one, else from the shown bitmap when it
// has 8 bits per pixel, as the neighbourhood table's do.

#include <string>
#include <vector>

class CFilterClass;
namespace vorlix {
struct Dib;
}

// A pixel: row r and column c from 0 at the top left.
struct PixelPos {
    int r = 0;
    int c = 0;
    friend bool operator==(const PixelPos&, const PixelPos&) = default;
};

// A line drawn on the picture, from the pixel where the drag began to the one where it ended.
struct PixelLine {
    PixelPos first;
    PixelPos second;
    friend bool operator==(const PixelLine&, const PixelLine&) = default;
};

// The pixels of the line from first to second by Bresenham's method, both ends included:
// max(|dr|, |dc|) + 1 pixels, each a step of one along the longer axis (both axes on a diagonal)
// from the one before. Along the longer axis, pixel k lies k steps from the first; across it, the
// pixel nearest the exact line through the two centres, and of two equally near (the line
// passes midway) the one on the second point's side. So the pixels depend on the order of the
// points: the line drawn back may take the other pixel at such a tie.
std::vector<PixelPos> BresenhamLine(PixelPos first, PixelPos second);

struct LineProfile {
    PixelLine line;
    // The pixels along the line, position k at index k, and their grey values.
    std::vector<PixelPos> pixels;
    std::vector<int> values;
};

// The profile of the working image's current plane; the line lies inside the image.
LineProfile ProfileOf(const CFilterClass& image, const PixelLine& line);
// The same from an 8-bit bitmap's scan lines (its indices, the grey levels).
LineProfile ProfileOf(const vorlix::Dib& picture, const PixelLine& line);

// Whether both ends (and so every pixel between) lie in a picture of nWidth x nHeight.
bool LineInside(const PixelLine& line, int nWidth, int nHeight);

// The two columns for the clipboard: a heading line "Position\tGrauwert", then one line for each
// pixel, its position (0 for the first point) and its grey value, separated by a tab, every line
// ending in "\n".
std::string ProfileText(const LineProfile& profile);
