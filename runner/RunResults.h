#pragma once

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QString>

#include <chrono>
#include <optional>

#include "core/Clock.h"
#include "model/Records.h"
#include "runner/RunReport.h"

namespace tevra {

class TestRunner;

// "tap on button (login_button)", in the words of the run's log lines.
QString stepName(const TestStep &step);

// What the latest run of each test case did, by test case id, as the
// runner reported it: each step's outcome with the time its command took
// (pauses excluded), the failure text and screenshot, and the run's own
// time. A run that starts replaces what the one before left; Abort forgets it.
class RunResults : public QObject {
    Q_OBJECT
public:
    struct StepOutcome {
        StepResult::Kind kind = StepResult::Kind::skipped;
        std::chrono::milliseconds took{0};
        QString failure;
        QString screenshot;
    };

    RunResults(TestRunner &runner, Clock &clock);

    // None while the step has no outcome from the latest run.
    std::optional<StepOutcome> step(const QString &testCaseId, const QString &stepId) const;
    // How long the latest run of the test case took, start to end; none
    // before it has ended.
    std::optional<std::chrono::milliseconds> runTime(const QString &testCaseId) const;
    // The test case as a report gives it, from its latest run; `source`
    // says where it came from.
    CaseResult caseResult(const TestCase &testCase, const QString &source = QString()) const;
    void forget(const QString &testCaseId);

Q_SIGNALS:
    // The results of that test case changed.
    void changed(const QString &testCaseId);

private:
    struct CaseRun {
        QDateTime started;
        Clock::Duration startedAt{0};
        std::optional<std::chrono::milliseconds> took;
        bool noSteps = false;
        QHash<QString, StepOutcome> steps;
    };

    void record(const QString &testCaseId, const QString &stepId, StepOutcome outcome);

    Clock &m_clock;
    QHash<QString, CaseRun> m_runs;
};

} // namespace tevra
