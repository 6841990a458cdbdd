#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace tevra::cli {

struct StepResult {
    enum class Kind { passed, failed, skipped };
    QString name;
    Kind kind = Kind::skipped;
    double seconds = 0;
    // The failure text, or why the step did not run.
    QString message;
};

// One test case of the run, or an input that did not become one.
struct CaseResult {
    QString title;
    // The file it came from, or "stored: <title>".
    QString source;
    QDateTime started;
    double seconds = 0;
    QList<StepResult> steps;
    // It could not run at all: the file could not be read, there was no
    // connection. Reported as an error, not a failure.
    std::optional<QString> error;
    // It ran but failed without a failing step (it had no steps).
    std::optional<QString> failure;

    bool passed() const;
};

// The JUnit XML form most CI dashboards read: a <testsuite> per test case,
// a <testcase> per step with its time in seconds, <failure> with the
// failure text, <skipped> for steps that did not run.
QByteArray junitXml(const QList<CaseResult> &cases);

// Writes junitXml() to `path` through a temporary file beside it; throws
// std::runtime_error naming the path when it cannot.
void writeJUnitReport(const QString &path, const QList<CaseResult> &cases);

} // namespace tevra::cli
