// Binary moments of the foreground.
//
// Foreground is a non-zero pixel of the current plane, in every row and column (row 0 and column
// 0 included); r and c count from 0 at the top left. Nothing is written. Integers are exact;
// doubles are summed in raster order and shown as "%.15g" with a decimal point.
//
// m00, m10 and m01 are integer sums, counted on the packed rows: a word's pixels by popcount, the
// sum of their columns bit by bit of the column number. The central moments add one double per
// foreground pixel in raster order, as the definition has it; (r - R)^p is the same for a whole
// row and (c - C)^q for a whole column, so both are computed once, with the same operations the
// definition does per pixel, and give the same bits.

#include "engine/BitRows.h"
#include "engine/FilterClass.h"
#include "engine/Numbers.h"
#include "engine/RowLoops.h"

#include "platform/core/MessageBox.h"

#include <bit>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using Word = std::uint64_t;

constexpr const char* kNoForeground = "Kein Vordergrund (alle Pixel sind 0)";

// x^n as 1.0 * x * x ..., left to right.
double Power(double x, int n) {
    double v = 1.0;
    for (int i = 0; i < n; ++i)
        v *= x;
    return v;
}

// The packed rows of the current plane, one after the other, into the same buffer.
class PackedRows {
public:
    explicit PackedRows(const CFilterClass& filter)
        : m_filter(filter), m_nWords(WordsPerRow(filter.m_nWidth)),
          m_words(static_cast<std::size_t>(m_nWords)) {}

    const Word* Row(int r) {
        PackRow(m_filter.m_pCurrent + m_filter.RowOffset(r), m_filter.m_nWidth, false,
                m_words.data());
        return m_words.data();
    }
    int Words() const { return m_nWords; }

private:
    const CFilterClass& m_filter;
    int m_nWords;
    std::vector<Word> m_words;
};

[[maybe_unused]] bool ValidOrder(int n) {
    return n >= 0 && n <= g_nMaxMomentOrder;
}

// Pixels of a packed row, and the sum of their columns. Bit j of word k is column 64 * k + j;
// kColumnBit[b] holds the bits whose j has bit b set. (With AVX2 comes the popcount
// instruction.)
[[gnu::always_inline]] inline void RowSumsBody(const Word* pWords, int nWords, std::int64_t& nCount,
                                               std::int64_t& nColumns) {
    static constexpr Word kColumnBit[6] = {0xAAAAAAAAAAAAAAAAull, 0xCCCCCCCCCCCCCCCCull,
                                           0xF0F0F0F0F0F0F0F0ull, 0xFF00FF00FF00FF00ull,
                                           0xFFFF0000FFFF0000ull, 0xFFFFFFFF00000000ull};
    nCount = 0;
    nColumns = 0;
    for (int k = 0; k < nWords; ++k) {
        const Word w = pWords[k];
        const int nHere = std::popcount(w);
        nCount += nHere;
        nColumns += static_cast<std::int64_t>(k) * 64 * nHere;
        for (int b = 0; b < 6; ++b)
            nColumns += static_cast<std::int64_t>(std::popcount(w & kColumnBit[b])) << b;
    }
}

VORLIX_TWIN(void, RowSums, (const Word* pWords, int nWords, std::int64_t& nCount, std::int64_t& nColumns),
            (pWords, nWords, nCount, nColumns))

std::optional<CentroidPos> CentroidOf(const RawMoments& m) {
    if (m.m00 == 0)
        return std::nullopt;
    // Integers below 2^53, so exact as doubles.
    const double dArea = static_cast<double>(m.m00);
    return CentroidPos{static_cast<double>(m.m10) / dArea, static_cast<double>(m.m01) / dArea};
}

// mu_pq about the centroid.
double CentralSum(const CFilterClass& filter, const CentroidPos& centroid, int p, int q) {
    std::vector<double> columnFactor(static_cast<std::size_t>(filter.m_nWidth));
    for (int c = 0; c < filter.m_nWidth; ++c)
        columnFactor[static_cast<std::size_t>(c)] =
            Power(static_cast<double>(c) - centroid.dCol, q);

    double dSum = 0.0;
    PackedRows rows(filter);
    for (int r = 0; r < filter.m_nHeight; ++r) {
        const double dRowFactor = Power(static_cast<double>(r) - centroid.dRow, p);
        const Word* pWords = rows.Row(r);
        for (int k = 0; k < rows.Words(); ++k)
            for (Word w = pWords[k]; w != 0; w &= w - 1)
                dSum += dRowFactor *
                        columnFactor[static_cast<std::size_t>(k * 64 + std::countr_zero(w))];
    }
    return dSum;
}

} // namespace

RawMoments CFilterClass::Moments() const {
    RawMoments moments;
    PackedRows rows(*this);
    for (int r = 0; r < m_nHeight; ++r) {
        std::int64_t nCount = 0;
        std::int64_t nColumns = 0;
        RowSums(rows.Row(r), rows.Words(), nCount, nColumns);
        moments.m00 += nCount;
        moments.m10 += nCount * r;
        moments.m01 += nColumns;
    }
    return moments;
}

std::optional<CentroidPos> CFilterClass::Centroid() const {
    return CentroidOf(Moments());
}

std::optional<double> CFilterClass::CentralMoment(int p, int q) const {
    assert(ValidOrder(p) && ValidOrder(q));
    const std::optional<CentroidPos> centroid = Centroid();
    if (!centroid)
        return std::nullopt;
    return CentralSum(*this, *centroid, p, q);
}

std::optional<double> CFilterClass::NormalizedCentralMoment(int p, int q) const {
    assert(ValidOrder(p) && ValidOrder(q));
    const RawMoments m = Moments();
    const std::optional<CentroidPos> centroid = CentroidOf(m);
    if (!centroid)
        return std::nullopt;
    const double dMu = CentralSum(*this, *centroid, p, q);
    const double dArea = static_cast<double>(m.m00);
    double dScale = Power(dArea, 1 + (p + q) / 2);
    if ((p + q) % 2 != 0)
        dScale *= std::sqrt(dArea);
    return dMu / dScale;
}

std::string CFilterClass::AreaText() const {
    return "Fläche (Moment 0-ter Ordnung): m00 = " + std::to_string(Moments().m00) + " Pixel";
}

std::string CFilterClass::RowMomentText() const {
    return "Moment 1. Ordnung über die Zeilen: m10 = Summe der Zeilenindizes = " + std::to_string(Moments().m10);
}

std::string CFilterClass::ColumnMomentText() const {
    return "Moment 1. Ordnung über die Spalten: m01 = Summe der Spaltenindizes = " + std::to_string(Moments().m01);
}

std::string CFilterClass::CentroidText() const {
    const std::optional<CentroidPos> centroid = Centroid();
    return centroid ? "Objektschwerpunkt: Zeile " + FifteenDigitNumber(centroid->dRow) + ", Spalte " + FifteenDigitNumber(centroid->dCol)
                    : std::string(kNoForeground);
}

std::string CFilterClass::CentralMomentText(int p, int q) const {
    const std::optional<double> mu = CentralMoment(p, q);
    return mu ? "Zentriertes Moment mu(" + std::to_string(p) + "," + std::to_string(q) + ") = " + FifteenDigitNumber(*mu)
              : std::string(kNoForeground);
}

std::string CFilterClass::NormalizedCentralMomentText(int p, int q) const {
    const std::optional<double> eta = NormalizedCentralMoment(p, q);
    return eta ? "Normiertes zentriertes Moment eta(" + std::to_string(p) + "," + std::to_string(q) + ") = " +
                     FifteenDigitNumber(*eta)
               : std::string(kNoForeground);
}

void CFilterClass::ShowArea() const { AfxMessageBox(AreaText(), MB_OK | MB_ICONINFORMATION); }

void CFilterClass::ShowRowMoment() const { AfxMessageBox(RowMomentText(), MB_OK | MB_ICONINFORMATION); }

void CFilterClass::ShowColumnMoment() const { AfxMessageBox(ColumnMomentText(), MB_OK | MB_ICONINFORMATION); }

void CFilterClass::ShowCentroid() const { AfxMessageBox(CentroidText(), MB_OK | MB_ICONINFORMATION); }

void CFilterClass::ShowCentralMoment(int p, int q) const {
    AfxMessageBox(CentralMomentText(p, q), MB_OK | MB_ICONINFORMATION);
}

void CFilterClass::ShowNormalizedCentralMoment(int p, int q) const {
    AfxMessageBox(NormalizedCentralMomentText(p, q), MB_OK | MB_ICONINFORMATION);
}
