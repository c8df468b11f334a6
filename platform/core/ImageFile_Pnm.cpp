// Netpbm's grey and colour maps, read here: P2 and P5 (grey), P3 and P6 (RGB), maxval 1 to 65535,
// samples of two bytes big-endian above 255. The header may hold comments; the plain formats'
// numbers may be separated by any white space and comments. Only the first picture of a file is
// read. A sample above maxval is damage; P1, P4 (bitmaps) and P7 (arbitrary maps) are not read.
#include "platform/core/GreyRule.h"
#include "platform/core/ImageFileInternal.h"

#include <algorithm>
#include <climits>
#include <utility>
#include <vector>

namespace vorlix::image::detail {

namespace {

constexpr std::uint32_t g_nPnmMaxval = 65535;

bool IsSpace(int b) { return b == ' ' || b == '\t' || b == '\n' || b == '\r' || b == '\v' || b == '\f'; }

void SkipSpaceAndComments(ByteReader& scan) {
    for (;;) {
        const int b = scan.Peek();
        if (IsSpace(b)) {
            scan.Get();
        } else if (b == '#') {
            int c = 0;
            do
                c = scan.Get();
            while (c >= 0 && c != '\n' && c != '\r');
        } else {
            return;
        }
    }
}

enum class Number { Ok, End, NotANumber };

// A decimal number; values above nCap read as nCap + 1.
Number ReadNumber(ByteReader& scan, std::uint64_t nCap, std::uint64_t& nValue) {
    SkipSpaceAndComments(scan);
    int b = scan.Peek();
    if (b < 0)
        return Number::End;
    if (b < '0' || b > '9')
        return Number::NotANumber;
    nValue = 0;
    while (b >= '0' && b <= '9') {
        nValue = std::min(nValue * 10 + static_cast<std::uint64_t>(b - '0'), nCap + 1);
        scan.Get();
        b = scan.Peek();
    }
    return Number::Ok;
}

} // namespace

ReadError ReadPnm(Reading& reading, Dib& out) {
    Source& source = reading.Src();
    ByteReader scan(source);
    scan.Get();
    const int nType = scan.Get() - '0';
    if (nType != 2 && nType != 3 && nType != 5 && nType != 6)
        return reading.Fail(ReadError::Unsupported, -1, nType == 1 || nType == 4 ? "bitmap (P1, P4)" : "arbitrary map (P7)");
    const bool bPlain = nType == 2 || nType == 3;
    const unsigned nChannels = (nType == 3 || nType == 6) ? 3 : 1;
    reading.Result().bFromColour = nChannels == 3;

    const auto failNumber = [&](Number n) {
        if (scan.Failed())
            return reading.FailRead();
        if (n == Number::End)
            return reading.Fail(ReadError::Truncated, static_cast<std::int64_t>(source.Size()));
        return reading.Fail(ReadError::Damaged, static_cast<std::int64_t>(scan.Pos()), "header");
    };
    std::uint64_t nWidth = 0, nHeight = 0, nMaxval = 0;
    for (std::uint64_t* pValue : {&nWidth, &nHeight}) {
        if (const Number n = ReadNumber(scan, INT32_MAX, *pValue); n != Number::Ok)
            return failNumber(n);
    }
    if (const Number n = ReadNumber(scan, g_nPnmMaxval, nMaxval); n != Number::Ok)
        return failNumber(n);
    if (nMaxval == 0 || nMaxval > g_nPnmMaxval)
        return reading.Fail(ReadError::Damaged, static_cast<std::int64_t>(scan.Pos()), "maxval " + std::to_string(nMaxval));
    // The binary raster starts after exactly one white-space character.
    if (!bPlain) {
        const int b = scan.Get();
        if (b < 0)
            return failNumber(Number::End);
        if (!IsSpace(b))
            return reading.Fail(ReadError::Damaged, static_cast<std::int64_t>(scan.Pos() - 1), "header");
    }
    const unsigned nSampleBytes = nMaxval > 255 ? 2 : 1;
    const std::uint64_t nRowSamples = nWidth * nChannels;
    const std::uint64_t nDecoder = ByteReader::g_nBufferBytes + nRowSamples * (sizeof(std::uint32_t) + (bPlain ? 0 : nSampleBytes));
    if (const ReadError e = reading.Admit(static_cast<std::int64_t>(nWidth), static_cast<std::int64_t>(nHeight), nDecoder);
        e != ReadError::None)
        return e;
    // The file must hold every sample before the picture is allocated: a binary one in its bytes,
    // a plain one in a digit and a separator each (the last one's separator may be missing).
    const std::uint64_t nLeft = source.Size() - scan.Pos();
    const std::uint64_t nRowLeast = bPlain ? nRowSamples : nRowSamples * nSampleBytes;
    if (nHeight > (bPlain ? (nLeft + 1) / 2 : nLeft) / nRowLeast)
        return reading.Fail(ReadError::Truncated, static_cast<std::int64_t>(source.Size()));

    const auto nMax = static_cast<std::uint32_t>(nMaxval);
    Dib dib = NewGreyPicture(static_cast<std::int32_t>(nWidth), static_cast<std::int32_t>(nHeight));
    std::vector<std::uint32_t> samples(static_cast<std::size_t>(nRowSamples));
    std::vector<BYTE> raw(bPlain ? 0 : static_cast<std::size_t>(nRowSamples) * nSampleBytes);
    for (std::size_t r = 0; r < static_cast<std::size_t>(nHeight); ++r) {
        const std::uint64_t nRowStart = scan.Pos();
        if (bPlain) {
            for (std::uint32_t& v : samples) {
                std::uint64_t nValue = 0;
                if (const Number n = ReadNumber(scan, g_nPnmMaxval, nValue); n != Number::Ok) {
                    if (n == Number::NotANumber)
                        return reading.Fail(ReadError::Damaged, static_cast<std::int64_t>(scan.Pos()), "sample");
                    return failNumber(n);
                }
                if (nValue > nMax)
                    return reading.Fail(ReadError::Damaged, static_cast<std::int64_t>(scan.Pos()), "sample above maxval");
                v = static_cast<std::uint32_t>(nValue);
            }
        } else {
            if (!scan.Take(raw.data(), raw.size()))
                return failNumber(Number::End);
            for (std::size_t i = 0; i < samples.size(); ++i) {
                samples[i] = nSampleBytes == 1 ? raw[i] : (std::uint32_t{raw[2 * i]} << 8) | raw[2 * i + 1];
                if (samples[i] > nMax)
                    return reading.Fail(ReadError::Damaged, static_cast<std::int64_t>(nRowStart + i * nSampleBytes),
                                        "sample above maxval");
            }
        }
        BYTE* pRow = dib.bits.data() + r * dib.Stride();
        if (nChannels == 1) {
            for (std::size_t c = 0; c < samples.size(); ++c)
                pRow[c] = static_cast<BYTE>(grey::ToByte(samples[c], nMax));
        } else {
            for (std::size_t c = 0; c < static_cast<std::size_t>(nWidth); ++c)
                pRow[c] = grey::GreyOfRgb(grey::ToByte(samples[3 * c], nMax), grey::ToByte(samples[3 * c + 1], nMax),
                                          grey::ToByte(samples[3 * c + 2], nMax));
        }
    }
    out = std::move(dib);
    return ReadError::None;
}

} // namespace vorlix::image::detail
