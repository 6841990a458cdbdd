/*
 * Checks the feed reader against appcasts stored as fixtures or built inline, from complete feeds
 * to broken ones. The feed tests pass bytes and a feed address to readAppcast and inspect the
 * result: a usable feed gives items plus messages about skipped releases, and an unusable one
 * gives an error and no items. A bad release costs only itself as long as another one can be used.
 * The date tests call parseFeedDate directly. Table-driven tests take their rows from the _data
 * slot of the same name, so the columns must match what QFETCH reads in name and type.
 */
#include <QTest>

#include "UpdateFixtures.h"
#include "telemetry/update/Appcast.h"

using namespace tevra;

namespace {

// Nothing is downloaded from this address. It is the base for relative links, which the "relative
// enclosure URL" row depends on.
const QUrl kFeedUrl(QStringLiteral("https://releases.tevratests.com/tevratests_releases/appcast.xml"));

// Puts the given XML inside one item of a minimal feed that declares the sparkle prefix. The text
// may itself contain "</item><item>" to make two releases, because the wrapper supplies only the
// first opening tag and the last closing tag.
QByteArray feedWithItem(const QByteArray &itemXml)
{
    return QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                      "<rss version=\"2.0\" xmlns:sparkle=\"http://www.andymatuschak.org/xml-namespaces/sparkle\">"
                      "<channel>\n<item>")
        + itemXml + "</item>\n</channel></rss>\n";
}

} // namespace

// Qt Test runs each private slot here as a test, except those ending in _data, which fill the
// table for the slot they are named after.
class AppcastTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void readsEveryReleaseField();
    void matchesSparkleByNamespaceUri();
    void findsTheVersion_data();
    void findsTheVersion();
    void skipsReleaseWithoutVersion();
    void skipsReleasesTooDeepOrTooLong_data();
    void skipsReleasesTooDeepOrTooLong();
    void rejectsUnusableFeeds_data();
    void rejectsUnusableFeeds();
    void readsPubDatesLeniently_data();
    void readsPubDatesLeniently();
};

void AppcastTest::readsEveryReleaseField()
{
    const Appcast appcast = readAppcast(updateFixture(QStringLiteral("newer-release.xml")), kFeedUrl);
    QVERIFY2(appcast.isValid(), qPrintable(appcast.error));
    QCOMPARE(appcast.items.size(), 3);
    QVERIFY(appcast.skippedItems.isEmpty());

    const AppcastItem &mac = appcast.items[0];
    QCOMPARE(mac.title, QStringLiteral("TevraTests 1.2.0"));
    QCOMPARE(mac.link, QUrl(QStringLiteral("https://tevratests.com/releases/1.2.0")));
    QVERIFY(mac.description.startsWith(QStringLiteral("<h2>What's new</h2>")));
    QCOMPARE(mac.pubDate, QDateTime(QDate(2024, 5, 14), QTime(9, 30), Qt::UTC));
    QCOMPARE(mac.version, QStringLiteral("1.2.0"));
    QCOMPARE(mac.shortVersionString, QStringLiteral("1.2"));
    // The short version is shown to users when there is one, while the full 1.2.0 stays in version
    // for comparing.
    QCOMPARE(mac.displayVersion(), QStringLiteral("1.2"));
    QCOMPARE(mac.releaseNotesLink, QUrl(QStringLiteral("https://tevratests.com/releases/1.2.0/notes.html")));
    QCOMPARE(mac.minimumSystemVersion, QStringLiteral("12.0"));
    QVERIFY(!mac.criticalUpdate);
    QVERIFY(mac.channel.isEmpty());
    // The delta inside <sparkle:deltas> is not the item's download.
    QVERIFY(mac.enclosure);
    QVERIFY(!mac.isDelta());
    QCOMPARE(mac.enclosure->url,
             QUrl(QStringLiteral("https://releases.tevratests.com/tevratests_releases/TevraTests-1.2.0.dmg")));
    QCOMPARE(mac.enclosure->length, 48213345);
    QCOMPARE(mac.enclosure->type, QStringLiteral("application/octet-stream"));
    QCOMPARE(mac.enclosure->os, QStringLiteral("macos"));
    QVERIFY(mac.enclosure->edSignature.startsWith(QStringLiteral("7cLALFUHSwvEJWSkV8aMreoBe4")));

    const AppcastItem &linuxItem = appcast.items[1];
    QVERIFY(linuxItem.criticalUpdate);
    QCOMPARE(linuxItem.enclosure->os, QStringLiteral("linux"));
    QCOMPARE(linuxItem.enclosure->type, QStringLiteral("application/gzip"));

    const AppcastItem &older = appcast.items[2];
    QCOMPARE(older.pubDate, QDateTime(QDate(2024, 3, 7), QTime(15, 5), Qt::UTC));
    QVERIFY(older.shortVersionString.isEmpty());
    // Without a short version the display falls back to the full version.
    QCOMPARE(older.displayVersion(), QStringLiteral("1.1.0"));
    // An enclosure that names no system keeps an empty os instead of a guessed one.
    QVERIFY(older.enclosure->os.isEmpty());
}

void AppcastTest::matchesSparkleByNamespaceUri()
{
    const Appcast appcast = readAppcast(updateFixture(QStringLiteral("prefixed-namespace.xml")), kFeedUrl);
    QVERIFY2(appcast.isValid(), qPrintable(appcast.error));
    QCOMPARE(appcast.items.size(), 1);
    const AppcastItem &item = appcast.items.first();
    QCOMPARE(item.version, QStringLiteral("1.2.0"));
    QCOMPARE(item.channel, QStringLiteral("beta"));
    QCOMPARE(item.enclosure->os, QStringLiteral("linux"));
    QVERIFY(!item.isDelta());
}

void AppcastTest::findsTheVersion_data()
{
    QTest::addColumn<QByteArray>("itemXml");
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("displayVersion");
    QTest::addColumn<QUrl>("enclosureUrl");

    // Three versions compete here: 1.2.0 in the enclosure attribute, 1.1.0 in the element and
    // 1.0.0 in the file name. The attribute wins, for the short version as well.
    QTest::newRow("enclosure attribute before element")
        << QByteArray(R"(<sparkle:version>1.1.0</sparkle:version><sparkle:shortVersionString>1.1</sparkle:shortVersionString>)"
                      R"(<enclosure url="https://x.test/TevraTests_1.0.0.zip" sparkle:version="1.2.0" sparkle:shortVersionString="1.2"/>)")
        << "1.2.0" << "1.2" << QUrl("https://x.test/TevraTests_1.0.0.zip");
    // The element beats the 1.0.0 in the file name, and the spaces around its text are trimmed.
    QTest::newRow("element")
        << QByteArray(R"(<sparkle:version> 1.1.0 </sparkle:version><enclosure url="https://x.test/TevraTests_1.0.0.zip"/>)")
        << "1.1.0" << "1.1.0" << QUrl("https://x.test/TevraTests_1.0.0.zip");
    // With no version in the XML, the file name supplies it: TevraTests_1.3.0.zip gives 1.3.0. The
    // query string takes no part in this but stays in the enclosure URL.
    QTest::newRow("file name")
        << QByteArray(R"(<enclosure url="https://x.test/downloads/TevraTests_1.3.0.zip?src=feed"/>)")
        << "1.3.0" << "1.3.0" << QUrl("https://x.test/downloads/TevraTests_1.3.0.zip?src=feed");
    // The name has two underscores, and the version is what follows the last one. Both parts of
    // the .tar.gz suffix must go, or the version would end in ".tar".
    QTest::newRow("file name with .tar.gz")
        << QByteArray(R"(<enclosure url="https://x.test/TevraTests_linux_1.3.1b2.tar.gz"/>)")
        << "1.3.1b2" << "1.3.1b2" << QUrl("https://x.test/TevraTests_linux_1.3.1b2.tar.gz");
    // Resolving against kFeedUrl replaces its last path segment, appcast.xml, with the file name
    // from the enclosure.
    QTest::newRow("relative enclosure URL")
        << QByteArray(R"(<enclosure url="TevraTests_1.4.0.zip"/>)")
        << "1.4.0" << "1.4.0"
        << QUrl("https://releases.tevratests.com/tevratests_releases/TevraTests_1.4.0.zip");
    // A release without an enclosure is still a valid item. Its expected URL is empty, which
    // matches the fallback used in the comparison below.
    QTest::newRow("short version element only")
        << QByteArray(R"(<sparkle:version>2024.05.14</sparkle:version><sparkle:shortVersionString>May 2024</sparkle:shortVersionString>)")
        << "2024.05.14" << "May 2024" << QUrl();
}

void AppcastTest::findsTheVersion()
{
    QFETCH(QByteArray, itemXml);
    QFETCH(QString, version);
    QFETCH(QString, displayVersion);
    QFETCH(QUrl, enclosureUrl);

    const Appcast appcast = readAppcast(feedWithItem(itemXml), kFeedUrl);
    QVERIFY2(appcast.isValid(), qPrintable(appcast.error));
    QCOMPARE(appcast.items.size(), 1);
    QCOMPARE(appcast.items.first().version, version);
    QCOMPARE(appcast.items.first().displayVersion(), displayVersion);
    // The enclosure is optional, so it has to be tested before its URL is read.
    QCOMPARE(appcast.items.first().enclosure ? appcast.items.first().enclosure->url : QUrl(), enclosureUrl);
}

void AppcastTest::skipsReleaseWithoutVersion()
{
    // The literal closes the wrapper's first item and opens a second one. The first has no version
    // in any of the three places, as "TevraTests-nightly.zip" contains none, and the second is
    // complete.
    const QByteArray feed = feedWithItem(R"(<title>Nightly</title><enclosure url="https://x.test/TevraTests-nightly.zip"/></item>)"
                                         R"(<item><title>TevraTests 1.2.0</title><sparkle:version>1.2.0</sparkle:version>)");
    const Appcast appcast = readAppcast(feed, kFeedUrl);
    QVERIFY2(appcast.isValid(), qPrintable(appcast.error));
    QCOMPARE(appcast.items.size(), 1);
    QCOMPARE(appcast.items.first().title, QStringLiteral("TevraTests 1.2.0"));
    // The skipped release is reported by its title, while the feed as a whole stays valid.
    QCOMPARE(appcast.skippedItems, QStringList{QStringLiteral("Release \"Nightly\" has no version.")});
}

void AppcastTest::skipsReleasesTooDeepOrTooLong_data()
{
    QTest::addColumn<QByteArray>("itemXml");
    QTest::addColumn<QString>("problem");

    // Builds balanced markup, so the rows fail on depth and not on broken XML: nested(2) gives
    // "<b><b></b></b>".
    const auto nested = [](int depth) { return QByteArray("<b>").repeated(depth) + QByteArray("</b>").repeated(depth); };
    // Used to overflow the stack while the title was read.
    QTest::newRow("title nested 60000 deep")
        << "<title>" + nested(60000) + "</title><sparkle:version>1.3.0</sparkle:version>"
        << "Release \"\" nests elements more than 64 levels deep.";
    // 64 nested elements inside the description are already too many, so at least one enclosing
    // element counts towards the limit of 64. The title was read before the problem, so the
    // message can name the release, unlike in the row above.
    QTest::newRow("description nested one level too deep")
        << "<title>Deep</title><description>" + nested(64) + "</description><sparkle:version>1.3.0</sparkle:version>"
        << "Release \"Deep\" nests elements more than 64 levels deep.";
    // "1." plus 300 digits makes 302 characters, over the limit of 256.
    QTest::newRow("version too long")
        << "<title>Long</title><sparkle:version>1." + QByteArray(300, '1') + "</sparkle:version>"
        << "Release \"Long\" has a version longer than 256 characters.";
    // 257 characters is one over the limit. The system version shares the limit and the message of
    // the release version.
    QTest::newRow("minimum system version too long")
        << "<title>Long</title><sparkle:version>1.3.0</sparkle:version><sparkle:minimumSystemVersion>"
               + QByteArray(257, '1') + "</sparkle:minimumSystemVersion>"
        << "Release \"Long\" has a version longer than 256 characters.";
}

void AppcastTest::skipsReleasesTooDeepOrTooLong()
{
    QFETCH(QByteArray, itemXml);
    QFETCH(QString, problem);

    // A good release follows the bad one, which shows that the reader leaves a rejected item at
    // the right place and carries on with the next.
    const QByteArray feed = feedWithItem(itemXml + "</item><item><title>Good</title><description><p>Fixes <b>"
                                                   "crashes</b></p></description><sparkle:version>1.2.0</sparkle:version>");
    const Appcast appcast = readAppcast(feed, kFeedUrl);
    QVERIFY2(appcast.isValid(), qPrintable(appcast.error));
    QCOMPARE(appcast.skippedItems, QStringList{problem});
    QCOMPARE(appcast.items.size(), 1);
    QCOMPARE(appcast.items.first().title, QStringLiteral("Good"));
    // Markup nested in a description loses its tags but keeps its text, so the pieces join into
    // one plain sentence.
    QCOMPARE(appcast.items.first().description, QStringLiteral("Fixes crashes"));
}

void AppcastTest::rejectsUnusableFeeds_data()
{
    QTest::addColumn<QByteArray>("feed");
    QTest::addColumn<QString>("error");

    // The expected texts are prefixes. This one stops at the colon because the parser's own
    // wording follows it.
    QTest::newRow("broken XML") << updateFixture(QStringLiteral("malformed.xml"))
                                << "The update feed is not valid XML: ";
    QTest::newRow("plain text") << QByteArray("Service temporarily unavailable")
                                << "The update feed is not valid XML: ";
    QTest::newRow("empty body") << QByteArray() << "The update feed is not valid XML: ";
    // Cutting at 900 bytes leaves elements unclosed. The fixture has to stay longer than that,
    // since first() must not be asked for more bytes than there are.
    QTest::newRow("truncated") << updateFixture(QStringLiteral("newer-release.xml")).first(900)
                               << "The update feed is not valid XML: ";
    QTest::newRow("HTML page") << QByteArray("<!DOCTYPE html>\n<html><head><title>Sign in</title></head><body/></html>")
                               << "The update feed is not an RSS feed: its root element is <html>.";
    // Qt's cost for these grows with the square of the attributes.
    QByteArray attributes;
    // The loop includes 64, so it writes a0 to a64, which is 65 attributes and one over the limit.
    for (int i = 0; i <= 64; ++i)
        attributes += " a" + QByteArray::number(i) + "='x'";
    QTest::newRow("many attributes")
        << feedWithItem("<title>A</title><enclosure" + attributes + "/><sparkle:version>1</sparkle:version>")
        << "The update feed has an element with more than 64 attributes.";
    // The root element is a proper rss here, so the declaration alone must cause the rejection.
    // The HTML page above also has a document type but is reported by its root element.
    QTest::newRow("declarations")
        << QByteArray("<?xml version='1.0'?><!DOCTYPE rss [<!ATTLIST item a CDATA 'x'>]><rss version='2.0'><channel>"
                      "<item><title>A</title></item></channel></rss>")
        << "The update feed declares a document type, which an appcast never does.";
    QTest::newRow("no channel") << QByteArray(R"(<rss version="2.0"><item/></rss>)")
                                << "The update feed has no channel.";
    QTest::newRow("empty channel") << updateFixture(QStringLiteral("empty-channel.xml"))
                                   << "The update feed lists no releases.";
    // When no release is left, the messages about the skipped ones are appended to the error, in
    // feed order.
    QTest::newRow("no versions") << updateFixture(QStringLiteral("missing-versions.xml"))
                                 << "The update feed lists no usable release. Release \"TevraTests 1.2.0\" has no "
                                    "version. Release \"TevraTests 1.1.0\" has no version.";
}

void AppcastTest::rejectsUnusableFeeds()
{
    QFETCH(QByteArray, feed);
    QFETCH(QString, error);

    const Appcast appcast = readAppcast(feed, kFeedUrl);
    QVERIFY(!appcast.isValid());
    QVERIFY2(appcast.error.startsWith(error), qPrintable(appcast.error));
    QVERIFY(appcast.items.isEmpty());
}

void AppcastTest::readsPubDatesLeniently_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDateTime>("expected");

    // Every valid row below describes this one instant, 18:45 UTC, in a different notation.
    const QDateTime monday(QDate(2006, 1, 9), QTime(18, 45, 0), Qt::UTC);
    QTest::newRow("RFC 822") << "Mon, 09 Jan 2006 18:45:00 +0000" << monday;
    // 9 January 2006 was a Monday. A weekday that contradicts the date is ignored and does not
    // invalidate it.
    QTest::newRow("wrong weekday") << "Wed, 09 Jan 2006 18:45:00 +0000" << monday;
    QTest::newRow("GMT") << "Mon, 09 Jan 2006 18:45:00 GMT" << monday;
    QTest::newRow("UT") << "Mon, 09 Jan 2006 18:45:00 UT" << monday;
    QTest::newRow("Z") << "09 Jan 2006 18:45:00 Z" << monday;
    // EST is five hours behind UTC, so 13:45 becomes 18:45.
    QTest::newRow("US zone") << "Mon, 09 Jan 2006 13:45:00 EST" << monday;
    QTest::newRow("offset") << "Mon, 09 Jan 2006 19:45:00 +0100" << monday;
    QTest::newRow("no seconds") << "Mon, 09 Jan 2006 18:45 +0000" << monday;
    QTest::newRow("ISO 8601") << "2006-01-09T18:45:00Z" << monday;
    // The offset is subtracted: 20:45 at +02:00 is 18:45 UTC.
    QTest::newRow("ISO 8601 offset") << "2006-01-09T20:45:00+02:00" << monday;
    // An unknown zone gives an invalid date. Reading it as UTC could be hours off.
    QTest::newRow("unknown zone") << "Mon, 09 Jan 2006 18:45:00 XYZ" << QDateTime();
    QTest::newRow("not a date") << "last Tuesday" << QDateTime();
    QTest::newRow("empty") << "" << QDateTime();
}

void AppcastTest::readsPubDatesLeniently()
{
    QFETCH(QString, text);
    QFETCH(QDateTime, expected);

    const QDateTime parsed = parseFeedDate(text);
    // Validity is compared first, so an unreadable text that yields some date fails here, and the
    // instant is compared only where one is expected.
    QCOMPARE(parsed.isValid(), expected.isValid());
    if (expected.isValid())
        QCOMPARE(parsed.toUTC(), expected);
}

// A core application is enough because nothing here needs a display. The test class is defined in
// a .cpp file, so its moc output has to be included after it.
QTEST_GUILESS_MAIN(AppcastTest)
#include "tst_appcast.moc"
