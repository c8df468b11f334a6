#pragma once
// A convolution kernel of the user's own: 3 x 3 or 5 x 5 weights, a multiplier and an output
// rule, as ApplyKernel runs it, and its command-line word. The presets a dialog offers are in
// engine/KernelPresets.h.
//
// The word is "kernel=F:W1,...,Wn" (clamp rule) or "kernel-magnitude=F:W1,...,Wn" (magnitude
// rule): F the multiplier, then n = 9 or 25 weights row by row. Each number is read as strtod
// reads it, the whole text and nothing else (no leading blank; "inf", "nan", hexadecimal and
// "1e999" as infinity included), with a decimal point whatever the process's locale.

#include <array>
#include <optional>
#include <string>
#include <string_view>

struct CustomKernel {
    // 3 or 5.
    int nSize = 3;
    // Row by row; entries from nSize * nSize on are 0.
    std::array<double, 25> weights{};
    // Used as it is, whatever its sign (no fallback to a default as for the ten filters).
    double dFactor = 1.0;
    // false: s limited to 0..255 ("Begrenzen"); true: min(255, |s|) ("Betrag").
    bool bMagnitude = false;

    int Count() const { return nSize * nSize; }
};

// The two names before the '='.
inline constexpr std::string_view g_strKernelName = "kernel";
inline constexpr std::string_view g_strKernelMagnitudeName = "kernel-magnitude";

// The argument after the '=' of either word: "F:W1,...,Wn". Anything else gives no kernel.
std::optional<CustomKernel> ParseKernelArgument(std::string_view text, bool bMagnitude);
// A whole word, "kernel=..." or "kernel-magnitude=..."; the word sets the output rule.
std::optional<CustomKernel> ParseKernelWord(std::string_view text);
// The word ParseKernelWord reads back to the same kernel, bit for bit (numbers as
// RoundTripNumber writes them).
std::string FormatKernelWord(const CustomKernel& kernel);
