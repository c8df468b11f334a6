#pragma once
// The working image: the engine's own copy of the pixels on screen, in three byte planes, and
// every operation on them. Pure C++: the only platform things it uses are the BITMAP record it
// is built from and the message box through which labelling and the measurements report.

#include "engine/CustomKernel.h"
#include "engine/HitMissElement.h"
#include "platform/core/PlaneLayout.h"
#include "platform/core/Types.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Bytes per row of every plane of an image up to g_nMaxWidth pixels wide: pixel (r, c) is byte
// r * 1200 + c. Wider images have rows of vorlix::RowStrideFor(width) bytes (m_nRowStride).
inline constexpr int g_nRowStride = static_cast<int>(vorlix::g_nNarrowRowStride);
// The widest image whose planes keep rows of g_nRowStride bytes.
inline constexpr int g_nMaxWidth = g_nRowStride;
// Rows of scaled values (p * f) that the filters keep in m_rowScaled, each m_nRowStride + 4 long.
inline constexpr int g_nScaledRows = 16;

// Window offsets of the 3x3 operations: position (i, j) of pixel (r, c) is
// (r + g_nOffset[i], c + g_nOffset[j]).
extern const int g_nOffset[3];

// Structuring elements of the morphology, indexed [row][column], and the element over the pixel.
extern const double g_dErosionSE[3][3];
extern const double g_dDilationSE[3][3];
struct SEOrigin {
    int nRow;
    int nCol;
};
extern SEOrigin g_ptSEOrigin;

// The highest order p or q of the central moments that the commands ask for.
inline constexpr int g_nMaxMomentOrder = 9;

// Segments and holes of the foreground; the Euler number is their difference.
struct EulerCount {
    std::int64_t nSegments = 0;
    std::int64_t nHoles = 0;
    std::int64_t Euler() const { return nSegments - nHoles; }
    friend bool operator==(const EulerCount&, const EulerCount&) = default;
};

// m_pq = sum of r^p * c^q over the foreground pixels (r, c), for p + q <= 1.
struct RawMoments {
    std::int64_t m00 = 0;
    std::int64_t m10 = 0;
    std::int64_t m01 = 0;
    friend bool operator==(const RawMoments&, const RawMoments&) = default;
};

struct CentroidPos {
    double dRow = 0.0;
    double dCol = 0.0;
};

// Part of one row of one segment: the columns nStart up to nEnd (not included).
struct SegmentRun {
    int nStart;
    int nEnd;
    int nSegment;
    friend bool operator==(const SegmentRun&, const SegmentRun&) = default;
};

// The number of pixels at each of the 256 grey levels.
using GrayCounts = std::array<std::int64_t, 256>;

// Otsu's threshold of a histogram: the t in 1..255 whose split into the levels below t and the
// levels at or above t (Binarize's classes) has the largest between-class variance
// w0 * w1 * (m0 - m1)^2, with w the pixel counts and m the mean levels of the classes; of equal
// ones the smallest t. Exact: the variances are compared as fractions of integers. None when
// fewer than two levels occur (every split then has the variance 0). At most 2^33 - 1 pixels.
std::optional<int> OtsuThreshold(const GrayCounts& counts);
// The equalisation's map: level g goes to (510 * cdf(g) + N) div (2 * N), cdf(g) the number of
// pixels at or below g, N all of them; that is 255 * cdf(g) / N rounded, halves up. Exact
// integers. With no pixels every level maps to itself.
std::array<BYTE, 256> EqualizationTable(const GrayCounts& counts);

// "Es wurden insgesamt N Segmente entdeckt" ("1 Segment" for one).
std::string SegmentCountText(int nSegments);
struct LabelScratch;

class CFilterClass {
public:
    // Builds the planes from nRows rows of exactly nColumns bytes (no padding), each plane row
    // vorlix::RowStrideFor(nColumns) bytes long. Reads bmWidthBytes, bmPlanes and bmBitsPixel of
    // the description; pixels are taken over only when bmBitsPixel is 8.
    CFilterClass(int nRows, int nColumns, const BYTE* pPixels, const BITMAP* pDescription);
    virtual ~CFilterClass();
    CFilterClass(const CFilterClass&) = delete;
    CFilterClass& operator=(const CFilterClass&) = delete;

    // Copies the current plane into the result plane.
    void PrepareResult();
    // Copies the result plane into the current plane and clears the mark plane.
    void Commit();
    // Writes the current plane as packed rows (nRows * nColumns bytes) when the image has 8 bits
    // per pixel; writes nothing otherwise.
    void CopyOut(BYTE* pDst) const;

    // Point operations: each reads and writes the current plane in place, leaves the result and
    // mark planes alone, and does not commit.

    // p < nThreshold gives 0, anything else 255.
    void Binarize(int nThreshold);
    // p becomes 255 - p.
    void Invert();
    // Smallest and largest grey level from 1 to 254; 255.0 and 0.0 when there is none.
    void FindGrayRange(double& dMin, double& dMax) const;
    // Maps [min, max] of FindGrayRange linearly onto 0..255 in double precision, limited to
    // 0..255 and truncated. One level m only: above m gives 255, the rest 0. No level from 1 to
    // 254: the factor is -1, so the image is inverted.
    void StretchGray();
    // p becomes trunc(dGain * p) + nOffset, limited to 0..255. A non-finite product counts as
    // +-infinity (a NaN one, 0 * inf, as 0), so every gain leaves the pixels in range.
    void ApplyGainOffset(double dGain, int nOffset);
    // The settings dialog's brightness and contrast: brightness position -127..128 is the offset,
    // contrast position 1..256 gives the gain ContrastGain(c). Position 255 has no finite gain:
    // every pixel above 0 becomes 255, a pixel of 0 becomes the offset limited to 0..255.
    void ApplyBrightnessContrast(int nBrightnessPos, int nContrastPos);
    // Histogram equalisation: every pixel through EqualizationTable(GrayHistogram()), so the
    // highest level present becomes 255.
    void EqualizeHistogram();
    // Binarize(t) with t = OtsuThreshold(), which it returns; without a threshold (one level or
    // none) the pixels stay as they are.
    std::optional<int> BinarizeOtsu();

    // The number of pixels of each grey level in the current plane.
    GrayCounts GrayHistogram() const;
    // OtsuThreshold(GrayHistogram()).
    std::optional<int> OtsuThreshold() const;

    // 3x3 convolution. Reads the current plane, writes every pixel of the result plane, commits.
    // The multiplier is m_dFactor when it is above 0 (NaN is not), else the kernel's default.
    // A window position outside the image contributes the centre pixel. The sum is
    // s = s + ((p * w) * f) in double, positions in row-major order; the clamp rule limits s to
    // 0..255, the magnitude rule gives min(255, |s|); both truncate toward zero. Infinite sums
    // give 255 (-inf under the clamp rule 0), a NaN sum gives 0.
    //
    // KernelSum is the plain definition at one pixel, kept as the reference; the filters get the
    // same bits from a faster path.
    double KernelSum(int r, int c, const double* pWeights, double dDefaultFactor) const;
    void LowPassMean();
    void HighPassLaplace();
    void EdgeNorth();
    void EdgeNorthEast();
    void EdgeEast();
    void EdgeSouthEast();
    void SobelVertical();
    void SobelHorizontal();
    void VerticalEdges();
    void HorizontalEdges();

    // The ten filters' arithmetic with weights of one's own. Reads current, writes every pixel of
    // the result plane, commits. On the kernel.nSize x kernel.nSize window a position outside
    // the image contributes the centre pixel; s = s + ((p * w) * f) in double, positions in
    // row-major order, with f = kernel.dFactor whatever its sign (no default stands in); then
    // the filters' output rule, clamp or magnitude as kernel.bMagnitude says, truncated toward
    // zero (NaN 0, +inf 255, -inf 0 or under the magnitude rule 255).
    void ApplyKernel(const CustomKernel& kernel);

    // Median filter. Reads current, writes every pixel of the result plane, commits. A pixel
    // becomes the median of its nSize x nSize window (nSize 3 or 5): the 5th or the 13th of its
    // values in ascending order. A position outside the image holds the centre pixel's value,
    // as in the filters.
    void Median(int nSize);

    // Binary morphology with the 3x3 square; both read the current plane, write only 0 and 255
    // into the result plane and commit.
    // A pixel becomes 255 when a pixel of its window inside the image is non-zero (the origin
    // element of g_dDilationSE equals min(p, 1)); otherwise it keeps its value, which is then 0.
    void Dilate();
    // A pixel becomes 255 when all eight neighbours lie inside the image and each, binarised at
    // 127, equals its element of g_dErosionSE; the pixel's own value plays no part. Else 0.
    void Erode();

    // Reads current, writes result, commits. Segments are 4-connected non-zero pixels in rows >= 1
    // and columns >= 1 (neighbours in row 0 or column 0 count as background); row 0 and column 0
    // stay 0. Provisional labels come from a raster pass (left label wins), touching labels are
    // merged by rewriting one value into the other, pass after pass until nothing merges; label
    // p is shown as trunc(127.0 / p + 128.0). With more than 255 provisional labels the segments
    // are numbered 1..K in raster order of their first pixel instead. Reports the count through
    // AfxMessageBox before committing.
    void LabelComponents();
    // The same labelling without the box: returns the count of segments.
    int LabelAndCount();
    // Every result-plane byte equal to nFrom becomes the low 8 bits of nTo.
    void ReplaceLabel(int nFrom, int nTo);
    // Every non-zero result-plane byte p becomes trunc(127.0 / p + 128.0).
    void LabelsToGray();

    // Segment numbers of the last LabelComponents: its segments numbered 1..K in raster order
    // of their first pixel (the topmost row first, in it the leftmost pixel). They are kept,
    // as the labelling's runs, until a member writes the current plane; every one does that
    // drops them (Commit included), whether or not a byte changes. Code that writes m_pCurrent
    // itself must call DropSegments().
    bool HasSegments() const;
    // K; 0 without segments.
    int SegmentCount() const;
    // The number of the segment at (r, c), inside the image; 0 for background, row 0, column 0,
    // and for every pixel when there are no segments.
    int SegmentAt(int r, int c) const;
    // The label l the segment at (r, c) ended with, whose grey level the labelling painted there:
    // trunc(127.0 / l + 128.0), l at most 255 (its number K beyond 255 provisional labels). 0 where
    // SegmentAt is 0.
    int LabelAt(int r, int c) const;
    // The segments' pixels in row r as maximal runs, left to right, into runs (emptied first): a
    // pixel of a run has its segment, every other pixel of the row 0. No runs without segments.
    // For whole-picture work, which SegmentAt would make a search per pixel.
    void GetSegmentRuns(int r, std::vector<SegmentRun>& runs) const;
    void DropSegments();

    // Shape operations. Foreground is a non-zero pixel, and a position outside the image is
    // background. Each reads current, writes only 0 and 255 into the result plane and commits.

    // A pixel becomes 255 when every cell of the element holds at it (Foreground: non-zero,
    // Background: 0 or outside, Any: anything), else 0.
    void HitOrMiss(const HitMissElement& element);
    // Zhang and Suen's thinning: passes of two sub-iterations, each deciding all its pixels on the
    // image as it was when the sub-iteration began, until a pass deletes nothing. Foreground that
    // survives becomes 255. Returns the number of passes, the last one included. As the method
    // has it, a 2 x 2 square vanishes and a pixel on the image edge can be deleted.
    int Skeletonize();
    // Thickening as the dual of thinning: the complement of the skeleton of the complement, with
    // the outside as background of that complement. A pixel is 0 when it is in that skeleton,
    // else 255. Returns the passes of the thinning.
    int Thicken();
    // A foreground pixel with at least one of its four neighbours background or outside becomes
    // 255; every other pixel 0.
    void InnerBoundary();

    // Measurements of the foreground (non-zero pixels); they read the current plane and change
    // no pixel. r is the row and c the column of a pixel, both from 0 at the top left. The ...Text
    // members return a result's text, the Show members show it through AfxMessageBox.

    // Segments and holes of one picture, the picture as LabelComponents sees it (a pixel of row 0
    // or column 0 counts as background): segments are its 4-connected non-zero pixels, holes the
    // 8-connected components of its background that touch no edge of the image.
    EulerCount EulerNumber() const;
    // "Die Eulerzahl ist E (S Segmente, L Löcher)".
    void ShowEulerNumber() const;
    std::string EulerNumberText() const;

    // m00 (the area), m10 (sum of the rows) and m01 (sum of the columns), exact.
    RawMoments Moments() const;
    // "Fläche (Moment 0-ter Ordnung): m00 = N Pixel".
    void ShowArea() const;
    std::string AreaText() const;
    // "Moment 1. Ordnung über die Zeilen: m10 = Summe der Zeilenindizes = N".
    void ShowRowMoment() const;
    std::string RowMomentText() const;
    // "Moment 1. Ordnung über die Spalten: m01 = Summe der Spaltenindizes = N".
    void ShowColumnMoment() const;
    std::string ColumnMomentText() const;

    // Doubles below: "Kein Vordergrund (alle Pixel sind 0)" is shown, and nothing is returned,
    // when there is no foreground. The texts show them as "%.15g" with a decimal point whatever
    // the locale.

    // (m10 / m00, m01 / m00) in double.
    std::optional<CentroidPos> Centroid() const;
    // "Objektschwerpunkt: Zeile R, Spalte C".
    void ShowCentroid() const;
    std::string CentroidText() const;
    // mu_pq = sum of (r - R)^p * (c - C)^q over the foreground in raster order, with (R, C) the
    // centroid; a power x^n is 1.0 * x * x ... (n factors, left to right). p, q 0..9.
    std::optional<double> CentralMoment(int p, int q) const;
    // "Zentriertes Moment mu(p,q) = X".
    void ShowCentralMoment(int p, int q) const;
    std::string CentralMomentText(int p, int q) const;
    // eta_pq = mu_pq / m00^(1 + (p + q) / 2), the power as m00 multiplied 1 + (p + q) / 2 times
    // (integer division) onto 1.0 and then, for odd p + q, by sqrt(m00). p, q 0..9.
    std::optional<double> NormalizedCentralMoment(int p, int q) const;
    // "Normiertes zentriertes Moment eta(p,q) = X".
    void ShowNormalizedCentralMoment(int p, int q) const;
    std::string NormalizedCentralMomentText(int p, int q) const;

    // Opens a window with the pixel values as numbers. Defined with the shell, which has windows.
    void ShowMatrix();

    int m_nWidthBytes = 0;
    WORD m_nPlanes = 0;
    WORD m_nBitsPixel = 0;
    int m_nWidth = 0;
    int m_nHeight = 0;
    // Bytes per row of each plane, vorlix::RowStrideFor(m_nWidth): pixel (r, c) of a plane is
    // byte r * m_nRowStride + c.
    int m_nRowStride = g_nRowStride;
    // Where row r starts in each plane: r * m_nRowStride.
    std::size_t RowOffset(int r) const {
        return static_cast<std::size_t>(r) * static_cast<std::size_t>(m_nRowStride);
    }
    // Rewrites the current plane through a table of 256 values: where a point operation that is
    // no member ends.
    void MapCurrent(const BYTE* pTable);

    double m_dFactor = 0.0;
    BYTE* m_pCurrent = nullptr;
    BYTE* m_pResult = nullptr;
    BYTE* m_pMark = nullptr;

private:
    // The labelling; with bShowCount it shows the count through AfxMessageBox before committing.
    int Label(bool bShowCount);
    // Rewrites the result plane through a table of 256 values.
    void MapResult(const BYTE* pTable);
    // Sets row r of the mark plane to 0, as Commit() does.
    void ClearMarkRow(int r);
    // Whether the mark plane is 0 in every image pixel, as it is between operations: the fast
    // paths of the filters and the morphology rely on it instead of clearing it (checked by
    // assertions in debug builds).
    bool MarksClear() const;
    // The index (into the labelling's run labels) of the run over (r, c), or -1 for a pixel of no
    // segment.
    std::ptrdiff_t SegmentRunAt(int r, int c) const;
    // The filter body shared by the ten filters; nKernel indexes the kernel table.
    void Convolve(int nKernel);

    std::unique_ptr<BYTE[]> m_current;
    std::unique_ptr<BYTE[]> m_result;
    std::unique_ptr<BYTE[]> m_mark;
    // Row buffers of the neighbourhood operations, allocated with the planes: a few rows of
    // m_nRowStride + 4 entries each.
    std::unique_ptr<double[]> m_rowScaled;
    std::unique_ptr<BYTE[]> m_rowMask;
    // The labelling's working memory; it grows on first use and is kept for the next call.
    std::unique_ptr<LabelScratch> m_scratch;
};

// The one current working image, null when none is loaded.
extern CFilterClass* g_pFilter;

// Gain of a contrast position of the settings dialog: 127 / (255 - c), in double.
double ContrastGain(int nContrastPos);
