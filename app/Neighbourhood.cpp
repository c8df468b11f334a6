/*
 * Builds the table of grey values around one pixel and turns it into text. Both sources share
 * Fill, which lays out the nSize x nSize cells and marks those outside the picture with -1. The
 * two NeighbourhoodOf overloads differ only in how one value is read. TabSeparated then writes the
 * table with row and column numbers, leaving outside cells empty.
 */
#include "app/Neighbourhood.h"

#include "app/ShownPicture.h"
#include "engine/FilterClass.h"

namespace {

// The table with every value filled in by valueAt(r, c) inside nHeight x nWidth, -1 outside.
template <typename ValueAt>
Neighbourhood Fill(int r, int c, int nSize, int nHeight, int nWidth, ValueAt valueAt) {
    Neighbourhood table;
    table.nRow = r;
    table.nColumn = c;
    table.nSize = nSize;
    table.nPictureHeight = nHeight;
    table.nPictureWidth = nWidth;
    // Every cell starts as -1; e.g. size 3 at (0, 0) starts at row and column -1, so only the four
    // cells inside are overwritten.
    table.values.assign(static_cast<std::size_t>(nSize * nSize), -1);
    for (int i = 0; i < nSize; ++i) {
        const int rAt = table.FirstRow() + i;
        for (int j = 0; j < nSize; ++j) {
            const int cAt = table.FirstColumn() + j;
            if (rAt >= 0 && rAt < nHeight && cAt >= 0 && cAt < nWidth)
                table.values[static_cast<std::size_t>(i * nSize + j)] = valueAt(rAt, cAt);
        }
    }
    return table;
}

} // namespace

Neighbourhood NeighbourhoodOf(const CFilterClass& image, int r, int c, int nSize) {
    return Fill(r, c, nSize, image.m_nHeight, image.m_nWidth, [&image](int rAt, int cAt) {
        // Rows are stepped by m_nRowStride rather than width, and the index is computed in size_t
        // so large pictures cannot overflow int.
        return int{image.m_pCurrent[static_cast<std::size_t>(rAt) * static_cast<std::size_t>(image.m_nRowStride) +
                                    static_cast<std::size_t>(cAt)]};
    });
}

Neighbourhood NeighbourhoodOf(const vorlix::Dib& picture, int r, int c, int nSize) {
    return Fill(r, c, nSize, picture.height, picture.width,
                [&picture](int rAt, int cAt) { return vorlix::GreyLevelAt(picture, rAt, cAt); });
}

std::string TabSeparated(const Neighbourhood& table) {
    std::string text;
    // The header starts each column number with a tab, so the numbers line up above the value
    // cells of the rows below.
    for (int j = 0; j < table.nSize; ++j)
        text += "\t" + (table.ColumnInside(j) ? std::to_string(table.FirstColumn() + j) : std::string());
    text += "\n";
    for (int i = 0; i < table.nSize; ++i) {
        if (table.RowInside(i))
            text += std::to_string(table.FirstRow() + i);
        for (int j = 0; j < table.nSize; ++j) {
            text += "\t";
            // A value of -1 marks a cell outside the picture, printed as an empty cell.
            if (table.At(i, j) >= 0)
                text += std::to_string(table.At(i, j));
        }
        text += "\n";
    }
    return text;
}
