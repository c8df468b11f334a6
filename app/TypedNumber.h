#pragma once
// A number typed into a dialog's field.

#include "platform/Afx.h"

#include <algorithm>
#include <cstdlib>
#include <string>

// A decimal point or a decimal comma, the whole text (spaces around it aside) a number as strtod
// reads it ("1e-3", "inf" too). The layer keeps LC_NUMERIC at "C", so strtod reads the point.
inline bool ReadTypedNumber(CString text, double& dValue) {
    text.TrimLeft();
    text.TrimRight();
    std::string str = text.str();
    std::replace(str.begin(), str.end(), ',', '.');
    if (str.empty())
        return false;
    char* pEnd = nullptr;
    const double d = std::strtod(str.c_str(), &pEnd);
    if (*pEnd != '\0')
        return false;
    dValue = d;
    return true;
}
