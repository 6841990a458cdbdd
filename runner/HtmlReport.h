#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QtGlobal>

#include "runner/RunReport.h"

namespace tevra {

// The largest screenshot file the HTML report embeds; a larger one is left
// out with a note.
inline constexpr qint64 kHtmlReportScreenshotLimit = qint64(50) * 1024 * 1024;

// A report for people, readable offline in any browser: one HTML5 page in
// UTF-8 with its styles inline, no script and nothing fetched. A summary
// first (test cases, steps, total time, `generated`), a list of the test
// cases linking to their sections, then each test case in run order with a
// row per step. A failed step's screenshot is embedded as a data: URL when
// its file is a PNG of at most kHtmlReportScreenshotLimit bytes.
// `title` names the page; empty gives "Test report".
QByteArray htmlReport(const QList<CaseResult> &cases, const QDateTime &generated, const QString &title = QString());

// Writes htmlReport() to `path` through a temporary file beside it; throws
// std::runtime_error naming the path when it cannot.
void writeHtmlReport(const QString &path, const QList<CaseResult> &cases, const QDateTime &generated,
                     const QString &title = QString());

} // namespace tevra
