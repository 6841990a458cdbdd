#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace tevra {

// What a run did, as the reports (JUnit, HTML) and the run's own summary
// lines tell it. Both the desktop program and tevra-run fill these in.

struct StepResult {
    enum class Kind { passed, failed, skipped };
    QString name;
    Kind kind = Kind::skipped;
    double seconds = 0;
    // The failure text, or why the step did not run.
    QString message;
    // A picture of the app taken when the step failed: the absolute path of
    // a PNG file, or empty. The reports only refer to it (JUnit) or read it
    // (HTML); nothing here checks that it exists.
    QString screenshot = QString();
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

// The counts behind texts like "3 passed, 1 failed".
struct RunSummary {
    int casesPassed = 0;
    // Every test case that did not pass, those that could not run included.
    int casesFailed = 0;
    // Of casesFailed: the ones that could not run at all (CaseResult::error).
    int casesNotRun = 0;
    int stepsPassed = 0;
    int stepsFailed = 0;
    int stepsSkipped = 0;
    // The test cases' times added up.
    double seconds = 0;

    int cases() const { return casesPassed + casesFailed; }
    int steps() const { return stepsPassed + stepsFailed + stepsSkipped; }
    bool allPassed() const { return casesFailed == 0; }

    // "3 passed, 1 failed"
    QString casesText() const;
    // "12 passed, 1 failed, 4 skipped"
    QString stepsText() const;
};

RunSummary summarizeRun(const QList<CaseResult> &cases);

} // namespace tevra
