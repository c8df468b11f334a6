#pragma once
// A number typed into a dialog's field.

#include "engine/Numbers.h"
#include "platform/Afx.h"

#include <algorithm>
#include <string>

// A decimal point or a decimal comma, the whole text (spaces around it aside) a number as the one
// reader of engine/Numbers.h reads it ("1e-3", "inf" too).
inline bool ReadTypedNumber(CString text, double& dValue) {
    text.TrimLeft();
    text.TrimRight();
    std::string str = text.str();
    std::replace(str.begin(), str.end(), ',', '.');
    const std::optional<double> d = ReadNumber(str);
    if (d)
        dValue = *d;
    return d.has_value();
}
