#pragma once
// The working image: the engine's own copy of the pixels on screen, in three byte planes of a
// fixed row stride, and every operation on them. Pure C++: the only platform things it uses are
// the BITMAP record it is built from and the message box through which labelling reports.

#include "platform/core/Types.h"

#include <memory>

// Bytes per row of every plane, whatever the image's width: pixel (r, c) is byte r * 1200 + c.
inline constexpr int g_nRowStride = 1200;
// The widest image a working image can hold.
inline constexpr int g_nMaxWidth = g_nRowStride;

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

class CFilterClass {
public:
    // Builds the planes from nRows rows of exactly nColumns bytes (no padding). Reads
    // bmWidthBytes, bmPlanes and bmBitsPixel of the description; pixels are taken over only when
    // bmBitsPixel is 8. nColumns must not exceed g_nMaxWidth.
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

    // Point operations: change the current plane in place, no Commit().
    void Binarize(int nThreshold);
    void Invert();
    void FindGrayRange(double& dMin, double& dMax) const;
    void StretchGray();
    void ApplyGainOffset(double dGain, int nOffset);
    // The settings dialog's brightness and contrast: brightness position -127..128 is the offset,
    // contrast position 1..256 gives the gain 127 / (255 - c).
    void ApplyBrightnessContrast(int nBrightnessPos, int nContrastPos);

    // 3x3 convolution: weighted sum at (r, c) with the border rule and the multiplier rule.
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

    // Binary morphology with the 3x3 square.
    void Dilate();
    void Erode();

    // Connected-component labelling.
    void LabelComponents();
    void ReplaceLabel(int nFrom, int nTo);
    void LabelsToGray();

    // Opens a window with the pixel values as numbers. Defined with the shell, which has windows.
    void ShowMatrix();

    int m_nWidthBytes = 0;
    WORD m_nPlanes = 0;
    WORD m_nBitsPixel = 0;
    int m_nWidth = 0;
    int m_nHeight = 0;
    double m_dFactor = 0.0;
    BYTE* m_pCurrent = nullptr;
    BYTE* m_pResult = nullptr;
    BYTE* m_pMark = nullptr;

private:
    std::unique_ptr<BYTE[]> m_current;
    std::unique_ptr<BYTE[]> m_result;
    std::unique_ptr<BYTE[]> m_mark;
};

// The one current working image, null when none is loaded.
extern CFilterClass* g_pFilter;

// Gain of a contrast position of the settings dialog: 127 / (255 - c), in double.
double ContrastGain(int nContrastPos);
