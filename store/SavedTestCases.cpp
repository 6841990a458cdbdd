#include "store/SavedTestCases.h"

#include "app/settings/SettingsStore.h"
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
    const auto text = store.getString(QString::fromLatin1(prefkeys::kSavedTestCases));
    if (!text)
        return {};
    return decodeDocument(text->toStdString()).value_or(QList<TestCase>{});
}

} // namespace tevra
