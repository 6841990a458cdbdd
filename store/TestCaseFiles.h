#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QQmlEngine>
#include <QString>

#include <stdexcept>
#include <string>

#include <qcoro/qcorotask.h>

#include "model/Records.h"

namespace tevra {

class AppContext;

// The exported file of one test case: an indented JSON object with `title`,
// `description` and `steps` (each step's stored object without `stepId`).
// Throws JsonWriteError for a value JSON cannot hold.
std::string exportText(const TestCase &testCase);

// "Login Flow" gives "login_flow.json"; nothing but spaces is replaced.
QString proposedFileName(const QString &title);

// `title`, or the first of "title - Copy", "title - Copy (2)", ... that no
// test case in `existing` carries (compared in lower case).
QString uniqueTitle(const QString &title, const QList<TestCase> &existing);

// Why a file cannot be imported; what() is the description shown to the
// user ("FormatException: Invalid JSON format: Missing \"title\".").
class ImportError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The largest file import reads; an exported test case is a few kilobytes.
inline constexpr qint64 kMaxImportFileSize = 10 * 1024 * 1024;

// The contents of an import file. Throws ImportError for a file larger than
// kMaxImportFileSize and std::runtime_error naming the path when it cannot
// be read.
QByteArray readImportFile(const QString &path);

// Reads an import file's contents into a new test case with fresh
// identifiers, status none, and a title unique among `existing`. Throws
// ImportError.
TestCase importedTestCase(const QByteArray &contents, const QList<TestCase> &existing);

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
