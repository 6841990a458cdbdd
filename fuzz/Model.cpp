// The test model's readers: import files and the stored document.
#include <QByteArray>

#include <string_view>

#include "fuzz/FuzzTargets.h"
#include "model/StoredDocument.h"
#include "store/TestCaseFiles.h"

namespace tevra::fuzz {

namespace {

// What was stored must load again, and store again as the same text. (The
// records themselves may differ: a step's written argument is derived from
// its subject, not copied.)
void requireStoredAsIs(const QList<TestCase> &testCases)
{
    const std::string text = encodeDocument(testCases);
    const std::optional<QList<TestCase>> loaded = decodeDocument(text);
    if (!loaded)
        violated("a stored document cannot be loaded again");
    if (encodeDocument(*loaded) != text)
        violated("a stored document loads as something else");
}

} // namespace

int importFile(const std::uint8_t *data, std::size_t size)
{
    const QByteArray contents = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    std::optional<TestCase> imported;
    try {
        imported = importedTestCase(contents, {});
    } catch (const ImportError &) {
        return 0;
    }
    // What imports is kept in the stored document, and can be exported and
    // imported again.
    requireStoredAsIs({*imported});
    try {
        const TestCase again = importedTestCase(QByteArray::fromStdString(exportText(*imported)), {*imported});
        if (again.steps().size() != imported->steps().size())
            violated("an exported test case imports with other steps");
    } catch (const ImportError &) {
        violated("an exported test case cannot be imported");
    }
    return 0;
}

int storedDocument(const std::uint8_t *data, std::size_t size)
{
    const std::optional<QList<TestCase>> loaded =
        decodeDocument(std::string_view(reinterpret_cast<const char *>(data), size));
    if (loaded)
        requireStoredAsIs(*loaded);
    return 0;
}

} // namespace tevra::fuzz
