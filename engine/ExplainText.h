#pragma once
// Pieces of text that the Rechenweg functions share: numbers, positions, the window of a
// neighbourhood operation. Cells of a table are right-aligned (RightAligned, engine/Numbers.h).

#include "engine/FilterClass.h"
#include "engine/Numbers.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace explaintext {

// Doubles as RoundTripNumber writes them, integers in full.
inline std::string Num(double d) { return RoundTripNumber(d); }
inline std::string Num(std::int64_t n) { return std::to_string(n); }
inline std::string Num(int n) { return std::to_string(n); }

// "Zeile r, Spalte c".
inline std::string Position(int r, int c) {
    std::string text = "Zeile ";
    text += Num(r);
    text += ", Spalte ";
    text += Num(c);
    return text;
}

// "(i,j)": a position of the window, row and column from 0 at its top left.
inline std::string WindowPos(int i, int j) {
    std::string text = "(";
    text += Num(i);
    text += ",";
    text += Num(j);
    text += ")";
    return text;
}

inline BYTE Pixel(const CFilterClass& filter, int r, int c) {
    return filter.m_pCurrent[filter.RowOffset(r) + static_cast<std::size_t>(c)];
}

// Appends lines to the caller's text.
class Writer {
public:
    explicit Writer(std::string& strText) : m_str(strText) {}
    void Line(const std::string& text) {
        m_str += text;
        m_str += '\n';
    }

private:
    std::string& m_str;
};

// The nSize x nSize window around (r, c), row by row, as the neighbourhood operations read it: a
// position outside the image holds the centre's value.
struct Window {
    int nSize = 3;
    std::vector<int> values;
    std::vector<bool> outside;
    bool bAnyOutside = false;
};

inline Window ReadWindow(const CFilterClass& filter, int nSize, int r, int c) {
    Window window;
    window.nSize = nSize;
    const int R = nSize / 2;
    for (int i = 0; i < nSize; ++i)
        for (int j = 0; j < nSize; ++j) {
            const int rr = r - R + i;
            const int cc = c - R + j;
            const bool bInside = rr >= 0 && rr < filter.m_nHeight && cc >= 0 && cc < filter.m_nWidth;
            window.values.push_back(bInside ? Pixel(filter, rr, cc) : Pixel(filter, r, c));
            window.outside.push_back(!bInside);
            window.bAnyOutside = window.bAnyOutside || !bInside;
        }
    return window;
}

// "Fenster um Zeile r, Spalte c (Zeilen .. bis .., Spalten .. bis ..):", the values marked * where
// they stand in for a position outside the image, and what * means.
inline void WriteWindow(const CFilterClass& filter, const Window& window, int r, int c, Writer& out) {
    const int R = window.nSize / 2;
    out.Line("Fenster um " + Position(r, c) + " (Zeilen " + Num(r - R) + " bis " + Num(r + R) + ", Spalten " +
             Num(c - R) + " bis " + Num(c + R) + "):");
    for (int i = 0; i < window.nSize; ++i) {
        std::string row = "  ";
        for (int j = 0; j < window.nSize; ++j) {
            const std::size_t k = static_cast<std::size_t>(i * window.nSize + j);
            row += RightAligned(Num(window.values[k]) + (window.outside[k] ? "*" : " "), 6);
        }
        out.Line(row);
    }
    if (window.bAnyOutside)
        out.Line("  * liegt außerhalb des Bildes: dort zählt der Wert des Mittelpunkts (" +
                 Num(static_cast<int>(Pixel(filter, r, c))) + ").");
}

} // namespace explaintext
