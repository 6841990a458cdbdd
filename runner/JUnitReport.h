#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include "runner/RunReport.h"

namespace tevra {

// The JUnit XML form most CI dashboards read: a <testsuite> per test case,
// a <testcase> per step with its time in seconds, <failure> with the
// failure text, <skipped> for steps that did not run. A failed step's
// screenshot follows its <failure> as
//   <system-out>[[ATTACHMENT|/absolute/path.png]]</system-out>
// the line Jenkins' JUnit attachments and GitLab's test reports pick up.
QByteArray junitXml(const QList<CaseResult> &cases);

// Writes junitXml() to `path` through a temporary file beside it; throws
// std::runtime_error naming the path when it cannot.
void writeJUnitReport(const QString &path, const QList<CaseResult> &cases);

} // namespace tevra
