/*
 * Turns a JSON value held in memory into text at the end of a caller's string, keeping its own
 * stack of open containers instead of recursing. Each turn of the loop takes one element from the
 * innermost frame, writes separator, indentation and member name, then opens a nonempty container
 * as a new frame or writes the element at once. Texts are checked as UTF-8 while they are being
 * escaped. Errors are thrown midway, so the string may by then hold part of the output.
 */
#include "model/JsonText.h"

#include "model/NumberText.h"

#include <charconv>
#include <cmath>
#include <vector>

namespace tevra {

namespace {

using Json = nlohmann::ordered_json;

// Length of the well-formed UTF-8 sequence starting at `i` (a non-ASCII lead
// byte), or 0 when it is malformed: overlong, a surrogate, above U+10FFFF or cut.
std::size_t utf8SequenceLength(std::string_view s, std::size_t i)
{
    // Plain char may be signed; without the cast, bytes from 0x80 up could compare as negative
    // numbers.
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char lead = byte(i);
    std::size_t length = 0;
    // Only the second byte has limits that depend on the lead. E0 A0 80 is the lowest valid
    // sequence after E0, while E0 9F BF would spell U+07FF in three bytes instead of two.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0;
        else if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    // Tested before a continuation byte is read, so a sequence cut by the end of the text is never
    // read past it.
    if (i + length > s.size())
        return 0;
    if (byte(i + 1) < low || byte(i + 1) > high)
        return 0;
    for (std::size_t k = 2; k < length; ++k) {
        if (byte(i + k) < 0x80 || byte(i + k) > 0xBF)
            return 0;
    }
    return length;
}

// Only the quotation mark, the backslash and control characters are escaped;
// "/" and non-ASCII characters are written as they are.
void appendString(std::string &out, std::string_view s)
{
    static constexpr char hex[] = "0123456789abcdef";
    out += '"';
    // Bytes that need no escape gather in the run from runStart up to i, which is copied in one
    // append at the next escape or at the end.
    std::size_t runStart = 0;
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c >= 0x80) {
            const std::size_t length = utf8SequenceLength(s, i);
            if (length == 0)
                throw JsonWriteError("Cannot write a text that is not valid UTF-8");
            i += length;
            continue;
        }
        if (c != '"' && c != '\\' && c >= 0x20) {
            ++i;
            continue;
        }
        out.append(s, runStart, i - runStart);
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            out += "\\u00";
            out += hex[c >> 4];
            out += hex[c & 0x0F];
        }
        ++i;
        runStart = i;
    }
    out.append(s, runStart, s.size() - runStart);
    out += '"';
}

template <typename Integer>
void appendInteger(std::string &out, Integer value)
{
    // The longest 64-bit values take 20 characters, such as -9223372036854775808, so to_chars
    // cannot run out of room and its error code needs no test.
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

void appendScalar(std::string &out, const Json &value)
{
    switch (value.type()) {
    case Json::value_t::null: out += "null"; break;
    case Json::value_t::boolean: out += value.get<bool>() ? "true" : "false"; break;
    case Json::value_t::string: appendString(out, value.get_ref<const std::string &>()); break;
    case Json::value_t::number_integer: appendInteger(out, value.get<std::int64_t>()); break;
    case Json::value_t::number_unsigned: appendInteger(out, value.get<std::uint64_t>()); break;
    case Json::value_t::number_float: {
        const double number = value.get<double>();
        if (!std::isfinite(number))
            throw JsonWriteError("Cannot write a number that is not finite: " + numberTextUtf8(number));
        appendNumberText(out, number);
        break;
    }
    case Json::value_t::object: out += "{}"; break; // only reached for empty containers
    case Json::value_t::array: out += "[]"; break;
    case Json::value_t::binary:
    case Json::value_t::discarded: throw JsonWriteError("Cannot write a binary or discarded value");
    }
}

// One open container and the child to write next. It points into the caller's value, which must
// stay unchanged during the writing.
struct Frame {
    const Json *container;
    Json::const_iterator next;
    bool first;
};

void newLine(std::string &out, std::size_t depth)
{
    out += '\n';
    out.append(2 * depth, ' ');
}

} // namespace

void appendJson(std::string &out, const Json &value, JsonStyle style)
{
    const bool indented = style == JsonStyle::indented;
    std::vector<Frame> stack;

    const auto openOrWrite = [&](const Json &v) {
        // Empty containers never become frames, so they stay "{}" or "[]" on one line in both
        // styles.
        if (v.is_structured() && !v.empty()) {
            out += v.is_object() ? '{' : '[';
            stack.push_back(Frame{&v, v.cbegin(), true});
        } else {
            appendScalar(out, v);
        }
    };

    openOrWrite(value);
    while (!stack.empty()) {
        Frame &frame = stack.back();
        if (frame.next == frame.container->cend()) {
            const char closer = frame.container->is_object() ? '}' : ']';
            // Popping first makes the stack size the depth of the line that opened the container:
            // in {"a":[1]} the "]" is indented by two spaces and the "}" by none.
            stack.pop_back();
            if (indented)
                newLine(out, stack.size());
            out += closer;
            continue;
        }
        if (!frame.first)
            out += ',';
        frame.first = false;
        if (indented)
            newLine(out, stack.size());
        // The iterator moves on before the child is opened, because a push may relocate the
        // frames; `current` is a copy and stays valid.
        const auto current = frame.next++;
        if (frame.container->is_object()) {
            appendString(out, current.key());
            out += indented ? ": " : ":";
        }
        openOrWrite(*current); // may grow the stack: `frame` is not used after this
    }
}

void appendJsonString(std::string &out, std::string_view text)
{
    appendString(out, text);
}

std::string writeJson(const Json &value, JsonStyle style)
{
    std::string out;
    appendJson(out, value, style);
    return out;
}

} // namespace tevra

