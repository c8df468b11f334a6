#include "engine/ExactMath.h"

#include <cmath>
#include <limits>

namespace {

// ln 2 in two parts (Cody and Waite): the high part has 11 zero bits at its end, so k x kLn2Hi is
// exact for every k an exponent reaches, and the low part carries the rest.
constexpr double kLn2 = 0.6931471805599453094;
constexpr double kLn2Hi = 6.93147180369123816490e-01;
constexpr double kLn2Lo = 1.90821492927058770002e-10;
constexpr double kSqrtHalf = 0.7071067811865475244;

} // namespace

double ExactLn(double x) {
    if (std::isnan(x) || x < 0.0)
        return std::numeric_limits<double>::quiet_NaN();
    if (x == 0.0)
        return -std::numeric_limits<double>::infinity();
    if (std::isinf(x))
        return x;
    // x = m 2^e with m in [sqrt(1/2), sqrt(2)), so that s below is at most 0.172.
    int e = 0;
    double m = std::frexp(x, &e); // m in [0.5, 1)
    if (m < kSqrtHalf) {
        m *= 2.0;
        e -= 1;
    }
    // ln m = 2 atanh(s) = 2 s (1 + s^2/3 + s^4/5 + ...), s = (m - 1) / (m + 1): the terms shrink by
    // s^2 < 0.03 each, so 12 terms reach far below the last place; summed from the smallest up.
    const double s = (m - 1.0) / (m + 1.0);
    const double s2 = s * s;
    double dSum = 0.0;
    for (int k = 11; k >= 0; --k)
        dSum = 1.0 / static_cast<double>(2 * k + 1) + s2 * dSum;
    dSum = s * dSum;
    const double dE = static_cast<double>(e);
    return dE * kLn2Hi + (dE * kLn2Lo + 2.0 * dSum);
}

double ExactExp(double x) {
    if (std::isnan(x))
        return x;
    if (x < -746.0)
        return 0.0;
    if (x > 710.0)
        return std::numeric_limits<double>::infinity();
    // x = k ln 2 + r with |r| <= ln 2 / 2; e^r from its series to the 20th power (the next term is
    // below 1e-20), summed from the smallest term up: 1 + r (1 + r/2 (1 + r/3 (...))).
    const double dK = std::nearbyint(x / kLn2);
    const double r = (x - dK * kLn2Hi) - dK * kLn2Lo;
    double dSum = 1.0;
    for (int n = 20; n >= 1; --n)
        dSum = 1.0 + r * dSum / static_cast<double>(n);
    return std::ldexp(dSum, static_cast<int>(dK));
}

double ExactPow(double x, double y) {
    if (x == 0.0)
        return y > 0.0 ? 0.0 : 1.0;
    return ExactExp(y * ExactLn(x));
}
