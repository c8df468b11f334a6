#pragma once
// Private to the layer and its tests: how the data exchange writes numbers into edit controls and
// reads them back. Independent of the user's locale: the decimal point is always ".".

#include <string>
#include <string_view>

namespace vorlix::internal {

// Up to 15 significant digits, as "%.*g" writes them: 0 -> "0", 0.11 -> "0.11", 1e20 -> "1e+20".
std::string FormatDialogDouble(double dValue);
std::string FormatDialogInt(int nValue);

// The whole text must read as one number (blanks around it allowed); otherwise FALSE and the
// value is untouched. Doubles accept what strtod accepts: "2." is 2, "1e999" is infinity.
// Integers are decimal and must fit an int.
bool ParseDialogDouble(std::string_view text, double& dValue);
bool ParseDialogInt(std::string_view text, int& nValue);

} // namespace vorlix::internal
