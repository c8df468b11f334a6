// JPEG with libjpeg-turbo's libjpeg interface: the luminance channel as it decodes it with the
// accurate integer DCT, a row at a time straight into the picture. The segments up to the first
// scan are walked here first, so that the picture's size and the decoder's buffers are known
// before anything of them is allocated or the file is held in memory. The decoder steps over
// damage (and fills what is missing with grey 128); where the data ends before the last row, the
// result says how many rows came from the file.
#include "platform/core/GreyRule.h"
#include "platform/core/ImageFileInternal.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <memory>
#include <utility>
#include <vector>

#include <jpeglib.h>
#include <jerror.h>

namespace vorlix::image::detail {

namespace {

// A progressive file of more than this many scans is refused as the attack it is.
constexpr int g_nJpegMaxScans = 500;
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

// libjpeg's error manager and what the read learns from its messages. Errors jump back to the
// decoding step (DecodeHeader, DecodeRows), which holds nothing that needs destroying.
struct JpegErrors {
    jpeg_error_mgr mgr; // first, so that libjpeg's pointer to it is a pointer to this
    std::jmp_buf jump;
    char szMessage[JMSG_LENGTH_MAX] = {};
    bool bOutOfMemory = false;
    bool bWarned = false;
    // The rows that were complete when the data ran out, -1 while it has not.
    int nRowsInFile = -1;
};

// The whole file in memory; past its end an end-of-image marker, as libjpeg's own sources give.
struct JpegSource {
    jpeg_source_mgr mgr; // first, as above
    const BYTE* pData = nullptr;
    std::size_t nSize = 0;
    bool bRanOut = false;
};

const JOCTET g_endOfImage[2] = {0xFF, JPEG_EOI};

// The image rows of the iMCU rows the decoder has completed in the scan it is reading: in a file
// of one scan the rows whose data was read; in one of several, the rows this scan reached (those
// below have only the earlier scans').
int RowsDone(j_decompress_ptr cinfo) {
    const std::uint64_t nRows =
        std::uint64_t{cinfo->input_iMCU_row} * static_cast<unsigned>(cinfo->max_v_samp_factor) * DCTSIZE;
    return static_cast<int>(std::min<std::uint64_t>(nRows, cinfo->image_height));
}

void JpegErrorExit(j_common_ptr cinfo) {
    auto* pErrors = reinterpret_cast<JpegErrors*>(cinfo->err);
    pErrors->bOutOfMemory = cinfo->err->msg_code == JERR_OUT_OF_MEMORY;
    (*cinfo->err->format_message)(cinfo, pErrors->szMessage);
    std::longjmp(pErrors->jump, 1);
}

// Nothing is printed. A Huffman decoder that needs bits where the data has ended (the end-of-image
// marker, the file's own or the one given past its end) says so once: the rows done by then are
// the rows in the file. An arithmetic decoder may legitimately meet a marker and does not say so:
// there the source running out tells (JpegFillInput).
void JpegEmitMessage(j_common_ptr cinfo, int nLevel) {
    if (nLevel >= 0)
        return;
    auto* pErrors = reinterpret_cast<JpegErrors*>(cinfo->err);
    pErrors->bWarned = true;
    auto* dinfo = reinterpret_cast<j_decompress_ptr>(cinfo);
    if (cinfo->err->msg_code == JWRN_HIT_MARKER && dinfo->unread_marker == JPEG_EOI && pErrors->nRowsInFile < 0)
        pErrors->nRowsInFile = RowsDone(dinfo);
}

void JpegInitSource(j_decompress_ptr) {}
void JpegTermSource(j_decompress_ptr) {}

boolean JpegFillInput(j_decompress_ptr cinfo) {
    auto* pSource = reinterpret_cast<JpegSource*>(cinfo->src);
    pSource->bRanOut = true;
    auto* pErrors = reinterpret_cast<JpegErrors*>(cinfo->err);
    if (cinfo->arith_code && pErrors->nRowsInFile < 0)
        pErrors->nRowsInFile = RowsDone(cinfo);
    cinfo->src->next_input_byte = g_endOfImage;
    cinfo->src->bytes_in_buffer = sizeof g_endOfImage;
    return TRUE;
}

void JpegSkipInput(j_decompress_ptr cinfo, long nBytes) {
    if (nBytes <= 0)
        return;
    auto n = static_cast<std::size_t>(nBytes);
    while (n > cinfo->src->bytes_in_buffer) {
        n -= cinfo->src->bytes_in_buffer;
        JpegFillInput(cinfo);
    }
    cinfo->src->next_input_byte += n;
    cinfo->src->bytes_in_buffer -= n;
}

void JpegScanLimit(j_common_ptr cinfo) {
    auto* dinfo = reinterpret_cast<j_decompress_ptr>(cinfo);
    if (dinfo->input_scan_number > g_nJpegMaxScans) {
        auto* pErrors = reinterpret_cast<JpegErrors*>(cinfo->err);
        std::snprintf(pErrors->szMessage, sizeof pErrors->szMessage, "more than %d scans", g_nJpegMaxScans);
        std::longjmp(pErrors->jump, 1);
    }
}

// One decompression: the library's state and the managers it points at, destroyed on every path.
struct JpegDecoder {
    jpeg_decompress_struct cinfo{};
    JpegErrors errors;
    JpegSource source;
    jpeg_progress_mgr progress{};

    JpegDecoder(const BYTE* pData, std::size_t nSize) {
        cinfo.err = jpeg_std_error(&errors.mgr);
        errors.mgr.error_exit = JpegErrorExit;
        errors.mgr.emit_message = JpegEmitMessage;
        source.pData = pData;
        source.nSize = nSize;
        source.mgr.init_source = JpegInitSource;
        source.mgr.fill_input_buffer = JpegFillInput;
        source.mgr.skip_input_data = JpegSkipInput;
        source.mgr.resync_to_restart = jpeg_resync_to_restart;
        source.mgr.term_source = JpegTermSource;
        source.mgr.next_input_byte = pData;
        source.mgr.bytes_in_buffer = nSize;
        progress.progress_monitor = JpegScanLimit;
    }
    JpegDecoder(const JpegDecoder&) = delete;
    JpegDecoder& operator=(const JpegDecoder&) = delete;
    ~JpegDecoder() { jpeg_destroy_decompress(&cinfo); }

    // Each returns false after an error (errors.szMessage says which). They hold no object with a
    // destructor, so the library's jump back into them skips nothing.
    bool DecodeHeader() {
        if (setjmp(errors.jump) != 0)
            return false;
        jpeg_create_decompress(&cinfo);
        cinfo.src = &source.mgr;
        cinfo.progress = &progress;
        jpeg_read_header(&cinfo, TRUE);
        return true;
    }

    // Fixed, so that every machine decodes the same bytes: the accurate integer DCT (whose SIMD
    // forms give the C code's results exactly), libjpeg's own upsampling. The picture's rows are
    // decoded straight into its scan lines; an RGB file's into pRgb, a row at a time, and weighed.
    bool DecodeRows(Dib& dib, BYTE* pRgb) {
        if (setjmp(errors.jump) != 0)
            return false;
        cinfo.out_color_space = pRgb != nullptr ? JCS_RGB : JCS_GRAYSCALE;
        cinfo.dct_method = JDCT_ISLOW;
        jpeg_start_decompress(&cinfo);
        while (cinfo.output_scanline < cinfo.output_height) {
            BYTE* pRow = dib.bits.data() + std::size_t{cinfo.output_scanline} * dib.Stride();
            JSAMPROW row = pRgb != nullptr ? pRgb : pRow;
            jpeg_read_scanlines(&cinfo, &row, 1);
            if (pRgb != nullptr)
                for (std::size_t c = 0; c < static_cast<std::size_t>(dib.width); ++c)
                    pRow[c] = grey::GreyOfRgb(pRgb[3 * c], pRgb[3 * c + 1], pRgb[3 * c + 2]);
        }
        jpeg_finish_decompress(&cinfo);
        return true;
    }
};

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
    auto pDecoder = std::make_unique<JpegDecoder>(pFile, static_cast<std::size_t>(nFileSize));
    JpegDecoder& decoder = *pDecoder;
    const auto failed = [&] {
        if (decoder.errors.bOutOfMemory)
            return reading.Fail(ReadError::TooLarge);
        return reading.Fail(ReadError::Damaged, -1, decoder.errors.szMessage);
    };
    if (!decoder.DecodeHeader())
        return failed();
    const jpeg_decompress_struct& cinfo = decoder.cinfo;
    if (cinfo.image_width != frame.nWidth || cinfo.image_height != frame.nHeight)
        return reading.Fail(ReadError::Damaged, -1, "frame header");
    if (cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK)
        return reading.Fail(ReadError::Unsupported, -1, "CMYK colours");
    // An RGB-coded file has no luminance channel: its colours are weighed as any other's. Should
    // the decoder see RGB where the segments did not, the limits are asked again before the colour
    // pixels are allocated.
    const bool bRgb = cinfo.jpeg_color_space == JCS_RGB;
    const auto nWidth = static_cast<std::int32_t>(frame.nWidth);
    const auto nHeight = static_cast<std::int32_t>(frame.nHeight);
    if (bRgb && !bRgbSeen) {
        if (const ReadError e = reading.Admit(nWidth, nHeight, DecoderBytes(frame, nFileSize, true)); e != ReadError::None)
            return e;
    }
    result.bFromColour = frame.nComponents == 3;

    Dib dib = NewGreyPicture(nWidth, nHeight);
    std::vector<BYTE> rgb(bRgb ? 3 * static_cast<std::size_t>(nWidth) : 0);
    if (!decoder.DecodeRows(dib, bRgb ? rgb.data() : nullptr))
        return failed();
    result.bRecovered = decoder.errors.bWarned || decoder.source.bRanOut;
    result.nRowsInFile = decoder.errors.nRowsInFile < 0 ? nHeight : decoder.errors.nRowsInFile;
    if (result.nRowsInFile == 0)
        return reading.Fail(ReadError::Truncated, static_cast<std::int64_t>(nFileSize));
    out = std::move(dib);
    return ReadError::None;
}

} // namespace vorlix::image::detail
