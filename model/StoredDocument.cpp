#include "model/StoredDocument.h"

#include "model/JsonText.h"
#include "model/ModelJson.h"

#include <vector>

namespace tevra {

// Both directions handle one test case at a time, so the whole document never
// exists as one JSON tree: the allocator reuses the memory of the previous test
// case, which is what keeps a multi-megabyte document fast.

std::string encodeDocument(const QList<TestCase> &testCases)
{
    // Each test case is written on its own and the parts joined into one
    // buffer of the final size: growing a multi-megabyte text step by step
    // costs more in fresh pages and copies than all the writing.
    std::vector<std::string> parts;
    parts.reserve(std::size_t(testCases.size()));
    std::size_t size = 2;
    for (const TestCase &testCase : testCases) {
        parts.push_back(writeJson(testCaseToJson(testCase), JsonStyle::compact));
        size += parts.back().size() + 1;
    }

    std::string text;
    text.reserve(size);
    text += '[';
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0)
            text += ',';
        text += parts[i];
    }
    text += ']';
    return text;
}

std::optional<QList<TestCase>> decodeDocument(std::string_view text)
{
    QList<TestCase> testCases;
    const bool complete = parseJsonArrayElements(text, [&](nlohmann::ordered_json &&element) {
        if (!element.is_object())
            return false;
        try {
            testCases.append(testCaseFromJson(element));
            return true;
        } catch (const FormatError &) {
            return false;
        } catch (const nlohmann::ordered_json::exception &) {
            return false;
        }
    });
    if (!complete)
        return std::nullopt;
    return testCases;
}

} // namespace tevra
