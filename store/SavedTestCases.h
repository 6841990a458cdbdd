#pragma once

#include <QList>
#include <QString>

#include <optional>

#include <qcoro/qcorotask.h>

#include "model/Records.h"

namespace tevra {

class SettingsStore;

// Writes the whole list under tevra_saved_test_cases, replacing what was
// there; completes when the preferences store has persisted it. Fails with
// JsonWriteError for a value JSON cannot hold (a non-finite number), leaving
// the stored document as it was.
QCoro::Task<> saveDocument(SettingsStore &store, QList<TestCase> testCases);

// The saved list; empty when nothing is saved or the document cannot be read.
QList<TestCase> loadDocument(const SettingsStore &store);

struct StoredDocumentRead {
    QList<TestCase> testCases;
    // The stored text when it could not be read (testCases is then empty).
    std::optional<QString> unreadableText;
};
StoredDocumentRead readDocument(const SettingsStore &store);

} // namespace tevra
