#pragma once

#include <QList>

#include "model/Records.h"

#include <optional>
#include <string>
#include <string_view>

namespace tevra {

// The stored document: one compact JSON array of all test cases.
std::string encodeDocument(const QList<TestCase> &testCases);

// All or nothing: malformed text, a value that is not an array, an element
// that is not an object or any unreadable test case or step gives nothing.
std::optional<QList<TestCase>> decodeDocument(std::string_view text);

} // namespace tevra
