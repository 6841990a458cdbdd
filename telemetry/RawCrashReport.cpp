/*
 * Turns the text left by a crashed process into a crash report. The lines are first sorted into a
 * map of fields and a list of backtrace lines; the report is then filled from these, with the
 * frames read by parseStackTrace. Missing fields do not reject the text, because a process may die
 * before its report is complete.
 */
#include "telemetry/RawCrashReport.h"

#include <QList>
#include <QMap>

#include <csignal>

namespace tevra {

namespace {

struct SignalName {
    int number;
    const char *name;
    const char *description;
    bool hasAddress; // a fault at a memory address, rather than a request to die
};

const SignalName kSignalNames[] = {
    {SIGSEGV, "SIGSEGV", "Segmentation fault", true},
#ifdef SIGBUS
    {SIGBUS, "SIGBUS", "Bus error", true},
#endif
    {SIGILL, "SIGILL", "Illegal instruction", true},
    {SIGFPE, "SIGFPE", "Floating-point exception", true},
    {SIGABRT, "SIGABRT", "Aborted", false},
};

// Reverses the handler's escaping in one pass. Taking the character after a backslash together
// with it keeps an escaped backslash followed by "n" from turning into a line break. A lone
// backslash at the end is kept.
QString unescaped(const QString &text)
{
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\\' && i + 1 < text.size()) {
            const QChar next = text[++i];
            result += next == u'n' ? QChar(u'\n') : next;
        } else {
            result += text[i];
        }
    }
    return result;
}

} // namespace

std::optional<CrashReport> crashReportFromRaw(const QByteArray &text, const QDateTime &fileTime)
{
    const QList<QByteArray> lines = text.split('\n');
    if (lines.isEmpty() || lines.first().trimmed() != raw::kMagic)
        return std::nullopt;

    QMap<QByteArray, QString> fields;
    QStringList backtrace;
    bool inBacktrace = false;
    for (const QByteArray &line : lines.mid(1)) {
        // After the marker, lines are no longer searched for fields, so a frame containing ": "
        // stays a frame.
        if (inBacktrace) {
            backtrace << QString::fromUtf8(line);
        } else if (line.trimmed() == raw::kBacktrace) {
            inBacktrace = true;
        } else if (const qsizetype colon = line.indexOf(": "); colon > 0) {
            // Splits at the first ": ", so "exception-value: open: denied" gives the value "open:
            // denied". If a key repeats, the last line wins.
            fields.insert(line.left(colon), QString::fromUtf8(line.mid(colon + 2)));
        }
    }

    CrashReport report;
    report.fatal = true;
    report.appVersion = fields.value(raw::kVersion);
    report.appBuild = fields.value(raw::kBuild);
    bool timeOk = false;
    const qint64 seconds = fields.value(raw::kTime).toLongLong(&timeOk);
    report.timestamp = timeOk ? QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC) : fileTime.toUTC();
    // The handler's own frame is already left out; the rest is innermost first.
    report.frames = parseStackTrace(backtrace.join(u'\n'));

    // A missing or unreadable number becomes 0, which matches no table entry and is reported as
    // "signal 0".
    const int signal = fields.value(raw::kSignal).toInt();
    const SignalName *known = nullptr;
    for (const SignalName &candidate : kSignalNames) {
        if (candidate.number == signal)
            known = &candidate;
    }
    const QString signalName = known ? QString::fromLatin1(known->name) : QStringLiteral("signal %1").arg(signal);

    // Tested before the signal, because an uncaught exception ends in abort() and its report
    // normally holds both; the exception tells more than SIGABRT.
    if (fields.contains(raw::kExceptionType)) {
        report.mechanism = QStringLiteral("terminate");
        report.type = unescaped(fields.value(raw::kExceptionType));
        report.value = unescaped(fields.value(raw::kExceptionValue));
        report.information << QStringLiteral("Uncaught exception; the process ended with %1").arg(signalName);
    } else {
        report.mechanism = QStringLiteral("signal");
        report.type = signalName;
        report.value = known ? QString::fromLatin1(known->description) : QStringLiteral("Fatal signal");
        if (known && known->hasAddress)
            report.value += QStringLiteral(" at address %1").arg(fields.value(raw::kAddress));
        report.information << QStringLiteral("Signal code %1").arg(fields.value(raw::kCode));
    }
    return report;
}

} // namespace tevra
