#pragma once

#include <QByteArrayView>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace tevra {

inline constexpr char kSparkleNamespace[] = "http://www.andymatuschak.org/xml-namespaces/sparkle";

// Longer versions are not versions: an item with one is left out, which also
// bounds the work of comparing them.
inline constexpr qsizetype kMaxVersionLength = 256;

struct AppcastEnclosure {
    QUrl url;
    qint64 length = -1;
    QString type;
    QString edSignature;
    // Absent means the item is for any platform we ship on.
    QString os;
    // Set on a delta update, which only patches one particular older build.
    QString deltaFrom;

    bool operator==(const AppcastEnclosure &) const = default;
};

struct AppcastItem {
    QString title;
    QUrl link;
    QString description;
    // Invalid when the feed has none or one we cannot read.
    QDateTime pubDate;
    // The machine version that orders releases.
    QString version;
    QString shortVersionString;
    QUrl releaseNotesLink;
    QString minimumSystemVersion;
    QString maximumSystemVersion;
    bool criticalUpdate = false;
    // Empty for the default channel.
    QString channel;
    std::optional<AppcastEnclosure> enclosure;

    QString displayVersion() const { return shortVersionString.isEmpty() ? version : shortVersionString; }
    bool isDelta() const { return enclosure && !enclosure->deltaFrom.isEmpty(); }

    bool operator==(const AppcastItem &) const = default;
};

struct Appcast {
    QList<AppcastItem> items;
    // One line per item that was left out because it could not be used.
    QStringList skippedItems;
    // Set when the feed as a whole is unusable; items is then empty.
    QString error;

    bool isValid() const { return error.isEmpty(); }
};

// Reads an RSS 2.0 appcast with Sparkle extensions. Relative links resolve
// against `feedUrl`. Never throws: a broken feed comes back with `error` set.
Appcast readAppcast(QByteArrayView xml, const QUrl &feedUrl = {});

// pubDate as real feeds write it: wrong weekdays, "GMT" zones, ISO dates.
// Returns an invalid QDateTime when the text is not a date.
QDateTime parseFeedDate(QStringView text);

} // namespace tevra
