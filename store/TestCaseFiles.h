#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <exception>
#include <stdexcept>
#include <string>


#include "model/Records.h"

namespace tevra {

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

// Writes an exported file's text, beside the target first and then renamed
// over it, so a failed write leaves an existing file as it was. Throws
// std::runtime_error naming the path.
void writeExportFile(const QString &path, const std::string &text);

// The text an import or export failure is reported with: an ImportError as
// it reads ("FormatException: ..."), every other error as "Exception: ...".
QString describeFileError(const std::exception_ptr &failure);

} // namespace tevra
