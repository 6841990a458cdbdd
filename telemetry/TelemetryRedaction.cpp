#include "telemetry/TelemetryRedaction.h"

#include <QDir>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>

namespace tevra {

namespace {

const QString kRedacted = QStringLiteral("<redacted>");

bool isLoopbackHost(QStringView hostAndPort)
{
    static const QRegularExpression loopback(
        QStringLiteral(R"(^(?:[^@]*@)?(?:localhost|127(?:\.\d{1,3}){3}|\[::1\]|0\.0\.0\.0)(?::\d+)?$)"),
        QRegularExpression::CaseInsensitiveOption);
    return loopback.match(hostAndPort.toString()).hasMatch();
}

// The service's auth code is base64url and so usually ends in "=", but a
// URI on a loopback host is a VM Service (or its DDS) whatever the segment
// looks like; "ws" alone is the WebSocket path, not a code.
bool isAuthSegment(QStringView host, QStringView segment)
{
    if (segment.endsWith(u'=') || segment.endsWith(QLatin1StringView("%3D"), Qt::CaseInsensitive))
        return true;
    return isLoopbackHost(host) && segment != QLatin1StringView("ws");
}

QString redactUris(const QString &text, const QRegularExpression &pattern, const QString &hostSeparator)
{
    QString result;
    qsizetype copied = 0;
    auto matches = pattern.globalMatch(text);
    while (matches.hasNext()) {
        const auto match = matches.next();
        QStringView host = match.capturedView(2);
        if (!hostSeparator.isEmpty()) {
            // Percent-encoded form: "127.0.0.1%3A50123" -> compare as "127.0.0.1:50123".
            const QString decodedHost = host.toString().replace(hostSeparator, QStringLiteral(":"), Qt::CaseInsensitive);
            if (!isAuthSegment(decodedHost, match.capturedView(4)))
                continue;
        } else if (!isAuthSegment(host, match.capturedView(4))) {
            continue;
        }
        result += QStringView(text).mid(copied, match.capturedStart(4) - copied);
        result += kRedacted;
        copied = match.capturedEnd(4);
    }
    if (copied == 0)
        return text;
    result += QStringView(text).mid(copied);
    return result;
}

QString redactVmServiceUris(const QString &text)
{
    // "ws://127.0.0.1:50123/AbCdEf123=/ws", "http://[::1]:8181/x-Y_z=/"
    static const QRegularExpression plain(
        QStringLiteral(R"(((?:https?|wss?)://)([^\s/?#"'<>]+)(/)([A-Za-z0-9_+%=\-]+))"),
        QRegularExpression::CaseInsensitiveOption);
    // The same inside a query, as DevTools links carry it:
    // "?uri=http%3A%2F%2F127.0.0.1%3A50123%2FAbCdEf123%3D%2F"
    static const QRegularExpression encoded(
        QStringLiteral(R"(((?:https?|wss?)%3A%2F%2F)([^\s/%?&#"'<>]+(?:%3A\d+)?)(%2F)([A-Za-z0-9_+\-]+(?:%3D)*))"),
        QRegularExpression::CaseInsensitiveOption);
    // Typed without a scheme: "127.0.0.1:50123/AbCdEf123=/".
    static const QRegularExpression bare(
        QStringLiteral(R"(((?<![\w.:/\-@]))((?:localhost|\d{1,3}(?:\.\d{1,3}){3}|\[[0-9A-Fa-f:]+\]|[A-Za-z0-9.\-]+):\d+)(/)([A-Za-z0-9_+%=\-]+))"),
        QRegularExpression::CaseInsensitiveOption);
    return redactUris(redactUris(redactUris(text, plain, {}), encoded, QStringLiteral("%3A")), bare, {});
}

QString redactHome(QString text, const QString &homePath)
{
    QStringList homes;
    for (const QString &candidate : {homePath, QDir(homePath).canonicalPath(), QDir::toNativeSeparators(homePath)}) {
        QString home = candidate;
        while (home.size() > 1 && (home.endsWith(u'/') || home.endsWith(u'\\')))
            home.chop(1);
        if (home.size() > 1 && !homes.contains(home))
            homes << home;
    }
    // Longest first, so "/private/home/alice" wins over "/home/alice".
    std::sort(homes.begin(), homes.end(), [](const QString &a, const QString &b) { return a.size() > b.size(); });
    for (const QString &home : std::as_const(homes)) {
        // Only whole path components: "/home/alice2" is someone else.
        const QRegularExpression pattern(QStringLiteral(R"((?<![A-Za-z0-9._\-]))") + QRegularExpression::escape(home)
                                         + QStringLiteral(R"((?![A-Za-z0-9._\-]))"));
        text.replace(pattern, QStringLiteral("~"));
    }
    return text;
}

// An absolute path ("/home/alice/x.json", "~/x.json", "C:\\Users\\x.json",
// "file:///tmp/x.json") standing on its own, that is after a space, a quote,
// a bracket, "=", "," or ";": the separators inside a URL ("ws://host/x") or
// a relative path ("a/b") do not start one.
const QRegularExpression &localPathPattern()
{
    static const QRegularExpression pattern(QStringLiteral(
        R"((?:^|(?<=[\s"'`(\[{<=,;]))(?:file://)?(?:~|[A-Za-z]:)?(?:[/\\][^\s/\\"'`<>|:*?,;()\[\]{}]+)+[/\\]?)"));
    return pattern;
}

// Each local path becomes its file name: what the path says of the user's
// folders stays on the machine, what the file was stays readable.
//   "Cannot read /home/alice/tests/login.json." -> "Cannot read login.json."
QString reduceLocalPaths(const QString &text)
{
    QString result;
    qsizetype copied = 0;
    auto matches = localPathPattern().globalMatch(text);
    while (matches.hasNext()) {
        const auto match = matches.next();
        QStringView path = match.capturedView(0);
        while (path.endsWith(u'/') || path.endsWith(u'\\'))
            path.chop(1);
        qsizetype nameStart = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\')) + 1;
        QStringView name = path.mid(nameStart);
        // A full stop after the path ends the sentence, not the name.
        qsizetype kept = name.size();
        while (kept > 0 && name[kept - 1] == u'.')
            --kept;
        result += QStringView(text).mid(copied, match.capturedStart(0) - copied);
        result += name.left(kept);
        copied = kept < name.size() ? match.capturedStart(0) + nameStart + kept : match.capturedEnd(0);
    }
    if (copied == 0)
        return text;
    result += QStringView(text).mid(copied);
    return result;
}

} // namespace

QString redactForTelemetry(const QString &text)
{
    return redactForTelemetry(text, QDir::homePath());
}

QString redactForTelemetry(const QString &text, const QString &homePath)
{
    if (text.isEmpty())
        return text;
    return reduceLocalPaths(redactVmServiceUris(redactHome(text, homePath)));
}

} // namespace tevra
