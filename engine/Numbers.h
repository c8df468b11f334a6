#pragma once
// Numbers written as text for people and for the command line: the same characters under every
// locale and on every build, with a decimal point (never a comma).

#include <cstddef>
#include <string>

// The shortest text that reads back as d, with a decimal point whatever the locale ("inf",
// "-inf" and "nan" for the others); also what vorlix-cli's factor=X reads back exactly.
std::string RoundTripNumber(double d);

// d as "%.15g" writes it in the "C" locale: 15 significant digits, trailing zeros dropped.
std::string FifteenDigitNumber(double d);

// text right-aligned in a field of nWidth characters (bytes); longer text stays whole.
std::string RightAligned(const std::string& text, std::size_t nWidth);
