/*
 * Reads and writes the command-line words that carry a user kernel: a multiplier before a colon,
 * then comma-separated weights, accepted only when there are exactly 9 or 25. ParseKernelWord
 * picks the output rule from the name before '=' and hands the rest to ParseKernelArgument.
 * FormatKernelWord writes the same shape back, using RoundTripNumber for each number.
 */
#include "engine/CustomKernel.h"

#include "engine/Numbers.h"

#include <cassert>
#include <cctype>
#include <cstdlib>

namespace {

// The weights and the multiplier are read as every number is (engine/Numbers.h): with a point,
// since the comma separates the weights.
std::optional<double> ParseNumber(std::string_view text) { return ReadNumber(text); }

} // namespace

std::optional<CustomKernel> ParseKernelArgument(std::string_view text, bool bMagnitude) {
    const std::size_t nColon = text.find(':');
    if (nColon == std::string_view::npos)
        return std::nullopt;
    const std::optional<double> factor = ParseNumber(text.substr(0, nColon));
    if (!factor)
        return std::nullopt;
    CustomKernel kernel;
    kernel.dFactor = *factor;
    kernel.bMagnitude = bMagnitude;
    std::string_view rest = text.substr(nColon + 1);
    std::size_t n = 0;
    while (true) {
        const std::size_t nComma = rest.find(',');
        // This check runs before each weight is read, so a 26th weight returns nullopt instead of
        // writing past the 25-entry array.
        if (n == kernel.weights.size())
            return std::nullopt;
        const std::optional<double> weight = ParseNumber(rest.substr(0, nComma));
        if (!weight)
            return std::nullopt;
        kernel.weights[n++] = *weight;
        if (nComma == std::string_view::npos)
            break;
        rest = rest.substr(nComma + 1);
    }
    // Any other count is refused. For example, "2:1,1,1,1,1,1,1,1,1" gives factor 2, n = 9 and
    // nSize 3.
    if (n != 9 && n != 25)
        return std::nullopt;
    kernel.nSize = n == 9 ? 3 : 5;
    return kernel;
}

std::optional<CustomKernel> ParseKernelWord(std::string_view text) {
    for (bool bMagnitude : {false, true}) {
        const std::string_view word = bMagnitude ? g_strKernelMagnitudeName : g_strKernelName;
        // The '=' test stops "kernel-magnitude=..." from matching the shorter name, because its
        // character after "kernel" is '-'.
        if (text.size() > word.size() && text.starts_with(word) && text[word.size()] == '=')
            return ParseKernelArgument(text.substr(word.size() + 1), bMagnitude);
    }
    return std::nullopt;
}

std::string FormatKernelWord(const CustomKernel& kernel) {
    assert(kernel.nSize == 3 || kernel.nSize == 5);
    std::string text(kernel.bMagnitude ? g_strKernelMagnitudeName : g_strKernelName);
    text += '=';
    text += RoundTripNumber(kernel.dFactor);
    text += ':';
    // Writes only Count() weights, so entries from nSize * nSize on never appear in the word.
    for (int i = 0; i < kernel.Count(); ++i) {
        if (i > 0)
            text += ',';
        text += RoundTripNumber(kernel.weights[static_cast<std::size_t>(i)]);
    }
    return text;
}
