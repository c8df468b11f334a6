/*
 * Writes doubles as locale-independent text with std::to_chars and reads text back with strtod_l
 * under a "C" locale, refusing blanks around it and characters after it.
 */
#include "engine/Numbers.h"

#include <locale.h>

#include <array>
#include <cctype>
#include <charconv>
#include <cstdlib>

std::string RoundTripNumber(double d) {
    std::array<char, 64> buf{};
    const auto result = std::to_chars(buf.data(), buf.data() + buf.size(), d);
    return std::string(buf.data(), result.ptr);
}

std::string FifteenDigitNumber(double d) {
    std::array<char, 32> buf{};
    const auto result = std::to_chars(buf.data(), buf.data() + buf.size(), d, std::chars_format::general, 15);
    return std::string(buf.data(), result.ptr);
}

std::string RightAligned(const std::string& text, std::size_t nWidth) {
    return text.size() >= nWidth ? text : std::string(nWidth - text.size(), ' ') + text;
}

std::optional<double> ReadNumber(std::string_view text) {
    if (text.empty() || std::isspace(static_cast<unsigned char>(text.front())) ||
        std::isspace(static_cast<unsigned char>(text.back())))
        return std::nullopt;
    // Created on the first call and kept for the process's life; reading under it gives a decimal
    // point whatever the process's locale.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    const std::string str(text);
    char* pEnd = nullptr;
    const double d = strtod_l(str.c_str(), &pEnd, cLocale);
    // Only the whole text counts: "1.5x" stops before the x and is refused.
    if (pEnd != str.c_str() + str.size())
        return std::nullopt;
    return d;
}
