#include "model/StoredDocument.h"

#include "model/JsonText.h"
#include "model/ModelJson.h"

namespace tevra {

namespace {

// A little above what a typical step takes when written, so that one
// allocation usually holds the whole document.
constexpr std::size_t kBytesPerStep = 420;
constexpr std::size_t kBytesPerTestCase = 160;

} // namespace

// Written straight from the records into one buffer: no JSON tree and no
// text per test case, which at several megabytes cost more in allocations,
// copies and fresh pages than the writing itself.
std::string encodeDocument(const QList<TestCase> &testCases)
{
    std::size_t estimate = 2;
    for (const TestCase &testCase : testCases)
        estimate += kBytesPerTestCase + kBytesPerStep * std::size_t(testCase.steps().size());

    std::string text;
    text.reserve(estimate);
    text += '[';
    bool first = true;
    for (const TestCase &testCase : testCases) {
        if (!first)
            text += ',';
        first = false;
        appendTestCaseJson(text, testCase);
    }
    text += ']';
    return text;
}

// Decoding handles one test case at a time, so the whole document never
// exists as one JSON tree: the allocator reuses the memory of the previous
// test case, which is what keeps a multi-megabyte document fast.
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
