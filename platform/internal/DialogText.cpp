#include "platform/internal/DialogText.h"

#include <cerrno>
#include <charconv>
#include <clocale>
#include <climits>
#include <cstdlib>
#include <locale.h>

namespace vorlix::internal {

namespace {

constexpr int g_nDoubleDigits = 15;

// The "C" locale, so that a German desktop does not turn the decimal point into a comma.
locale_t CLocale() {
    static const locale_t loc = newlocale(LC_ALL_MASK, "C", locale_t{});
    return loc;
}

bool IsBlank(char ch) {
    return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r' || ch == '\f' || ch == '\v';
}

// True when only blanks follow pEnd.
bool OnlyBlanksFrom(const char* pEnd) {
    while (*pEnd && IsBlank(*pEnd))
        ++pEnd;
    return *pEnd == '\0';
}

} // namespace

std::string FormatDialogDouble(double dValue) {
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, dValue, std::chars_format::general, g_nDoubleDigits);
    return std::string(buffer, result.ptr);
}

std::string FormatDialogInt(int nValue) {
    return std::to_string(nValue);
}

bool ParseDialogDouble(std::string_view text, double& dValue) {
    if (text.find('\0') != std::string_view::npos)
        return false;
    const std::string s(text);  // strtod needs the terminating zero
    const char* pBegin = s.c_str();
    char* pEnd = nullptr;
    const double d = strtod_l(pBegin, &pEnd, CLocale());
    // Out of range still reads (infinity or zero), as strtod gives it; only the form is checked.
    if (pEnd == pBegin || !OnlyBlanksFrom(pEnd))
        return false;
    dValue = d;
    return true;
}

bool ParseDialogInt(std::string_view text, int& nValue) {
    if (text.find('\0') != std::string_view::npos)
        return false;
    const std::string s(text);
    const char* pBegin = s.c_str();
    char* pEnd = nullptr;
    errno = 0;
    const long n = strtol_l(pBegin, &pEnd, 10, CLocale());
    if (pEnd == pBegin || !OnlyBlanksFrom(pEnd) || errno == ERANGE || n < INT_MIN || n > INT_MAX)
        return false;
    nValue = static_cast<int>(n);
    return true;
}

} // namespace vorlix::internal
