#include "engine/Numbers.h"

#include <array>
#include <charconv>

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
