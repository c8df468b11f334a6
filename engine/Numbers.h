#pragma once
// Numbers written as text for people and for the command line: the same characters under every
// locale and on every build, with a decimal point (never a comma).

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// The shortest text that reads back as d, with a decimal point whatever the locale ("inf",
// "-inf" and "nan" for the others); also what vorlix-cli's factor=X reads back exactly.
std::string RoundTripNumber(double d);

// d as "%.15g" writes it in the "C" locale: 15 significant digits, trailing zeros dropped.
std::string FifteenDigitNumber(double d);

// text right-aligned in a field of nWidth characters (bytes); longer text stays whole.
std::string RightAligned(const std::string& text, std::size_t nWidth);

// The one reader of a number written as text: the whole text a number as strtod reads it in the
// "C" locale (a decimal point; "1e-3", "inf", "nan" and "1e999", which is infinity, too), with no
// blank before or after it. Whatever the process's locale, so that a German desktop reads the
// same. The dialogs take a decimal comma by turning it into a point first.
std::optional<double> ReadNumber(std::string_view text);
