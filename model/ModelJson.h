#pragma once

#include <QString>

#include <nlohmann/json.hpp>

#include "model/JsonText.h"
#include "model/Records.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tevra {

// A text as the JSON forms hold it: UTF-8.
inline std::string utf8(const QString &text)
{
    return text.toStdString();
}

// A stored or imported record that cannot be read.
class FormatError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;

    // "Missing or invalid member \"action\""
    static FormatError member(std::string_view name);
};

// How deep a step's params may nest. They are kept as they came, and the
// stored document holds them four levels down (the list, a test case, its
// steps, the step): deeper params could be imported but never read back.
inline constexpr std::size_t kMaxParamsDepth = kMaxJsonDepth - 4;

nlohmann::ordered_json subjectToJson(const StepSubject &subject);

// Nothing when `type` names no known kind (not an error); FormatError when a
// known kind lacks a member or holds one of the wrong type.
std::optional<StepSubject> subjectFromJson(const nlohmann::ordered_json &object);

// The stored form of a step and, at the same time, the command sent to the
// target. `argument` is derived from the subject and the subject's offsets and
// target key are merged into `params`; the step itself is not changed.
nlohmann::ordered_json stepToJson(const TestStep &step);
TestStep stepFromJson(const nlohmann::ordered_json &object);

nlohmann::ordered_json testCaseToJson(const TestCase &testCase);
// Appends the compact text of testCaseToJson(testCase) to `out`, written
// straight from the record without building the JSON value. Throws
// JsonWriteError where writing that value would.
void appendTestCaseJson(std::string &out, const TestCase &testCase);
TestCase testCaseFromJson(const nlohmann::ordered_json &object);

} // namespace tevra
