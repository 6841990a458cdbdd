// The update check's readers: the release feed and the version comparison.
#include <QByteArrayView>
#include <QString>
#include <QUrl>

#include "fuzz/FuzzTargets.h"
#include "telemetry/update/Appcast.h"
#include "telemetry/update/SparkleVersion.h"
#include "telemetry/update/UpdateChoice.h"

namespace tevra::fuzz {

namespace {

// Reduces a comparison result to -1, 0 or 1, so that only its direction counts: 7 gives 1 - 0 = 1.
int sign(int value)
{
    return (value > 0) - (value < 0);
}

} // namespace

int releaseFeed(const std::uint8_t *data, std::size_t size)
{
    // Static, so the address is parsed on the first input only.
    static const QUrl feedUrl(QStringLiteral("https://releases.tevratests.com/tevratests_releases/appcast.xml"));
    const Appcast appcast = readAppcast(QByteArrayView(data, qsizetype(size)), feedUrl);
    if (!appcast.isValid() && !appcast.items.isEmpty())
        violated("a feed with an error has items");
    for (const AppcastItem &item : appcast.items) {
        if (item.version.isEmpty() || item.version.size() > kMaxVersionLength)
            violated("an item's version is empty or too long");
    }
    // The choice itself is not checked; the call runs the selection over whatever items the feed
    // produced.
    chooseUpdate(appcast.items, UpdateTarget{QStringLiteral("1.0.0"), QStringLiteral("macos"), QStringLiteral("14.2"),
                                             {QStringLiteral("beta")}});
    return 0;
}

int versionCompare(const std::uint8_t *data, std::size_t size)
{
    // Invalid UTF-8 becomes replacement characters, so any bytes give a text. Both views below
    // point into it, so it must outlive them.
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const qsizetype newline = text.indexOf(QLatin1Char('\n'));
    const QStringView a = newline < 0 ? QStringView(text) : QStringView(text).first(newline);
    // For "1.0\n2.0" the newline is at 3: a is "1.0" and b starts at 4. Without a newline, b is
    // empty.
    const QStringView b = newline < 0 ? QStringView() : QStringView(text).sliced(newline + 1);
    if (compareVersions(a, a) != 0 || compareVersions(b, b) != 0)
        violated("a version differs from itself");
    if (sign(compareVersions(a, b)) != -sign(compareVersions(b, a)))
        violated("the comparison is not antisymmetric");
    return 0;
}

} // namespace tevra::fuzz
