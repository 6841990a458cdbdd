#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QString>

#include <qcoro/qcorotask.h>

#include "model/Records.h"

namespace tevra {

class AppContext;

// Both run to their end whatever happens and report every outcome to the
// user and the log; neither throws.
QCoro::Task<> exportTestCase(AppContext &context, TestCase testCase);
QCoro::Task<> importTestCase(AppContext &context);

// The two flows for views.
class TestCaseTransfer : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    explicit TestCaseTransfer(AppContext &context);
    static TestCaseTransfer *create(QQmlEngine *engine, QJSEngine *);

    Q_INVOKABLE void exportTestCaseWithId(const QString &testCaseId);
    Q_INVOKABLE void importTestCase();

private:
    AppContext &m_context;
};

} // namespace tevra
