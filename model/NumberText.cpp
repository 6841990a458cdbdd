/*
 * Turns a double into text by taking the shortest round-trip digits from std::to_chars and laying
 * them out again around the decimal exponent. appendNumberText does the work at the end of a
 * caller's string; numberTextUtf8 starts it on an empty string and numberText widens that result
 * to a QString, so the three agree.
 */
#include "model/NumberText.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace tevra {

void appendNumberText(std::string &out, double value)
{
    // NaN and the infinities leave first: to_chars gives them no exponent, and the parsing below
    // relies on finding an 'e'.
    if (std::isnan(value)) {
        out += "NaN";
        return;
    }
    if (std::isinf(value)) {
        out += value < 0 ? "-Infinity" : "Infinity";
        return;
    }
    if (value == 0.0) {
        out += std::signbit(value) ? "-0.0" : "0.0";
        return;
    }

    // Shortest round-trip digits in scientific form, e.g. "-1.2345e-07"; the
    // digits and the decimal exponent are then laid out the way Dart does.
    std::array<char, 32> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                      std::chars_format::scientific);
    const std::string_view scientific(buffer.data(), std::size_t(result.ptr - buffer.data()));

    const std::size_t ePos = scientific.find('e');
    std::string_view mantissa = scientific.substr(0, ePos);
    // atoi needs a terminator, which to_chars does not write; the zero-filled buffer supplies it,
    // as the longest text of a double here is 24 characters.
    const int exponent = std::atoi(scientific.data() + ePos + 1);

    const bool negative = mantissa.front() == '-';
    if (negative)
        mantissa.remove_prefix(1);
    std::array<char, 24> digitBuffer{};
    std::size_t digitLength = 0;
    for (const char c : mantissa) {
        if (c != '.')
            digitBuffer[digitLength++] = c;
    }
    const std::string_view digits(digitBuffer.data(), digitLength);
    const int digitCount = int(digitLength);

    if (negative)
        out += '-';
    // 1234.5 gives digits 12345 and exponent 3, so the point goes after four digits; 0.00015 gives
    // 15 and -4, so three zeros follow "0."; 500 gives 5 and 2, so two zeros and ".0" are added.
    if (exponent >= -6 && exponent < 21) {
        if (exponent < 0) {
            out += "0.";
            out.append(std::size_t(-exponent - 1), '0');
            out += digits;
        } else if (exponent >= digitCount - 1) {
            out += digits;
            out.append(std::size_t(exponent - (digitCount - 1)), '0');
            out += ".0";
        } else {
            out += digits.substr(0, std::size_t(exponent + 1));
            out += '.';
            out += digits.substr(std::size_t(exponent + 1));
        }
        return;
    }

    out += digits.front();
    if (digitCount > 1) {
        out += '.';
        out += digits.substr(1);
    }
    out += exponent < 0 ? "e-" : "e+";
    out += std::to_string(std::abs(exponent));
}

std::string numberTextUtf8(double value)
{
    std::string text;
    appendNumberText(text, value);
    return text;
}

QString numberText(double value)
{
    return QString::fromLatin1(numberTextUtf8(value));
}

} // namespace tevra
