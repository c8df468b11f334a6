#pragma once
// The grey values around one pixel, for the "Pixelumgebung" window: a model with no UI code. The
// values come from the working image (the engine's own bytes) where there is one, else from the
// shown bitmap when it has 8 bits per pixel.

#include <string>
#include <vector>

class CFilterClass;
namespace vorlix {
struct Dib;
}

// Sides of the table: 3, 5, ... 15.
inline constexpr int g_nNeighbourhoodMin = 3;
inline constexpr int g_nNeighbourhoodMax = 15;

struct Neighbourhood {
    int nRow = 0;       // the centre
    int nColumn = 0;
    int nSize = g_nNeighbourhoodMin;
    int nPictureHeight = 0;
    int nPictureWidth = 0;
    // nSize x nSize values, row by row from the top left; -1 outside the picture.
    std::vector<int> values;

    int FirstRow() const { return nRow - nSize / 2; }
    int FirstColumn() const { return nColumn - nSize / 2; }
    // The value in row i and column j of the table (0 .. nSize - 1).
    int At(int i, int j) const { return values[static_cast<std::size_t>(i * nSize + j)]; }
    bool RowInside(int i) const { return FirstRow() + i >= 0 && FirstRow() + i < nPictureHeight; }
    bool ColumnInside(int j) const { return FirstColumn() + j >= 0 && FirstColumn() + j < nPictureWidth; }
};

// The nSize x nSize values around (r, c) of the working image's current plane.
Neighbourhood NeighbourhoodOf(const CFilterClass& image, int r, int c, int nSize);
// The same from an 8-bit bitmap's scan lines (its indices, the grey levels); all -1 for another
// depth.
Neighbourhood NeighbourhoodOf(const vorlix::Dib& picture, int r, int c, int nSize);

// The table as text: a first line of the column numbers, then each row's number and its values,
// separated by tabs, lines ending in "\n"; numbers and cells outside the picture are empty.
std::string TabSeparated(const Neighbourhood& table);
