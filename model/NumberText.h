#pragma once

#include <QString>

#include <string>

namespace tevra {

// The one text form of a 64-bit float, everywhere in the application and in its
// JSON: shortest round-trip digits, plain decimal for 1e-6 <= |x| < 1e21 with at
// least one fractional digit ("5.0"), exponent form otherwise ("1e+21",
// "1.5e-7"), and "NaN", "Infinity", "-Infinity".
std::string numberTextUtf8(double value);
QString numberText(double value);

// Appends the same text to `out` without an intermediate allocation.
void appendNumberText(std::string &out, double value);

} // namespace tevra
