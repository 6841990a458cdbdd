#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QString>

#include <qcoro/qcorotask.h>

#include "model/Records.h"

namespace tevra {

class Clock;
class FileDialogs;
class LogStore;
class RootNavigator;
class TestCaseStore;

// What the export and import flows work with.
struct TestCaseTransferParts {
    // Paces the flows' sheets.
    Clock &clock;
    RootNavigator &navigator;
    TestCaseStore &store;
    FileDialogs &dialogs;
    LogStore &logs;
};

// Both run to their end whatever happens and report every outcome to the
// user and the log; neither throws.
QCoro::Task<> exportTestCase(TestCaseTransferParts parts, TestCase testCase);
QCoro::Task<> importTestCase(TestCaseTransferParts parts);

// The two flows for views.
class TestCaseTransfer : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using Parts = TestCaseTransferParts;
    explicit TestCaseTransfer(Parts parts);
    static TestCaseTransfer *create(QQmlEngine *engine, QJSEngine *);

    Q_INVOKABLE void exportTestCaseWithId(const QString &testCaseId);
    Q_INVOKABLE void importTestCase();

    const Parts &parts() const { return m_parts; }

private:
    Parts m_parts;
};

} // namespace tevra
