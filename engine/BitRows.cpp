/*
 * Converts image rows between one byte per pixel and packed 64-bit words of one bit per pixel, in
 * both directions, and tests whether a byte row is all zero. PackRow and UnpackRow pick an AVX2
 * path, then an SSE path, then a portable loop, each time they are called. The vector paths handle
 * whole blocks and pass the remainder to the same scalar tail loops that the portable path runs
 * over the whole row, so every path writes the same words and bytes. The first pixel not yet
 * written is passed on as c, and it is always a multiple of the block size.
 */
#include "engine/BitRows.h"
#include "engine/RowLoops.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

// Pixels [c, nWidth) of the row one at a time, into the words from word c / 64 on (c is a
// multiple of 64).
void PackTail(const BYTE* pRow, int c, int nWidth, bool bInvert, std::uint64_t* pWords) {
    // Each pass builds one whole word starting from zero, so bits past nWidth in the last word
    // stay 0. For example, nWidth 70 and c = 64 give nEnd 6, so only bits 0..5 of word 1 can be
    // set.
    for (; c < nWidth; c += 64) {
        std::uint64_t nWord = 0;
        const int nEnd = nWidth - c < 64 ? nWidth - c : 64;
        for (int j = 0; j < nEnd; ++j)
            nWord |= static_cast<std::uint64_t>((pRow[c + j] != 0) != bInvert) << j;
        pWords[c / 64] = nWord;
    }
}

// Works one pixel at a time from any c, so the vector loops can hand over at a multiple of 32 or
// 16. Each pixel's byte is written to both outputs.
void UnpackTail(const std::uint64_t* pWords, int c, int nWidth, bool bInvert, BYTE* pOut,
                BYTE* pOut2) {
    for (; c < nWidth; ++c) {
        const bool bSet = ((pWords[c / 64] >> (c % 64)) & 1) != 0;
        const BYTE v = bSet != bInvert ? BYTE{255} : BYTE{0};
        pOut[c] = v;
        pOut2[c] = v;
    }
}

#if defined(__x86_64__)
[[gnu::target("avx2")]] void PackRowAvx2(const BYTE* pRow, int nWidth, bool bInvert,
                                         std::uint64_t* pWords) {
    const __m256i zero = _mm256_setzero_si256();
    const std::uint32_t nFlip = bInvert ? 0u : ~0u; // the compare finds the zeros
    int c = 0;
    for (; c + 64 <= nWidth; c += 64) {
        const __m256i lo = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pRow + c));
        const __m256i hi = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pRow + c + 32));
        // cmpeq against zero marks the zero bytes, and movemask gathers the top bit of byte k into
        // bit k. XOR with all ones then gives the non-zero pixels; with bInvert the zero pixels
        // are already the wanted bits.
        const auto nLo =
            static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(lo, zero))) ^ nFlip;
        const auto nHi =
            static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(hi, zero))) ^ nFlip;
        // The first 32 bytes fill bits 0..31 and the next 32 fill bits 32..63, which keeps bit j
        // equal to column c + j.
        pWords[c / 64] = nLo | static_cast<std::uint64_t>(nHi) << 32;
    }
    PackTail(pRow, c, nWidth, bInvert, pWords);
}

[[gnu::target("avx2")]] void UnpackRowAvx2(const std::uint64_t* pWords, int nWidth, bool bInvert,
                                           BYTE* pOut, BYTE* pOut2) {
    // Byte i of 32 takes byte i / 8 of the 32 bits and keeps bit i % 8 of it.
    const __m256i spread = _mm256_setr_epi8(0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, //
                                            2, 2, 2, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3);
    // Byte k of each 64-bit lane holds 1 << k (0x01 in byte 0 up to 0x80 in byte 7). After the
    // shuffle, byte i therefore keeps only bit i % 8 of its source byte, and cmpeq against the
    // same mask turns that into 0xFF or 0.
    const __m256i bit = _mm256_set1_epi64x(static_cast<long long>(0x8040201008040201ull));
    const __m256i flip = bInvert ? _mm256_set1_epi8(-1) : _mm256_setzero_si256();
    int c = 0;
    for (; c + 32 <= nWidth; c += 32) {
        // c steps by 32, so c % 64 is 0 or 32, and the low 32 bits of the shifted word are exactly
        // pixels c..c+31.
        const auto nBits = static_cast<std::uint32_t>(pWords[c / 64] >> (c % 64));
        const __m256i bytes =
            _mm256_shuffle_epi8(_mm256_set1_epi32(static_cast<int>(nBits)), spread);
        const __m256i v =
            _mm256_xor_si256(_mm256_cmpeq_epi8(_mm256_and_si256(bytes, bit), bit), flip);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(pOut + c), v);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(pOut2 + c), v);
    }
    UnpackTail(pWords, c, nWidth, bInvert, pOut, pOut2);
}

// The same sixteen bytes at a time for x86-64-v2 (SSSE3's byte shuffle for the unpacking).
[[gnu::target("sse4.2")]] void PackRowSse(const BYTE* pRow, int nWidth, bool bInvert, std::uint64_t* pWords) {
    const __m128i zero = _mm_setzero_si128();
    const std::uint64_t nFlip = bInvert ? 0u : ~std::uint64_t{0}; // the compare finds the zeros
    int c = 0;
    for (; c + 64 <= nWidth; c += 64) {
        std::uint64_t nWord = 0;
        for (int q = 0; q < 4; ++q) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pRow + c + 16 * q));
            const auto nZeros = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, zero)));
            // Each 16-byte block yields 16 zero flags, placed at bits 16q..16q+15. A single XOR
            // over the finished word then applies the inversion, as in the AVX2 path.
            nWord |= static_cast<std::uint64_t>(nZeros) << (16 * q);
        }
        pWords[c / 64] = nWord ^ nFlip;
    }
    PackTail(pRow, c, nWidth, bInvert, pWords);
}

[[gnu::target("sse4.2")]] void UnpackRowSse(const std::uint64_t* pWords, int nWidth, bool bInvert, BYTE* pOut,
                                            BYTE* pOut2) {
    // Byte i of 16 takes byte i / 8 of the 16 bits and keeps bit i % 8 of it.
    const __m128i spread = _mm_setr_epi8(0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1);
    const __m128i bit = _mm_set1_epi64x(static_cast<long long>(0x8040201008040201ull));
    const __m128i flip = bInvert ? _mm_set1_epi8(-1) : _mm_setzero_si128();
    int c = 0;
    for (; c + 16 <= nWidth; c += 16) {
        // Here c % 64 is 0, 16, 32 or 48, and the 16-bit cast keeps exactly pixels c..c+15.
        const auto nBits = static_cast<std::uint16_t>(pWords[c / 64] >> (c % 64));
        const __m128i bytes = _mm_shuffle_epi8(_mm_set1_epi16(static_cast<short>(nBits)), spread);
        const __m128i v = _mm_xor_si128(_mm_cmpeq_epi8(_mm_and_si128(bytes, bit), bit), flip);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(pOut + c), v);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(pOut2 + c), v);
    }
    UnpackTail(pWords, c, nWidth, bInvert, pOut, pOut2);
}
#endif

} // namespace

void PackRow(const BYTE* pRow, int nWidth, bool bInvert, std::uint64_t* pWords) {
#if defined(__x86_64__)
    // UseAvx2 is asked first, so the wider path wins when both are available. Without __x86_64__,
    // or when neither says yes, the scalar tail packs the whole row from column 0.
    if (UseAvx2())
        return PackRowAvx2(pRow, nWidth, bInvert, pWords);
    if (UseX86_64_v2())
        return PackRowSse(pRow, nWidth, bInvert, pWords);
#endif
    PackTail(pRow, 0, nWidth, bInvert, pWords);
}

void UnpackRow(const std::uint64_t* pWords, int nWidth, bool bInvert, BYTE* pOut, BYTE* pOut2) {
#if defined(__x86_64__)
    if (UseAvx2())
        return UnpackRowAvx2(pWords, nWidth, bInvert, pOut, pOut2);
    if (UseX86_64_v2())
        return UnpackRowSse(pWords, nWidth, bInvert, pOut, pOut2);
#endif
    UnpackTail(pWords, 0, nWidth, bInvert, pOut, pOut2);
}

namespace {

// ORs every byte together with no early exit, so the loop has no branch that depends on the data.
// An nWidth of 0 gives true.
[[gnu::always_inline]] inline bool RowIsClearRowBody(const BYTE* pRow, int nWidth) {
    BYTE nAny = 0;
    for (int c = 0; c < nWidth; ++c)
        nAny = static_cast<BYTE>(nAny | pRow[c]);
    return nAny == 0;
}

VORLIX_TWIN(bool, RowIsClearRow, (const BYTE* pRow, int nWidth), (pRow, nWidth))

} // namespace

bool RowIsClear(const BYTE* pRow, int nWidth) { return RowIsClearRow(pRow, nWidth); }
