/*
 * Drives a real authoring window through its pages and finds everything on screen by accessible
 * name. Before each test, init() opens a fresh window on the list page and selects a case.
 * navigate() then clicks or routes to a page, shows() waits until that page has rendered, and
 * showsNoneOf() looks for controls left over from other pages. navigate() does not wait for its
 * result, so shows() has to follow it. cleanup() fails the test if the QML engine reported
 * warnings along the way.
 */
#include <QTest>

#include "AuthoringWindow.h"
#include "ui/shell/Navigation.h"
#include "ui/testcases/ChosenCreationMethod.h"

using namespace tevra;
using namespace tevra::testing;

namespace {

// What a user sees of each shell page: its heading and one control on it.
struct ShellPage {
    const char *location;
    const char *heading;
    // Has to be found on this page alone, because showsNoneOf() takes another page's control as
    // proof that the page is still there.
    const char *control;
};

// Five entries give the pair test 5 * 4 = 20 ordered pairs; a new entry joins them by itself.
constexpr ShellPage kPages[] = {
    {"/testcaselist", "My Test Cases", "Add Test Case"},
    {"/logs", "Test Logs", "Export Logs"},
    {"/settings", "Settings", "Browse"},
    {"/testcasedetails", "Checkout", "Add Test Step"},
    {"/testcaseselection", "Select Test Creation Method", "Continue"},
};

// Returns a reference into kPages, not a copy, so callers can compare pages by address. An unknown
// location aborts the run through qFatal, which is why nothing is returned after the loop.
const ShellPage &page(const QString &location)
{
    for (const ShellPage &candidate : kPages) {
        if (location == QLatin1StringView(candidate.location))
            return candidate;
    }
    qFatal("no shell page %s", qPrintable(location));
}

// An empty result means the page has no side bar entry, and navigate() then picks another way to
// it.
QString sideBarTitle(const QString &location)
{
    if (location == QLatin1StringView("/testcaselist"))
        return QStringLiteral("Test Cases");
    if (location == QLatin1StringView("/logs"))
        return QStringLiteral("Logs");
    if (location == QLatin1StringView("/settings"))
        return QStringLiteral("Settings");
    return {};
}

} // namespace

// Every shell page renders after any sequence of navigations, reached the
// way a user reaches it, and shows its own content rather than a blank area
// or the page before.
class ShellPagesTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TemporarySettings> m_settings;
    // Declared after the settings so that it is destroyed before them.
    std::unique_ptr<AuthoringWindow> m_window;

    bool shows(const ShellPage &expected)
    {
        QuickDriver driver = m_window->driver();
        // Both items are looked up again on each poll, since the page may still be loading. A
        // width above zero rules out items that exist but have not been laid out.
        const bool found = QTest::qWaitFor([&] {
            QQuickItem *heading = driver.findByAccessibleName(QLatin1StringView(expected.heading));
            QQuickItem *control = driver.findByAccessibleName(QLatin1StringView(expected.control));
            return heading && control && heading->width() > 0 && control->width() > 0;
        });
        if (!found) {
            // Adding 1 skips the leading slash, so "/logs" gives the name "shell-missing-logs".
            m_window->driver().screenshot(QStringLiteral("shell-missing-") + QLatin1StringView(expected.location + 1));
            return false;
        }
        // Settings on a profile without an SDK path says so in a sheet; a
        // user dismisses it before going on.
        if (QLatin1StringView(expected.location) == QLatin1StringView("/settings")) {
            // If no such button turns up, the page still counts as shown.
            if (QQuickItem *dismiss = m_window->waitForName(QStringLiteral("Dismiss"))) {
                // The sheet slides in from below.
                (void)QTest::qWaitFor([&] {
                    // The button's box is mapped to scene coordinates and must lie wholly inside
                    // the window before the click. The result of the wait is ignored, so the click
                    // is tried even after a timeout.
                    const QRectF box = dismiss->mapRectToScene(QRectF(0, 0, dismiss->width(), dismiss->height()));
                    return QRectF(QPointF(0, 0), m_window->window()->size()).contains(box);
                });
                m_window->driver().clickItem(dismiss);
                // Waiting for the sheet to go keeps it from covering whatever the test clicks
                // next.
                return QTest::qWaitFor([&] { return !m_window->driver().findByAccessibleName(QStringLiteral("Dismiss")); });
            }
        }
        return true;
    }

    bool showsNoneOf(const ShellPage &shown)
    {
        QuickDriver driver = m_window->driver();
        for (const ShellPage &other : kPages) {
            if (&other == &shown || !qstrcmp(other.heading, shown.heading))
                continue;
            // "Settings" is both a page heading and a side bar entry; the
            // controls tell pages apart.
            if (driver.findByAccessibleName(QLatin1StringView(other.control)))
                return false;
        }
        return true;
    }

    // Goes from the page shown to `location` by the means a user has there.
    void navigate(const QString &from, const QString &to)
    {
        QuickDriver driver = m_window->driver();
        // Tested before the side bar because the list has an entry there too: from the details
        // page the back button is used, from "/logs" the "Test Cases" entry.
        if (from == QLatin1StringView("/testcasedetails") && to == QLatin1StringView("/testcaselist")) {
            QVERIFY(driver.click(QStringLiteral("Back to My Test Cases")));
        } else if (const QString title = sideBarTitle(to); !title.isEmpty()) {
            QVERIFY(driver.click(title));
        } else if (from == QLatin1StringView("/testcaselist") && to == QLatin1StringView("/testcasedetails")) {
            // The card in the list carries the same name as the heading of the details page it
            // opens.
            QQuickItem *card = m_window->waitForName(QStringLiteral("Checkout"));
            QVERIFY(card);
            driver.clickItem(card);
        } else {
            // The details page of the selected case and the creation method
            // page have no side bar entry of their own.
            m_window->navigator().go(to);
        }
    }

private Q_SLOTS:
    void init()
    {
        m_settings = std::make_unique<TemporarySettings>();
        m_window = std::make_unique<AuthoringWindow>();
        QVERIFY(m_window->show(QStringLiteral("/testcaselist")));
        m_window->selectTestCase({tapButtonStep(QStringLiteral("login"))});
    }

    void cleanup()
    {
        if (m_window)
            QVERIFY2(m_window->runtime->qmlWarnings().isEmpty(), qPrintable(m_window->runtime->qmlWarnings().join('\n')));
        // The window is closed while the settings it was opened with still exist.
        m_window.reset();
        m_settings.reset();
    }

    void everyOrderedPairOfPagesInOneWindow()
    {
        QString current = QStringLiteral("/testcaselist");
        QVERIFY(shows(page(current)));
        for (const ShellPage &from : kPages) {
            for (const ShellPage &to : kPages) {
                if (&from == &to)
                    continue;
                const QString step = QStringLiteral("%1 -> %2").arg(QLatin1StringView(from.location), QLatin1StringView(to.location));
                // The window is often elsewhere when a pair begins. After list -> logs, the pair
                // list -> settings first has to go back from logs to the list, and that detour is
                // checked as well.
                if (current != QLatin1StringView(from.location)) {
                    navigate(current, QLatin1StringView(from.location));
                    current = QLatin1StringView(from.location);
                    QVERIFY2(shows(from), qPrintable(QStringLiteral("on the way to ") + step));
                }
                navigate(current, QLatin1StringView(to.location));
                current = QLatin1StringView(to.location);
                QVERIFY2(shows(to), qPrintable(step));
                // Looks once without waiting, so it comes after shows() has seen the new page
                // arrive.
                QVERIFY2(showsNoneOf(to), qPrintable(step + QStringLiteral(": another page's control is still shown")));
            }
        }
    }

    void theSameSideBarEntryTwiceKeepsItsPage()
    {
        for (const char *location : {"/logs", "/settings", "/testcaselist"}) {
            const QString title = sideBarTitle(QLatin1StringView(location));
            QVERIFY(m_window->driver().click(title));
            QVERIFY(shows(page(QLatin1StringView(location))));
            // The second click asks for the page already open, which must neither blank it nor
            // leave it.
            QVERIFY(m_window->driver().click(title));
            QVERIFY(shows(page(QLatin1StringView(location))));
        }
    }

    void continueOnTheCreationMethodPageShowsTheList()
    {
        m_window->navigator().go(QStringLiteral("/testcaseselection"));
        QVERIFY(shows(page(QStringLiteral("/testcaseselection"))));
        QQuickItem *builder = m_window->waitForName(QStringLiteral("Manual Test Builder"));
        QVERIFY(builder);
        m_window->driver().clickItem(builder);
        // Polls until the choice has reached the context, so that Continue is not clicked before a
        // method is chosen.
        QTRY_VERIFY(m_window->context->chosenCreationMethod().isChosen());
        QVERIFY(m_window->driver().click(QStringLiteral("Continue")));
        QVERIFY(shows(page(QStringLiteral("/testcaselist"))));
        QVERIFY(showsNoneOf(page(QStringLiteral("/testcaselist"))));
    }
};

QTEST_MAIN(ShellPagesTest)
#include "tst_shellpages.moc"
