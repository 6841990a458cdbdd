#include "store/SavedTestCases.h"

#include "core/SettingsStore.h"
#include "model/StoredDocument.h"

namespace tevra {

QCoro::Task<> saveDocument(SettingsStore &store, QList<TestCase> testCases)
{
    // Encode first: a list that cannot be written must not replace the
    // stored one.
    const std::string text = encodeDocument(testCases);
    co_await store.setString(QString::fromLatin1(prefkeys::kSavedTestCases), QString::fromStdString(text));
}

QList<TestCase> loadDocument(const SettingsStore &store)
{
    return readDocument(store).testCases;
}

StoredDocumentRead readDocument(const SettingsStore &store)
{
    const auto text = store.getString(QString::fromLatin1(prefkeys::kSavedTestCases));
    // Nothing but white space holds no test case worth keeping.
    if (!text || text->trimmed().isEmpty())
        return {};
    if (auto testCases = decodeDocument(text->toStdString()))
        return {std::move(*testCases), std::nullopt};
    return {{}, *text};
}

} // namespace tevra
