// JPEG with libjpeg-turbo's TurboJPEG: the luminance channel as it decodes it with the accurate
// integer DCT, straight into the picture. The segments up to the first scan are walked here
// first, so that the picture's size and the decoder's buffers are known before anything of them
// is allocated or the file is held in memory.
#include "platform/core/GreyRule.h"
#include "platform/core/ImageFileInternal.h"

#include <turbojpeg.h>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace vorlix::image::detail {

namespace {

// Fixed, so that every machine decodes the same bytes: the accurate integer DCT (whose SIMD
// forms give the C code's results exactly), and a progressive file of more than 500 scans refused
// as the attack it is.
constexpr int g_nJpegFlags = TJFLAG_ACCURATEDCT | TJFLAG_LIMITSCANS;
constexpr std::uint64_t g_nBytesPerCoefficientBlock = 64 * 2;
constexpr int g_nMaxComponents = 4;

// What the segments before the first scan say.
struct JpegFrame {
    int nMarker = 0;       // the SOFn marker, 0 when none was found
    int nPrecision = 0;
    std::uint32_t nWidth = 0;
    std::uint32_t nHeight = 0;
    int nComponents = 0;
    int nSampling[g_nMaxComponents][2] = {}; // horizontal, vertical
    int nIds[g_nMaxComponents] = {};
    int nScanComponents = 0; // of the first scan
    bool bJfif = false;      // an APP0 segment "JFIF"
    int nAdobeTransform = -1; // an APP14 segment "Adobe": its colour transform
};

// Whether three components hold RGB rather than YCbCr, decided as libjpeg does: a JFIF segment
// means YCbCr, an Adobe segment says so by its transform (0: RGB), else the component ids
// 'R', 'G', 'B' mean RGB.
bool IsRgb(const JpegFrame& frame) {
    if (frame.nComponents != 3 || frame.bJfif)
        return false;
    if (frame.nAdobeTransform >= 0)
        return frame.nAdobeTransform == 0;
    return frame.nIds[0] == 'R' && frame.nIds[1] == 'G' && frame.nIds[2] == 'B';
}

bool IsFrameMarker(int m) { return m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC; }

// Walks the segments from the start of image to the first scan. The decoder skips stray bytes
// between segments (with a warning), so this does too.
ReadError WalkSegments(Reading& reading, JpegFrame& frame) {
    Source& source = reading.Src();
    const std::uint64_t nSize = source.Size();
    ByteReader in(source, 2); // after FF D8
    const auto ended = [&] { return in.Failed() ? reading.FailRead() : reading.Fail(ReadError::Truncated, static_cast<std::int64_t>(nSize)); };
    for (;;) {
        int b = 0;
        do
            b = in.Get();
        while (b >= 0 && b != 0xFF);
        while (b == 0xFF)
            b = in.Get();
        if (b < 0)
            return ended();
        const int nMarker = b;
        if (nMarker == 0x00 || nMarker == 0x01 || (nMarker >= 0xD0 && nMarker <= 0xD8))
            continue; // a stuffed byte, TEM, a restart or a repeated start: no length
        const auto nAt = static_cast<std::int64_t>(in.Pos());
        if (nMarker == 0xD9)
            return reading.Fail(ReadError::Damaged, nAt, "the image ends before its first scan");
        BYTE len[2];
        if (!in.Take(len, 2))
            return ended();
        const std::uint32_t nLength = (std::uint32_t{len[0]} << 8) | len[1];
        if (nLength < 2)
            return reading.Fail(ReadError::Damaged, nAt, "segment length");
        const std::uint32_t nData = nLength - 2;
        if (nData > nSize - in.Pos())
            return reading.Fail(ReadError::Truncated, static_cast<std::int64_t>(nSize));
        // The segment's data, as far as anything here looks at it: frame and scan headers, the
        // first bytes of APP0 and APP14.
        BYTE segment[6 + 3 * 255] = {};
        const bool bRead = IsFrameMarker(nMarker) || nMarker == 0xDA || nMarker == 0xE0 || nMarker == 0xEE;
        const std::size_t nHeld = bRead ? std::min<std::size_t>(nData, sizeof segment) : 0;
        if (!in.Take(segment, nHeld) || !in.Skip(nData - nHeld))
            return ended();
        if (nMarker == 0xE0 && nData >= 14 && std::equal(segment, segment + 5, "JFIF"))
            frame.bJfif = true; // the comparison includes the terminating zero
        if (nMarker == 0xEE && nData >= 12 && std::equal(segment, segment + 5, "Adobe"))
            frame.nAdobeTransform = segment[11];
        if (IsFrameMarker(nMarker)) {
            if (frame.nMarker != 0)
                return reading.Fail(ReadError::Damaged, nAt, "two frames");
            if (nData < 6)
                return reading.Fail(ReadError::Damaged, nAt, "frame header");
            frame.nMarker = nMarker;
            frame.nPrecision = segment[0];
            frame.nHeight = (std::uint32_t{segment[1]} << 8) | segment[2];
            frame.nWidth = (std::uint32_t{segment[3]} << 8) | segment[4];
            frame.nComponents = segment[5];
            if (frame.nComponents == 0 || nData < 6u + 3u * static_cast<std::uint32_t>(frame.nComponents))
                return reading.Fail(ReadError::Damaged, nAt, "frame header");
            for (int i = 0; i < std::min(frame.nComponents, g_nMaxComponents); ++i) {
                frame.nIds[i] = segment[6 + 3 * i];
                const BYTE nFactors = segment[6 + 3 * i + 1];
                frame.nSampling[i][0] = nFactors >> 4;
                frame.nSampling[i][1] = nFactors & 0x0F;
                if (frame.nSampling[i][0] < 1 || frame.nSampling[i][0] > 4 || frame.nSampling[i][1] < 1 ||
                    frame.nSampling[i][1] > 4)
                    return reading.Fail(ReadError::Damaged, nAt, "sampling factors");
            }
        } else if (nMarker == 0xDA) {
            if (frame.nMarker == 0)
                return reading.Fail(ReadError::Damaged, nAt, "a scan before the frame");
            frame.nScanComponents = nData > 0 ? segment[0] : 0;
            return ReadError::None;
        }
    }
}

// The decoder's own memory besides the picture: the file held whole; for a progressive file or
// one whose first scan leaves out components, every component's coefficients (64 of 2 bytes per
// 8 x 8 block) until the last scan; else a few rows of blocks; a pointer per output row; for a
// file coded in RGB the colour pixels it is weighed from.
std::uint64_t DecoderBytes(const JpegFrame& frame, std::uint64_t nFileSize, bool bRgb) {
    int nMaxH = 1;
    int nMaxV = 1;
    for (int i = 0; i < frame.nComponents; ++i) {
        nMaxH = std::max(nMaxH, frame.nSampling[i][0]);
        nMaxV = std::max(nMaxV, frame.nSampling[i][1]);
    }
    const std::uint64_t nMcuColumns = (frame.nWidth + 8u * static_cast<unsigned>(nMaxH) - 1) / (8u * static_cast<unsigned>(nMaxH));
    const std::uint64_t nMcuRows = (frame.nHeight + 8u * static_cast<unsigned>(nMaxV) - 1) / (8u * static_cast<unsigned>(nMaxV));
    const bool bProgressive = frame.nMarker == 0xC2 || frame.nMarker == 0xC6 || frame.nMarker == 0xCA || frame.nMarker == 0xCE;
    const bool bWholeImage = bProgressive || frame.nScanComponents < frame.nComponents;
    std::uint64_t nBlocks = 0;
    for (int i = 0; i < frame.nComponents; ++i)
        nBlocks += nMcuColumns * static_cast<unsigned>(frame.nSampling[i][0]) *
                   (bWholeImage ? nMcuRows * static_cast<unsigned>(frame.nSampling[i][1])
                                : 2u * static_cast<unsigned>(frame.nSampling[i][1]));
    const std::uint64_t nSamplesPerRow = nMcuColumns * 8u * static_cast<unsigned>(nMaxH);
    const std::uint64_t nRowBuffers = 4u * static_cast<unsigned>(frame.nComponents) * nSamplesPerRow * 8u * static_cast<unsigned>(nMaxV);
    return g_nLibraryStateBytes + nFileSize + nBlocks * g_nBytesPerCoefficientBlock + nRowBuffers +
           sizeof(void*) * std::uint64_t{frame.nHeight} +
           (bRgb ? 3u * std::uint64_t{frame.nWidth} * frame.nHeight : 0);
}

using TurboHandle = std::unique_ptr<void, decltype(&tjDestroy)>;

} // namespace

ReadError ReadJpeg(Reading& reading, Dib& out) {
    JpegFrame frame;
    if (const ReadError e = WalkSegments(reading, frame); e != ReadError::None)
        return e;
    ReadResult& result = reading.Result();
    switch (frame.nMarker) {
    case 0xC0: case 0xC1: case 0xC2: case 0xC9: case 0xCA:
        break;
    case 0xC3: case 0xC7: case 0xCB: case 0xCF:
        return reading.Fail(ReadError::Unsupported, -1, "lossless coding");
    default:
        return reading.Fail(ReadError::Unsupported, -1, "hierarchical coding");
    }
    if (frame.nPrecision != 8)
        return reading.Fail(ReadError::Unsupported, -1, std::to_string(frame.nPrecision) + "-bit samples");
    if (frame.nHeight == 0)
        return reading.Fail(ReadError::Unsupported, -1, "height given after the first scan");
    if (frame.nComponents == 4)
        return reading.Fail(ReadError::Unsupported, -1, "CMYK colours");
    if (frame.nComponents != 1 && frame.nComponents != 3)
        return reading.Fail(ReadError::Unsupported, -1, std::to_string(frame.nComponents) + " components");

    Source& source = reading.Src();
    const std::uint64_t nFileSize = source.Size();
    const bool bRgbSeen = IsRgb(frame);
    if (const ReadError e = reading.Admit(frame.nWidth, frame.nHeight, DecoderBytes(frame, nFileSize, bRgbSeen));
        e != ReadError::None)
        return e;

    std::vector<BYTE> held;
    const BYTE* pFile = source.Memory();
    if (pFile == nullptr) {
        held.resize(static_cast<std::size_t>(nFileSize));
        if (!source.ReadAt(0, held.data(), held.size()))
            return reading.FailRead();
        pFile = held.data();
    }
    TurboHandle handle(tjInitDecompress(), tjDestroy);
    if (!handle)
        return reading.Fail(ReadError::TooLarge);
    int nWidth = 0;
    int nHeight = 0;
    int nSubsampling = 0;
    int nColourspace = 0;
    if (tjDecompressHeader3(handle.get(), pFile, static_cast<unsigned long>(nFileSize), &nWidth, &nHeight, &nSubsampling,
                            &nColourspace) != 0)
        return reading.Fail(ReadError::Damaged, -1, tjGetErrorStr2(handle.get()));
    if (static_cast<std::uint32_t>(nWidth) != frame.nWidth || static_cast<std::uint32_t>(nHeight) != frame.nHeight)
        return reading.Fail(ReadError::Damaged, -1, "frame header");
    if (nColourspace == TJCS_CMYK || nColourspace == TJCS_YCCK)
        return reading.Fail(ReadError::Unsupported, -1, "CMYK colours");
    // An RGB-coded file has no luminance channel: its colours are weighed as any other's. Should
    // the decoder see RGB where the segments did not, the limits are asked again before the colour
    // pixels are allocated.
    const bool bRgb = nColourspace == TJCS_RGB;
    if (bRgb && !bRgbSeen) {
        if (const ReadError e = reading.Admit(nWidth, nHeight, DecoderBytes(frame, nFileSize, true)); e != ReadError::None)
            return e;
    }
    result.bFromColour = frame.nComponents == 3;

    Dib dib = NewGreyPicture(nWidth, nHeight);
    std::vector<BYTE> rgb(bRgb ? 3 * static_cast<std::size_t>(nWidth) * static_cast<std::size_t>(nHeight) : 0);
    BYTE* pDest = bRgb ? rgb.data() : dib.bits.data();
    const int nPitch = bRgb ? 3 * nWidth : static_cast<int>(dib.Stride());
    if (tjDecompress2(handle.get(), pFile, static_cast<unsigned long>(nFileSize), pDest, nWidth, nPitch, nHeight,
                      bRgb ? TJPF_RGB : TJPF_GRAY, g_nJpegFlags) != 0) {
        if (tjGetErrorCode(handle.get()) != TJERR_WARNING)
            return reading.Fail(ReadError::Damaged, -1, tjGetErrorStr2(handle.get()));
        result.bRecovered = true;
    }
    if (bRgb) {
        for (std::size_t r = 0; r < static_cast<std::size_t>(nHeight); ++r) {
            const BYTE* pRgb = rgb.data() + r * 3 * static_cast<std::size_t>(nWidth);
            BYTE* pRow = dib.bits.data() + r * dib.Stride();
            for (std::size_t c = 0; c < static_cast<std::size_t>(nWidth); ++c)
                pRow[c] = grey::GreyOfRgb(pRgb[3 * c], pRgb[3 * c + 1], pRgb[3 * c + 2]);
        }
    }
    out = std::move(dib);
    return ReadError::None;
}

} // namespace vorlix::image::detail
