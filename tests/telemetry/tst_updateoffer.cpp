/*
 * Drives the update offer sheet in a test window of the app, from a local feed server through to
 * the browser. init() publishes a feed, opens the window and runs one check, so each test begins
 * with an update available. The tests then click the sheet's buttons and read the effect from QML
 * properties, the updater's state and the addresses caught by BrowserRecorder. Changes may arrive
 * on later turns of the event loop, so they are awaited with the QTRY_ macros.
 */
#include <QDesktopServices>
#include <QFile>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include "support/AppWindow.h"
#include "core/SettingsStore.h"
#include "support/Await.h"
#include "support/TestSettings.h"
#include "telemetry/update/UpdateComponent.h"
#include "update/FeedServer.h"

using namespace tevra;

namespace {

// A file that cannot be opened gives an empty array and no message, so a wrong name shows only in
// the feed that is then published.
QByteArray fixture(const char *name)
{
    QFile file(QStringLiteral(TEVRA_TEST_DATA_DIR "/update/") + QLatin1StringView(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Stands in for the browser: records what the app asked it to open.
class BrowserRecorder : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public Q_SLOTS:
    void open(const QUrl &url) { opened << url; }
};

class UpdateOfferTest : public QObject {
    Q_OBJECT
private:
    testing::TemporarySettings *m_settings = nullptr;
    std::unique_ptr<testing::AppWindow> m_window;
    std::unique_ptr<FeedServer> m_server;
    BrowserRecorder m_browser;

    UpdateComponent &updater() { return m_window->context->updateComponent(); }
    QQuickWindow *window() { return m_window->runtime->window(); }

    // Searches the window's object tree by objectName, which ties these tests to the names in the
    // QML; null if nothing matches.
    QObject *find(const char *objectName) { return window()->findChild<QObject *>(QLatin1StringView(objectName)); }

    // Sends a mouse click to the item's centre in window coordinates, so the item must be shown
    // and reachable. A failed check ends only this method: the test is marked as failed, but its
    // next line still runs.
    void click(const char *objectName)
    {
        auto *item = qobject_cast<QQuickItem *>(find(objectName));
        QVERIFY2(item, objectName);
        QVERIFY(item->isVisible());
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(window(), Qt::LeftButton, {}, centre.toPoint());
    }

private Q_SLOTS:
    void init()
    {
        // Set before the window exists, so that no https address can reach the real browser. Other
        // schemes are not caught.
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &m_browser, "open");
        m_browser.opened.clear();
        m_settings = new testing::TemporarySettings;
        m_server = std::make_unique<FeedServer>();
        m_server->publish(fixture("newer-release.xml"));
        m_window = std::make_unique<testing::AppWindow>(testing::AppWindow::Setup{.findScenes = false});
        QVERIFY(m_window->show(std::nullopt));

        // The sheet is hidden before the check, so its later appearance comes from the feed.
        QVERIFY(!find("updateOfferSheet")->property("visible").toBool());
        // The address must be in place before the check, which would otherwise not ask the local
        // server.
        testing::await(updater().setFeedURL(m_server->feedUrl()));
        testing::await(updater().checkForUpdates(false));
        QTRY_VERIFY(updater().updateAvailable());
    }

    void cleanup()
    {
        // The window goes first, while the server and settings it was started with still exist.
        m_window.reset();
        m_server.reset();
        delete m_settings;
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    }

    void aNewerReleaseIsOfferedInASheet()
    {
        QObject *sheet = find("updateOfferSheet");
        QTRY_VERIFY(sheet->property("opened").toBool());
        const QString text = find("updateOfferText")->property("text").toString();
        QVERIFY2(text.contains(QLatin1StringView("is available")), qPrintable(text));
        QVERIFY(find("updateReleaseNotesButton")->property("visible").toBool());
        QVERIFY2(m_window->runtime->qmlWarnings().isEmpty(), qPrintable(m_window->runtime->qmlWarnings().join('\n')));

        // An ordinary run writes no picture; it takes the environment variable to name a folder.
        if (const QString folder = qEnvironmentVariable("TEVRA_SCREENSHOT_DIR"); !folder.isEmpty())
            QVERIFY(window()->grabWindow().save(folder + QStringLiteral("/update-offer.png")));
    }

    void laterDismissesTheOfferWithoutOpeningAnything()
    {
        QTRY_VERIFY(find("updateOfferSheet")->property("opened").toBool());
        click("updateLaterButton");
        QTRY_VERIFY(!updater().updateAvailable());
        QTRY_VERIFY(!find("updateOfferSheet")->property("visible").toBool());
        QVERIFY(m_browser.opened.isEmpty());
    }

    void downloadOpensTheReleaseInTheBrowser()
    {
        QTRY_VERIFY(find("updateOfferSheet")->property("opened").toBool());
        // Read before the click, because downloading ends the offer and the address need not be
        // available afterwards.
        const QUrl expected = updater().downloadUrl();
        QVERIFY(!expected.isEmpty());
        click("updateDownloadButton");
        QTRY_COMPARE(m_browser.opened.size(), 1);
        QCOMPARE(m_browser.opened.first(), expected);
        QTRY_VERIFY(!updater().updateAvailable());
    }

    void releaseNotesOpenTheNotesPage()
    {
        QTRY_VERIFY(find("updateOfferSheet")->property("opened").toBool());
        click("updateReleaseNotesButton");
        QTRY_COMPARE(m_browser.opened.size(), 1);
        QCOMPARE(m_browser.opened.first(), updater().releaseNotesUrl());
        // Reading the notes leaves the offer open, unlike the other two buttons, so the user can
        // still decide.
        QVERIFY(updater().updateAvailable());
    }
};

// Windows and mouse events need a GUI application, so the guiless main of the other tests would
// not do.
QTEST_MAIN(UpdateOfferTest)
#include "tst_updateoffer.moc"
