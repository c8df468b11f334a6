#pragma once
// The natural logarithm and the exponential of fixed IEEE double operations (additions,
// multiplications, divisions, frexp and ldexp, which are exact), so that a result built on them
// is the same to the bit on every machine and with every C library, whose exp and log differ in
// the last bits. Accurate to a few units in the last place: enough for tables of grey levels,
// whose rounding they decide the same way everywhere.

// ln(x) for x > 0; -inf for 0, NaN below 0 or for NaN.
double ExactLn(double x);
// e^x; 0 far below, +inf far above, NaN for NaN.
double ExactExp(double x);
// x^y = e^(y ln x) for x >= 0 (0^y is 0 for y > 0, 1 for y = 0).
double ExactPow(double x, double y);
