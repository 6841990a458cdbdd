#pragma once

#include <QList>
#include <QString>

#include <cstdio>

#include "runner/RunReport.h"

namespace tevra::cli {

// What the command-line runner prints while it works. On a terminal the
// step under way is a live line that its outcome replaces; elsewhere (a CI
// log) every line is printed once, when it is final.
class Progress {
public:
    Progress(std::FILE *out, bool live);

    // True when standard output is a terminal that can take a live line.
    static bool standardOutputIsLive();

    void line(const QString &text);
    void caseStarted(const QString &title, int stepCount);
    void stepStarted(int number, int total, const QString &name);
    void stepEnded(int number, int total, const StepResult &result);
    // The screenshot taken after the step reported last failed.
    void stepScreenshot(const QString &path);
    void caseEnded(const CaseResult &result);
    void summary(const QList<CaseResult> &results);

private:
    void endLiveLine();
    void write(const QString &text);

    std::FILE *m_out;
    bool m_live;
    bool m_liveLineOpen = false;
};

} // namespace tevra::cli
