/*
 * Drives UpdateComponent through whole update checks against servers on the loopback address. A
 * test sets the feed address, starts a check, lets the event loop run until checkFinished arrives,
 * and then reads the offer, the status text and the log signals. Scheduling runs on a virtual
 * clock that the tests advance by hand, while network traffic takes real time, so the two are
 * waited for differently. The servers live in the test's own thread and answer only while the
 * event loop runs. Requests to open a page are redirected to a recorder.
 */
#include <QDesktopServices>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <memory>

#include "BuildInfo.h"
#include "core/VirtualClock.h"
#include "FeedServer.h"
#include "telemetry/update/UpdateComponent.h"
#include "UpdateFixtures.h"

using namespace tevra;
using namespace std::chrono_literals;
using CheckResult = UpdateComponent::CheckResult;
using Status = QHttpServerResponder::StatusCode;

namespace {

// Where the feed comes from in a test row.
enum class Peer { ReleaseServer, RefusingPort, SilentServer };

// The component's operations accept a call without suspending, so what they
// threw is known as soon as they return. Empty when the call was accepted.
QString rejectionOf(QCoro::Task<> operation)
{
    // Neither callback has run if the operation suspends, so this text is returned and the
    // caller's comparison fails. Acceptance clears it, and an exception replaces it with its
    // message.
    QString message = QStringLiteral("<still running>");
    operation.then([&message] { message.clear(); },
                   [&message](const std::exception &error) { message = QString::fromUtf8(error.what()); });
    return message;
}

} // namespace

// Test tables carry their values through Qt's meta-type system. The macro specialises a Qt
// template, so it has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Peer)

// Stands in for the browser: records what the component asks to open.
class BrowserRecorder : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;

public Q_SLOTS:
    // QDesktopServices finds this slot by the name "open", so renaming it means changing the
    // string passed to setUrlHandler too.
    void open(const QUrl &url) { opened.append(url); }
};

// A component as the app wires it, on a virtual clock, for a Linux build 1.0.0.
struct UpdateHarness {
    // The order of the members matters. They are destroyed in reverse, so the spies go first, then
    // the component, and the network manager and clock that it was given outlive it.
    VirtualClock clock;
    QNetworkAccessManager network;
    std::unique_ptr<UpdateComponent> component;
    std::unique_ptr<QSignalSpy> finished;
    std::unique_ptr<QSignalSpy> logged;

    explicit UpdateHarness(std::chrono::milliseconds transferTimeout = 5s)
    {
        UpdateConfig config;
        config.network = &network;
        // A fixed version and system keep the outcomes the same on every machine that runs the
        // tests. The last value is an empty list of followed channels.
        config.target = UpdateTarget{QStringLiteral("1.0.0"), QStringLiteral("linux"), QStringLiteral("12"), {}};
        config.transferTimeout = transferTimeout;
        // Opening goes through QDesktopServices so that the URL handlers a test installs can catch
        // it.
        config.openUrl = [](const QUrl &url) { return QDesktopServices::openUrl(url); };
        component = std::make_unique<UpdateComponent>(clock, config);
        // The spies attach before any operation is called, so no signal from a check is missed.
        finished = std::make_unique<QSignalSpy>(component.get(), &UpdateComponent::checkFinished);
        logged = std::make_unique<QSignalSpy>(component.get(), &UpdateComponent::logMessageRequested);
    }

    // Needs at least one finished check, since last() must not be called on an empty list. Callers
    // wait for the spy first.
    CheckResult lastResult() const { return finished->last().at(0).value<CheckResult>(); }
    bool loggedError() const
    {
        // The second argument of the log signal tells whether the message is an error, so one such
        // message is enough.
        return std::any_of(logged->cbegin(), logged->cend(), [](const QList<QVariant> &args) { return args.at(1).toBool(); });
    }
};

class UpdateComponentTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void checkOutcome_data();
    void checkOutcome();
    void requestNamesTheApp();
    void defaultTargetIsTheBuildVersion();
    void componentGoneBeforeTheAnswer();
    void scheduledChecksRepeat_data();
    void scheduledChecksRepeat();
    void setFeedURLRejectsBadAddresses_data();
    void setFeedURLRejectsBadAddresses();
    void checkNeedsAFeed();
    void offerOpensOnlyWebPages_data();
    void offerOpensOnlyWebPages();
};

void UpdateComponentTest::initTestCase()
{
    // The spies store CheckResult as a variant, so the type is registered here, before the first
    // test creates a harness.
    qRegisterMetaType<CheckResult>();
}

void UpdateComponentTest::checkOutcome_data()
{
    QTest::addColumn<Peer>("peer");
    QTest::addColumn<QByteArray>("feed");
    QTest::addColumn<Status>("status");
    QTest::addColumn<bool>("inBackground");
    QTest::addColumn<CheckResult>("result");
    QTest::addColumn<QString>("offeredVersion");
    // What the user sees afterwards; a background check that fails shows nothing.
    QTest::addColumn<QString>("statusText");

    const auto fixture = [](const char *name) { return updateFixture(QString::fromLatin1(name)); };
    const QString newest = QStringLiteral("TevraTests 1.0.0 is the newest version available.");
    const QString offer12 = QStringLiteral("TevraTests 1.2 is available; you have 1.0.0.");

    // The same cases run in both modes and expect the same CheckResult. Only the status text may
    // differ.
    for (const bool background : {false, true}) {
        const char *mode = background ? "background" : "foreground";
        // Gives the text for a foreground check and an empty string for a background one. The
        // newer-release row does not use it because an offer is shown in both modes.
        const auto quietUnless = [background](const QString &text) { return background ? QString() : text; };
        QTest::addRow("%s: newer release", mode)
            << Peer::ReleaseServer << fixture("newer-release.xml") << Status::Ok << background
            << CheckResult::UpdateFound << "1.2" << offer12;
        // Having no newer release is also kept quiet in the background, not just failures.
        QTest::addRow("%s: only older", mode)
            << Peer::ReleaseServer << fixture("older-only.xml") << Status::Ok << background << CheckResult::UpToDate
            << "" << quietUnless(newest);
        QTest::addRow("%s: malformed XML", mode)
            << Peer::ReleaseServer << fixture("malformed.xml") << Status::Ok << background << CheckResult::Failed
            << "" << quietUnless(QStringLiteral("Update check failed. The update feed is not valid XML: "));
        QTest::addRow("%s: HTTP 404", mode)
            << Peer::ReleaseServer << QByteArray("Not Found") << Status::NotFound << background
            << CheckResult::Failed << ""
            << quietUnless(QStringLiteral("Update check failed. The update server answered HTTP 404 Not Found."));
        // The body and status in this row go to the release server, which is not the one being
        // asked.
        QTest::addRow("%s: connection refused", mode)
            << Peer::RefusingPort << QByteArray() << Status::Ok << background << CheckResult::Failed << ""
            << quietUnless(QStringLiteral("Update check failed. Could not reach the update server: Connection refused."));
    }
    QTest::newRow("only a delta") << Peer::ReleaseServer << fixture("delta-only.xml") << Status::Ok << false
                                  << CheckResult::UpToDate << "" << newest;
    QTest::newRow("other OS") << Peer::ReleaseServer << fixture("other-os.xml") << Status::Ok << false
                              << CheckResult::UpToDate << "" << newest;
    QTest::newRow("other channel") << Peer::ReleaseServer << fixture("beta-channel.xml") << Status::Ok << false
                                   << CheckResult::UpToDate << "" << newest;
    QTest::newRow("version only in the URL")
        << Peer::ReleaseServer << fixture("version-in-url.xml") << Status::Ok << false << CheckResult::UpdateFound
        << "1.3.0" << "TevraTests 1.3.0 is available; you have 1.0.0.";
    QTest::newRow("empty channel") << Peer::ReleaseServer << fixture("empty-channel.xml") << Status::Ok << false
                                   << CheckResult::Failed << ""
                                   << "Update check failed. The update feed lists no releases.";
    // The expected text ends before the list of skipped releases, because the test compares only
    // the beginning.
    QTest::newRow("missing versions") << Peer::ReleaseServer << fixture("missing-versions.xml") << Status::Ok
                                      << false << CheckResult::Failed << ""
                                      << "Update check failed. The update feed lists no usable release. ";
    QTest::newRow("HTTP 500") << Peer::ReleaseServer << QByteArray("<h1>Internal Server Error</h1>")
                              << Status::InternalServerError << false << CheckResult::Failed << ""
                              << "Update check failed. The update server answered HTTP 500 Internal Server Error.";
    // The notes alone are 6 MiB, so the feed is over the 5 MB limit although it is well formed.
    QTest::newRow("huge feed") << Peer::ReleaseServer << oversizedAppcast(6 * 1024 * 1024) << Status::Ok << false
                               << CheckResult::Failed << ""
                               << "Update check failed. The update feed is larger than 5 MB.";
    // The 0.3 seconds in the message is the 300 ms timeout that checkOutcome gives this peer, so
    // the two must change together.
    QTest::newRow("no answer") << Peer::SilentServer << QByteArray() << Status::Ok << false << CheckResult::Failed
                               << "" << "Update check failed. The update server did not answer within 0.3 seconds.";
}

void UpdateComponentTest::checkOutcome()
{
    QFETCH(Peer, peer);
    QFETCH(QByteArray, feed);
    QFETCH(Status, status);
    QFETCH(bool, inBackground);
    QFETCH(CheckResult, result);
    QFETCH(QString, offeredVersion);
    QFETCH(QString, statusText);

    FeedServer releaseServer;
    releaseServer.publish(feed, status);
    SilentServer silentServer;
    // The conditional evaluates just one branch, so a port is probed and released only for the
    // refusing row, shortly before it is used.
    const QUrl feedUrl = peer == Peer::ReleaseServer  ? releaseServer.feedUrl()
                         : peer == Peer::SilentServer ? silentServer.feedUrl()
                                                      : refusingFeedUrl();

    // The short timeout is for the peer that never answers. The other rows get 5 seconds, so a
    // slow machine does not turn them into timeouts.
    UpdateHarness harness(peer == Peer::SilentServer ? 300ms : 5s);
    UpdateComponent &component = *harness.component;
    QCOMPARE(rejectionOf(component.setFeedURL(feedUrl)), QString());
    QCOMPARE(rejectionOf(component.checkForUpdates(inBackground)), QString());
    // The call returns with the request still under way, so this has to be checked before the
    // event loop runs.
    QVERIFY(component.checking());

    QTRY_COMPARE(harness.finished->size(), 1);
    QCOMPARE(harness.lastResult(), result);
    QVERIFY(!component.checking());
    // A check asks the server exactly once, even when the answer is an error. The other peers do
    // not count requests.
    if (peer == Peer::ReleaseServer)
        QCOMPARE(releaseServer.requestCount(), 1);

    QCOMPARE(component.updateAvailable(), result == CheckResult::UpdateFound);
    QCOMPARE(component.offeredVersion(), offeredVersion);
    // An empty expectation needs its own test because every string starts with the empty string.
    // The prefix match leaves room for details such as the parser's message.
    QVERIFY2(statusText.isEmpty() ? component.statusText().isEmpty() : component.statusText().startsWith(statusText),
             qPrintable(component.statusText()));
    // Failures always reach the log, whether or not the user is told.
    QCOMPARE(harness.loggedError(), result == CheckResult::Failed);
}

void UpdateComponentTest::requestNamesTheApp()
{
    FeedServer server;
    server.publish(updateFixture(QStringLiteral("newer-release.xml")));
    UpdateHarness harness;
    UpdateComponent &component = *harness.component;
    QCOMPARE(rejectionOf(component.setFeedURL(server.feedUrl())), QString());
    QCOMPARE(rejectionOf(component.checkForUpdates(false)), QString());
    QTRY_COMPARE(harness.finished->size(), 1);

    // RSS is preferred, and the low weight of 0.1 still lets the server answer with another type.
    QCOMPARE(server.lastHeader("Accept"), QByteArray("application/rss+xml,*/*;q=0.1"));
    QCOMPARE(server.lastHeader("User-Agent"), QByteArray("TevraTests/1.0.0"));
    // The title and links must come from the Linux release, not from the macOS one listed first in
    // the same feed.
    QCOMPARE(component.offeredTitle(), QStringLiteral("TevraTests 1.2.0 for Linux"));
    QCOMPARE(component.releaseNotesUrl(), QUrl(QStringLiteral("https://tevratests.com/releases/1.2.0/notes.html")));
    QCOMPARE(component.downloadUrl(),
             QUrl(QStringLiteral(
                 "https://releases.tevratests.com/tevratests_releases/TevraTests-1.2.0-linux-x86_64.tar.gz")));
}

void UpdateComponentTest::defaultTargetIsTheBuildVersion()
{
    FeedServer server;
    server.publish(updateFixture(QStringLiteral("older-only.xml")));
    VirtualClock clock;
    // The empty configuration sets no network manager, target or timeout, so the component has to
    // work with its own defaults.
    UpdateComponent component(clock, UpdateConfig{});
    QSignalSpy finished(&component, &UpdateComponent::checkFinished);

    QCOMPARE(rejectionOf(component.setFeedURL(server.feedUrl())), QString());
    QCOMPARE(rejectionOf(component.checkForUpdates(false)), QString());
    QTRY_COMPARE(finished.size(), 1);
    const QString version = QString::fromLatin1(build::kVersion);
    // The version comes from the build, so this test needs no change when the application gets a
    // new one.
    QCOMPARE(server.lastHeader("User-Agent"), QByteArray("TevraTests/") + build::kVersion);
    QCOMPARE(component.statusText(), QStringLiteral("TevraTests %1 is the newest version available.").arg(version));
}

void UpdateComponentTest::componentGoneBeforeTheAnswer()
{
    FeedServer server;
    server.publish(updateFixture(QStringLiteral("newer-release.xml")));
    UpdateHarness harness;
    // The component's own signals disappear with it, so the end of the request is observed on the
    // network manager, which the harness keeps.
    QSignalSpy answered(&harness.network, &QNetworkAccessManager::finished);
    QCOMPARE(rejectionOf(harness.component->setFeedURL(server.feedUrl())), QString());
    QCOMPARE(rejectionOf(harness.component->checkForUpdates(true)), QString());

    // The component is destroyed between sending the request and receiving the answer. The reply
    // that arrives during the wait below must not reach the deleted object.
    harness.component.reset();
    QTRY_COMPARE(answered.size(), 1);
    QCOMPARE(server.requestCount(), 1);
}

void UpdateComponentTest::scheduledChecksRepeat_data()
{
    QTest::addColumn<int>("requested");
    QTest::addColumn<int>("effective");

    QTest::newRow("hourly") << 3600 << 3600;
    QTest::newRow("two hours") << 7200 << 7200;
    // Intervals under an hour are raised to 3600 seconds and not rejected. That includes 0, which
    // does not switch the schedule off.
    QTest::newRow("below the minimum") << 60 << 3600;
    QTest::newRow("zero") << 0 << 3600;
}

void UpdateComponentTest::scheduledChecksRepeat()
{
    QFETCH(int, requested);
    QFETCH(int, effective);
    const std::chrono::seconds interval(effective);

    FeedServer server;
    server.publish(updateFixture(QStringLiteral("older-only.xml")));
    UpdateHarness harness;
    UpdateComponent &component = *harness.component;

    // The start-up order: feed, a check now, then the schedule.
    QCOMPARE(rejectionOf(component.setFeedURL(server.feedUrl())), QString());
    QCOMPARE(rejectionOf(component.checkForUpdates(false)), QString());
    // The first check is still running here. Setting the interval must not start another one,
    // which the request count of 1 confirms.
    QCOMPARE(rejectionOf(component.setScheduledCheckInterval(requested)), QString());
    QTRY_COMPARE(harness.finished->size(), 1);
    QCOMPARE(server.requestCount(), 1);
    QCOMPARE(component.statusText(), QStringLiteral("TevraTests 1.0.0 is the newest version available."));
    // The virtual clock has not moved since the interval was set, so the whole interval remains.
    QCOMPARE(harness.clock.nextDueIn(), interval);

    // Stops one second short and then completes the interval. For 3600 seconds, nothing may start
    // at 3599 and a check must be running at 3600.
    harness.clock.advance(interval - 1s);
    QVERIFY(!component.checking());
    harness.clock.advance(1s);
    QVERIFY(component.checking());
    // The clock only starts the check. The answer travels over a real socket, so the event loop
    // has to run until it arrives.
    QTRY_COMPARE(harness.finished->size(), 2);
    QCOMPARE(server.requestCount(), 2);

    // A failing scheduled check stays out of the user's way.
    server.publish("Service Unavailable", Status::ServiceUnavailable);
    // The next check was planned a full interval after the previous one, so this single step
    // starts the third.
    harness.clock.advance(interval);
    QTRY_COMPARE(harness.finished->size(), 3);
    QCOMPARE(server.requestCount(), 3);
    QCOMPARE(harness.lastResult(), CheckResult::Failed);
    // The text from the first check stays: a failed scheduled check neither replaces nor clears
    // it.
    QCOMPARE(component.statusText(), QStringLiteral("TevraTests 1.0.0 is the newest version available."));
    QVERIFY(harness.loggedError());
    // A failure leaves the rhythm alone, and the next check is again one full interval away.
    QCOMPARE(harness.clock.nextDueIn(), interval);
}

void UpdateComponentTest::setFeedURLRejectsBadAddresses_data()
{
    QTest::addColumn<QUrl>("url");
    QTest::addColumn<QString>("message");

    const QString notValid = QStringLiteral("The update feed URL is empty or not a valid URL.");
    QTest::newRow("empty") << QUrl() << notValid;
    // The bracket of the IPv6 address is never closed, so QUrl holds an invalid address and the
    // component gives the same message as for an empty one.
    QTest::newRow("malformed") << QUrl(QStringLiteral("http://[::1")) << notValid;
    QTest::newRow("file") << QUrl(QStringLiteral("file:///tmp/appcast.xml"))
                          << "The update feed URL must be an http or https address: \"file:///tmp/appcast.xml\".";
    QTest::newRow("ftp") << QUrl(QStringLiteral("ftp://releases.tevratests.com/appcast.xml"))
                         << "The update feed URL must be an http or https address: "
                            "\"ftp://releases.tevratests.com/appcast.xml\".";
    // A relative address is valid to QUrl but has no scheme, so it fails the scheme test and not
    // the validity test.
    QTest::newRow("relative") << QUrl(QStringLiteral("tevratests_releases/appcast.xml"))
                              << "The update feed URL must be an http or https address: "
                                 "\"tevratests_releases/appcast.xml\".";
}

void UpdateComponentTest::setFeedURLRejectsBadAddresses()
{
    QFETCH(QUrl, url);
    QFETCH(QString, message);

    UpdateHarness harness;
    // An accepted address comes first, so the last comparison can show that a rejected one leaves
    // it in place. No check is started, so this host is not contacted.
    const QUrl good(QStringLiteral("https://releases.tevratests.com/tevratests_releases/appcast.xml"));
    QCOMPARE(rejectionOf(harness.component->setFeedURL(good)), QString());
    QCOMPARE(rejectionOf(harness.component->setFeedURL(url)), message);
    QCOMPARE(harness.component->feedURL(), good);
}

void UpdateComponentTest::checkNeedsAFeed()
{
    UpdateHarness harness;
    QCOMPARE(rejectionOf(harness.component->checkForUpdates(false)), QStringLiteral("No update feed URL is set."));
    // The rejected call must not leave the component marked as busy.
    QVERIFY(!harness.component->checking());
}

void UpdateComponentTest::offerOpensOnlyWebPages_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QList<QUrl>>("opened");

    QTest::newRow("download") << "newer-release.xml"
                              << QList<QUrl>{QUrl(QStringLiteral("https://releases.tevratests.com/tevratests_releases/"
                                                                 "TevraTests-1.2.0-linux-x86_64.tar.gz"))};
    // With no download to open, the page of the release is expected instead.
    QTest::newRow("release page") << "release-page-only.xml"
                                  << QList<QUrl>{QUrl(QStringLiteral("https://tevratests.com/releases/1.2.0"))};
    // The release is still offered, but opening it does nothing visible and logs an error.
    QTest::newRow("no web link") << "unsafe-links.xml" << QList<QUrl>();
}

void UpdateComponentTest::offerOpensOnlyWebPages()
{
    QFETCH(QString, fixture);
    QFETCH(QList<QUrl>, opened);

    // Every scheme the fixtures use goes to the recorder, so nothing reaches a real browser.
    const QStringList schemes{QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("file"),
                              QStringLiteral("smb"), QStringLiteral("javascript")};
    BrowserRecorder browser;
    // The handlers apply to the whole process. They are installed before the check starts and
    // removed at the end, as the recorder lives only as long as this function.
    for (const QString &scheme : schemes)
        QDesktopServices::setUrlHandler(scheme, &browser, "open");

    FeedServer server;
    server.publish(updateFixture(fixture));
    UpdateHarness harness;
    UpdateComponent &component = *harness.component;
    QSignalSpy offerChanged(&component, &UpdateComponent::offerChanged);
    QCOMPARE(rejectionOf(component.setFeedURL(server.feedUrl())), QString());
    QCOMPARE(rejectionOf(component.checkForUpdates(false)), QString());
    QTRY_COMPARE(harness.finished->size(), 1);
    QVERIFY(component.updateAvailable());

    component.openDownload();
    // Opening happens inside the openDownload call, so the result can be compared without waiting.
    QCOMPARE(browser.opened, opened);
    // Having nothing to open counts as an error in the log, while a page that was opened must
    // leave no error.
    QCOMPARE(harness.loggedError(), opened.isEmpty());

    component.dismissOffer();
    QVERIFY(!component.updateAvailable());
    QVERIFY(component.offeredVersion().isEmpty());
    QVERIFY(component.downloadUrl().isEmpty());
    // One signal announces the offer and one its dismissal. Opening the download leaves the offer
    // as it is and adds none.
    QCOMPARE(offerChanged.size(), 2);

    for (const QString &scheme : schemes)
        QDesktopServices::unsetUrlHandler(scheme);
}

// QDesktopServices belongs to Qt Gui, so this program needs a GUI application object, unlike the
// tests that use QTEST_GUILESS_MAIN.
QTEST_MAIN(UpdateComponentTest)
#include "tst_update_component.moc"
