#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tevra {

enum class JsonStyle {
    compact,  // no white space at all
    indented, // two spaces per level, ": " after names, like Dart's JsonEncoder.withIndent("  ")
};

// Raised when a value has no JSON text: a non-finite float, invalid UTF-8 in a
// text, or a binary or discarded value.
class JsonWriteError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Deepest nesting of arrays and objects that parseJsonText accepts. Everything
// that walks a parsed value recursively relies on this bound.
inline constexpr std::size_t kMaxJsonDepth = 512;

// How many levels of arrays and objects `value` nests: 0 for a scalar, 1 for
// an array of scalars. Iterative, so any depth is safe.
std::size_t jsonDepth(const nlohmann::ordered_json &value);

// Writes floats with numberText: nlohmann's own dump gives "1e-07" and
// "1e+20" where the companion package and the rest of the application expect
// "1e-7" and "100000000000000000000.0". Iterative, so any nesting depth is
// safe. Throws JsonWriteError.
std::string writeJson(const nlohmann::ordered_json &value, JsonStyle style = JsonStyle::compact);
void appendJson(std::string &out, const nlohmann::ordered_json &value, JsonStyle style = JsonStyle::compact);
// Appends one JSON string literal for UTF-8 `text`, escaped as appendJson
// escapes texts. Throws JsonWriteError for invalid UTF-8.
void appendJsonString(std::string &out, std::string_view text);

// Strict RFC 8259 text to a value; nothing (never an exception) for malformed
// text, invalid UTF-8, a byte order mark, numbers out of range or nesting deeper
// than kMaxJsonDepth.
std::optional<nlohmann::ordered_json> parseJsonText(std::string_view text) noexcept;
// The same with another bound on nesting, for a text whose readers are all
// iterative.
std::optional<nlohmann::ordered_json> parseJsonText(std::string_view text, std::size_t maxDepth) noexcept;

// Receives one element of a top-level array; false (or an exception) stops
// reading.
using JsonElementSink = std::function<bool(nlohmann::ordered_json &&element)>;

// Reads text that must be one array, under the same rules as parseJsonText,
// handing each element to `sink` as soon as it is complete instead of building
// the whole array. False when the text is not such an array or `sink` refused
// an element; elements before the fault have been handed over.
bool parseJsonArrayElements(std::string_view text, const JsonElementSink &sink) noexcept;

} // namespace tevra
