/*
 * Opens the app's sheets in a window built for each test, operates them by accessible name, key
 * press or tap, and checks the sheet stack, the drawn items and the stored settings. A typical
 * test creates temporary settings, builds and shows a SheetWindow, opens a sheet through the root
 * navigator, waits in sheetShown and then acts. Results are read from two sides: the navigator's
 * entries tell what is open, and the driver tells what is on screen. Data-driven tests take their
 * rows from the slot of the same name ending in _data. The last test checks little and saves
 * pictures, and it is skipped without an output folder.
 */
#include <QApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSettings>
#include <QTest>

#include "app/Program.h"
#include "core/SettingsStore.h"
#include "core/ShowAnalyticsConsent.h"
#include "core/TelemetryEnabled.h"
#include "support/AppWindow.h"
#include "support/TestSettings.h"
#include "ui/controls/Appearance.h"
#include "ui/sheets/AboutConsent.h"
#include "ui/sheets/NotificationSheets.h"
#include "ui/sheets/ProgressOverlayState.h"
#include "ui/shell/RootNavigator.h"
#include "ui/testcases/TestProgress.h"

using namespace std::chrono_literals;

using namespace tevra;

// Lets the enum be a test data column for addColumn and QFETCH. The macro specialises a global
// template, so it has to stand outside any namespace.
Q_DECLARE_METATYPE(tevra::SheetPresentation)

namespace {

// The real window with its sheet host, on virtual time, with a loaded
// preferences store in a temporary folder.
struct SheetWindow : testing::AppWindow {
    // The configure lambda runs on behalf of the base class, while openedUrls is a member that is
    // constructed after that base. It therefore just stores a closure over this, and the list is
    // first touched when a link is opened later.
    explicit SheetWindow(std::optional<bool> dark = std::nullopt)
        : AppWindow(Setup{.configure =
                              [this](ProgramOptions &chosen) {
                                  chosen.documentationUrl = QUrl(QStringLiteral("https://docs.example.test/"));
                                  chosen.openUrl = [this](const QUrl &url) {
                                      openedUrls << url;
                                      return true;
                                  };
                              },
                          .dark = dark,
                          // A first run: the consent sheet's tests open it themselves.
                          .consentAnswered = false})
    {
    }

    // Waits until the sheet's content is on screen and its entrance is over.
    bool sheetShown(const QString &objectName)
    {
        // Polls while processing events, because the sheet's item may not exist yet when the
        // opening call returns. On timeout the result is false, so callers wrap this in QVERIFY
        // before they use the item.
        if (!QTest::qWaitFor([&] { return driver().findByObjectName(objectName) != nullptr; }))
            return false;
        // Plays past the entrance, so that positions are final and clicks land where the controls
        // come to rest.
        play(450ms);
        return true;
    }

    // Addresses the app asked to open, in call order. The recording closure reports success, so no
    // browser is started.
    QList<QUrl> openedUrls;
};

// Leaves onOk and onYes unset. Tests that need an action assign it to the returned value before
// opening the sheet.
BottomNotification notification(const QString &title, const QString &message,
                                BottomNotificationType type = BottomNotificationType::ok)
{
    BottomNotification made;
    made.title = title;
    made.message = message;
    made.type = type;
    return made;
}

// Reads the title from the entry's properties, not from the screen, so it can identify a sheet
// without searching for its item.
QString titleOf(const SheetStack::Entry &entry)
{
    return entry.content.properties.value(QStringLiteral("title")).toString();
}

} // namespace

class SheetsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs this once before the other slots. The application instance already exists then,
    // because the generated main creates it first.
    void initTestCase() { configureApplication(*QCoreApplication::instance()); }

    void yesClosesFirstThenRunsItsAction()
    {
        // Declared before the window, so it is in place while the window is built and, by reverse
        // order of destruction, is still there when the window goes. The other window tests keep
        // the same order.
        testing::TemporarySettings settings;
        SheetWindow app;
        QVERIFY(app.show());

        // Starts at -1, a count that no real stack can have, so a later 0 proves that the action
        // ran and saw an empty stack.
        int sheetsOpenWhenYesRan = -1;
        int yesRuns = 0;
        BottomNotification question =
            notification(QStringLiteral("Delete Test Step"),
                         QStringLiteral("Are you sure you want to delete the selected test step?"),
                         BottomNotificationType::yesNo);
        question.onYes = [&] {
            ++yesRuns;
            sheetsOpenWhenYesRan = app.navigator().openSheetCount();
        };
        openNotificationSheet(app.context->rootNavigator(), question);
        QVERIFY(app.sheetShown(QStringLiteral("bottomNotification")));
        // A yes/no question must not offer OK as well. The next test checks the reverse for the
        // plain type.
        QVERIFY(!app.driver().findByAccessibleName(QStringLiteral("OK")));
        QVERIFY(app.driver().click(QStringLiteral("Yes")));
        // Compared without waiting, so the action has to run before click returns.
        QCOMPARE(yesRuns, 1);
        // The count was taken inside the action. If the sheet closed after running it, the value
        // would be 1. Closing first means an action can open a follow-up sheet without that one
        // being closed in its place.
        QCOMPARE(sheetsOpenWhenYesRan, 0);

        // "No" closes and runs nothing.
        openNotificationSheet(app.context->rootNavigator(), question);
        // The same question, with its action still attached, is shown again, so a run caused by
        // "No" would raise yesRuns to 2.
        QVERIFY(app.sheetShown(QStringLiteral("bottomNotification")));
        QVERIFY(app.driver().click(QStringLiteral("No")));
        QCOMPARE(yesRuns, 1);
        QCOMPARE(app.navigator().openSheetCount(), 0);
    }

    void okRunsItsActionAndOnlyOkShows()
    {
        testing::TemporarySettings settings;
        SheetWindow app;
        QVERIFY(app.show());
        bool ran = false;
        // The type argument is left out, so this uses the default ok type with its single button.
        BottomNotification message =
            notification(QStringLiteral("Logs Exported"), QStringLiteral("Logs exported successfully"));
        message.onOk = [&] { ran = true; };
        openNotificationSheet(app.context->rootNavigator(), message);
        QVERIFY(app.sheetShown(QStringLiteral("bottomNotification")));
        QVERIFY(!app.driver().findByAccessibleName(QStringLiteral("Yes")));
        QVERIFY(app.driver().click(QStringLiteral("OK")));
        QVERIFY(ran);
        QCOMPARE(app.navigator().openSheetCount(), 0);
    }

    // Crosses both flags. The two dismissible rows must end with 0 open sheets and the other two
    // with 1, whichever way the closing is tried.
    void outsideTapsAndEscapeCloseOnlyDismissibleSheets_data()
    {
        QTest::addColumn<bool>("dismissible");
        QTest::addColumn<bool>("useEscape");
        QTest::newRow("dismissible, tap outside") << true << false;
        QTest::newRow("dismissible, Escape") << true << true;
        QTest::newRow("not dismissible, tap outside") << false << false;
        QTest::newRow("not dismissible, Escape") << false << true;
    }

    void outsideTapsAndEscapeCloseOnlyDismissibleSheets()
    {
        QFETCH(bool, dismissible);
        QFETCH(bool, useEscape);
        testing::TemporarySettings settings;
        SheetWindow app;
        QVERIFY(app.show());
        openNotificationSheet(app.context->rootNavigator(), app.context->testCaseStore(), ErrorNotification{QStringLiteral("Connection Error"), QStringLiteral("x")},
                              dismissible);
        QVERIFY(app.sheetShown(QStringLiteral("errorNotification")));
        if (useEscape)
            QTest::keyClick(app.runtime->window(), Qt::Key_Escape);
        else
            app.driver().clickAt({600, 60});
        // For a sheet that must stay, this passes on the first look, since the count is 1 already.
        // It really waits in the dismissible rows alone.
        QTRY_COMPARE(app.navigator().openSheetCount(), dismissible ? 0 : 1);
        // Gives a wrongly triggered close time to happen, so the second comparison catches a sheet
        // that should have stayed but closed late.
        app.play(50ms);
        QCOMPARE(app.navigator().openSheetCount(), dismissible ? 0 : 1);
    }

    void dismissClosesTheErrorNotification()
    {
        testing::TemporarySettings settings;
        SheetWindow app;
        QVERIFY(app.show());
        // Passing false turns off closing by outside tap and Escape, which shows that the Dismiss
        // button works independently of that flag.
        openNotificationSheet(app.context->rootNavigator(), app.context->testCaseStore(),
                              ErrorNotification{QStringLiteral("Test Step Failed"),
                                                QStringLiteral("Failed at step 3. See logs for more information.")},
                              false);
        QVERIFY(app.sheetShown(QStringLiteral("errorNotification")));
        QVERIFY(app.driver().findByAccessibleName(QStringLiteral("Test Step Failed")));
        QVERIFY(app.driver().click(QStringLiteral("Dismiss")));
        QCOMPARE(app.navigator().openSheetCount(), 0);
    }

    void abortRunsOnlyItsActionAndTheProgressBarFollowsItsNumbers()
    {
        testing::TemporarySettings settings;
        SheetWindow app;
        QVERIFY(app.show());
        int aborts = 0;
        openRunningTestsSheet(app.context->rootNavigator(), [&] { ++aborts; });
        QVERIFY(app.sheetShown(QStringLiteral("runningTests")));
        // A running test must not lose its sheet through a stray tap, so the entry has to be
        // marked as not dismissible.
        QVERIFY(!app.navigator().sheets()->entries().constFirst().dismissible);

        QQuickItem *sheet = app.driver().findByObjectName(QStringLiteral("runningTests"));
        // Sets the item's properties directly, standing in for a test run. The bar and the text
        // must both follow from these two numbers.
        sheet->setProperty("finished", 1);
        sheet->setProperty("total", 4);
        QQuickItem *bar = app.driver().findByObjectName(QStringLiteral("testProgressBar"));
        QQuickItem *strip = app.driver().findByObjectName(QStringLiteral("progressStrip"));
        QVERIFY(bar && strip);
        QCOMPARE(bar->property("fraction").toDouble(), 0.25);
        // The strip fills its share of the bar's width less 24. With a bar 424 wide, a quarter
        // done gives (424 - 24) * 0.25 = 100.
        QCOMPARE(strip->width(), (bar->width() - 24) * 0.25);
        QVERIFY(app.driver().findByAccessibleName(QStringLiteral("1 of 4 Tests completed")));

        QVERIFY(app.driver().click(QStringLiteral("Abort")));
        QCOMPARE(aborts, 1);
        // Abort reports the wish and leaves the sheet open. Whoever supplied the action has to
        // close it.
        QCOMPARE(app.navigator().openSheetCount(), 1);
    }

    void progressFractionAndText_data()
    {
        QTest::addColumn<int>("finished");
        QTest::addColumn<int>("total");
        QTest::addColumn<double>("fraction");
        QTest::addColumn<QString>("text");
        // Qt Test converts string literals streamed into a row to QString, which matches the type
        // of the text column.
        QTest::newRow("one of four") << 1 << 4 << 0.25 << "1 of 4 Tests completed";
        QTest::newRow("none yet") << 0 << 3 << 0.0 << "0 of 3 Tests completed";
        QTest::newRow("all") << 3 << 3 << 1.0 << "3 of 3 Tests completed";
        // With a total of 0 the fraction must be 0 and not the result of a division by zero.
        QTest::newRow("case without steps") << 0 << 0 << 0.0 << "0 of 0 Tests completed";
        // The fraction is capped at 1, so the strip cannot outgrow its bar, while the text keeps
        // the raw numbers 5 and 4.
        QTest::newRow("more finished than steps") << 5 << 4 << 1.0 << "5 of 4 Tests completed";
    }

    void progressFractionAndText()
    {
        QFETCH(int, finished);
        QFETCH(int, total);
        // Needs no window: fraction and text are worked out from the two setters alone.
        TestProgress progress;
        progress.setFinished(finished);
        progress.setTotal(total);
        QFETCH(double, fraction);
        QFETCH(QString, text);
        // QCOMPARE allows doubles a tiny relative difference, but an expected 0.0 is matched by an
        // exact zero only.
        QCOMPARE(progress.fraction(), fraction);
        QCOMPARE(progress.text(), text);
    }

    void progressSheetRedrawsWithTheOverlayInPlace()
    {
        testing::TemporarySettings settings;
        SheetWindow app;
        QVERIFY(app.show());
        openProgressSheet(app.context->rootNavigator());
        QVERIFY(app.sheetShown(QStringLiteral("progressSheet")));
        QVERIFY(app.driver().findByAccessibleName(QStringLiteral("Launching App")));
        QVERIFY(app.driver().findByAccessibleName(QStringLiteral("Please wait while your app is being launched.")));
        // Kept to tell an updated sheet from one that was closed and opened again, since the count
        // would be 1 in both cases.
        const int sheetId = app.navigator().sheets()->entries().constFirst().sheetId;

        // Changes the shared overlay state and does not touch the navigator. The open sheet has to
        // pick up the new texts by itself.
        app.context->progressOverlayState().showOverlay(
            {QStringLiteral("App Launched"), QStringLiteral("Connecting to the app..."),
             TevraTestsAnimations::tevratestsconnectionbanner});
        QTRY_VERIFY(app.driver().findByAccessibleName(QStringLiteral("App Launched")));
        QCOMPARE(app.navigator().openSheetCount(), 1);
        QCOMPARE(app.navigator().sheets()->entries().constFirst().sheetId, sheetId);

        app.navigator().close();
        QCOMPARE(app.navigator().openSheetCount(), 0);
        // Closing with nothing open throws instead of being ignored, so code that may run after a
        // sheet has gone must check the count first.
        QVERIFY_THROWS_EXCEPTION(NavigationError, app.navigator().close());
    }

    void importExportProgressShowsTheBlueBoxWithItsAnimationAndBar_data()
    {
        QTest::addColumn<QString>("animation");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("dark");
        QTest::newRow("export, light") << "export" << "Exporting Test Case"
                                       << "Preparing \"Login Flow\" for export..." << false;
        QTest::newRow("import, dark") << "import" << "Importing Test Case" << "Reading selected file..." << true;
    }

    void importExportProgressShowsTheBlueBoxWithItsAnimationAndBar()
    {
        QFETCH(QString, animation);
        QFETCH(QString, title);
        QFETCH(QString, message);
        QFETCH(bool, dark);
        // Any QML warning, such as an assignment to a property the sheet lacks.
        QTest::failOnWarning(QRegularExpression(QStringLiteral(R"(\.qml(:\d+)?)")));
        // The warning trap above is set before the window is built, so warnings raised while the
        // QML loads fail the test too. Its pattern matches any message containing ".qml", as the
        // line number part is optional.
        testing::TemporarySettings settings;
        SheetWindow app(dark);
        QVERIFY(app.show());
        // This overload takes a component by name with its properties, so a misspelt property is
        // not caught when compiling. The warning trap is what reveals it.
        openNotificationSheet(app.context->rootNavigator(),
                              SheetContent{QStringLiteral("ImportExportProgressSheet"),
                                           {{QStringLiteral("title"), title},
                                            {QStringLiteral("message"), message},
                                            {QStringLiteral("animation"), animation}},
                                           {}},
                              false);
        QVERIFY(app.sheetShown(QStringLiteral("importExportProgressSheet")));
        auto *sheet = app.driver().findByObjectName(QStringLiteral("importExportProgressSheet"));
        QCOMPARE(sheet->property("color").value<QColor>(), QColor(QStringLiteral("#2174F1")));
        QCOMPARE(sheet->property("radius").toReal(), 40.0);
        QVERIFY(sheet->height() >= 200);
        QCOMPARE(sheet->width(), 1200.0);
        // The items compared below can have different parents, so each rectangle is mapped to
        // scene coordinates first.
        const QRectF box = sheet->mapRectToScene(QRectF(0, 0, sheet->width(), sheet->height()));
        // The default window is 1200 by 800, so this width and bottom edge mean that the sheet
        // spans the window and sits flush with its lower edge.
        QCOMPARE(box.bottom(), 800.0);

        // Title and message, on the accessibility tree, the title above.
        QQuickItem *titleLine = app.driver().findByAccessibleName(title);
        QQuickItem *messageLine = app.driver().findByAccessibleName(message);
        QVERIFY(titleLine && messageLine);
        const QRectF titleBox = titleLine->mapRectToScene(QRectF(0, 0, titleLine->width(), titleLine->height()));
        const QRectF messageBox = messageLine->mapRectToScene(QRectF(0, 0, messageLine->width(), messageLine->height()));
        QVERIFY(titleBox.bottom() <= messageBox.top());
        QVERIFY(box.contains(titleBox) && box.contains(messageBox));

        // The animation of the flow, loaded, at the lower left, left of the texts.
        auto *picture = app.driver().findByObjectName(QStringLiteral("transferAnimation"));
        QVERIFY(picture);
        QCOMPARE(picture->property("animation").toString(), animation);
        // Loading may finish after the sheet appears, so this polls instead of checking once.
        QTRY_VERIFY(picture->property("isLoaded").toBool());
        QCOMPARE(picture->size(), QSizeF(400, 500));
        const QRectF pictureBox = picture->mapRectToScene(QRectF(0, 0, picture->width(), picture->height()));
        QVERIFY(pictureBox.left() < box.left() + 100);
        // The picture's bottom edge must lie in the lower half of the sheet. Its top is not
        // checked against the sheet's top edge. For a sheet from 400 to 800, the picture's bottom
        // must be below 600.
        QVERIFY(pictureBox.bottom() > box.top() + box.height() / 2);
        QVERIFY(pictureBox.right() <= titleBox.left());

        // The endless bar along the bottom edge, below everything else.
        auto *bar = app.driver().findByObjectName(QStringLiteral("transferProgress"));
        QVERIFY(bar);
        QVERIFY(bar->property("indeterminate").toBool());
        QCOMPARE(bar->height(), 16.0);
        const QRectF barBox = bar->mapRectToScene(QRectF(0, 0, bar->width(), bar->height()));
        // For a sheet 1200 wide, the bar must be wider than 960, and its lower edge must lie less
        // than 40 above the sheet's.
        QVERIFY(barBox.width() > box.width() * 0.8);
        QVERIFY(barBox.bottom() > box.bottom() - 40);
        QVERIFY(barBox.top() >= messageBox.bottom());
        QVERIFY(barBox.top() >= pictureBox.bottom());
        auto *run = app.driver().findByObjectName(QStringLiteral("transferProgressRun"));
        // An indeterminate bar has no value to compare, so movement is the proof that it runs: the
        // position is noted and must change before the wait ends.
        const qreal before = run->x();
        QTRY_VERIFY(!qFuzzyCompare(run->x(), before));

        QVERIFY(!app.navigator().sheets()->entries().constFirst().dismissible);
        app.driver().clickAt({600, 60});
        // Leaves time for a close to take effect, so the count of 1 shows that the tap was really
        // ignored.
        app.play(50ms);
        QCOMPARE(app.navigator().openSheetCount(), 1);
    }

    void sheetsStackAndCloseFromTheTop()
    {
        testing::TemporarySettings settings;
        SheetWindow app;
        QVERIFY(app.show());
        openNotificationSheet(app.context->rootNavigator(), app.context->testCaseStore(), ErrorNotification{QStringLiteral("First"), QString()});
        openNotificationSheet(app.context->rootNavigator(), notification(QStringLiteral("Second"), QString()));
        // Waiting for the second sheet is enough, because the first was put on the stack before
        // it.
        QVERIFY(app.sheetShown(QStringLiteral("bottomNotification")));
        QCOMPARE(app.navigator().openSheetCount(), 2);
        // The top sheet takes the taps: OK belongs to "Second".
        QVERIFY(app.driver().click(QStringLiteral("OK")));
        QCOMPARE(app.navigator().openSheetCount(), 1);
        // Entries run from the bottom of the stack to the top, so constFirst is the sheet opened
        // earliest. It must be the one that survives.
        QCOMPARE(titleOf(app.navigator().sheets()->entries().constFirst()), QStringLiteral("First"));
    }

    void adaptiveDialogsFollowTheWindowWidth_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<SheetPresentation>("presentation");
        // The rows sit on both sides of each width limit. Widths from 300 to 599 give a
        // full-height bottom sheet. Below 300 and from 600 up it is a dialog, and crossing 950
        // changes nothing.
        QTest::newRow("299 watch") << 299 << SheetPresentation::dialog;
        QTest::newRow("300 mobile") << 300 << SheetPresentation::fullHeightBottomSheet;
        QTest::newRow("599 mobile") << 599 << SheetPresentation::fullHeightBottomSheet;
        QTest::newRow("600 tablet") << 600 << SheetPresentation::dialog;
        QTest::newRow("949 tablet") << 949 << SheetPresentation::dialog;
        QTest::newRow("950 desktop") << 950 << SheetPresentation::dialog;
    }

    void adaptiveDialogsFollowTheWindowWidth()
    {
        QFETCH(int, width);
        QFETCH(SheetPresentation, presentation);
        testing::TemporarySettings settings;
        SheetWindow app;
        QVERIFY(app.show({width, 700}));
        // The navigator learns the width from the window, possibly a little later than show
        // returns. Opening the dialog earlier could choose its form from an old width.
        QTRY_COMPARE(app.navigator().windowWidth(), double(width));

        int closedRuns = 0;
        SheetContent content;
        content.component = QStringLiteral("ErrorNotificationSheet");
        content.properties = {{QStringLiteral("title"), QStringLiteral("Adaptive")}};
        showAdaptiveDialog(app.context->rootNavigator(), content, 0.5, [&] { ++closedRuns; });
        const SheetStack::Entry &entry = app.navigator().sheets()->entries().constFirst();
        // Read straight after the call, so the form must be settled on opening and not when the
        // sheet is drawn.
        QCOMPARE(entry.presentation, presentation);
        QVERIFY(app.sheetShown(QStringLiteral("errorNotification")));
        QQuickItem *sheet = app.driver().findByObjectName(QStringLiteral("errorNotification"));
        // The factor 0.5 applies to dialogs alone: a window of 600 gives 300 and one of 299 gives
        // 149.5, while a bottom sheet in a window of 599 keeps all 599.
        const double expectedWidth = presentation == SheetPresentation::dialog ? width * 0.5 : width;
        QCOMPARE(sheet->width(), expectedWidth);

        // Closed any way at all, onClosed runs once.
        QTest::keyClick(app.runtime->window(), Qt::Key_Escape);
        QTRY_COMPARE(closedRuns, 1);
        QCOMPARE(app.navigator().openSheetCount(), 0);
    }

    void successSheetFillsTheWindowAndDoneRunsItsAction()
    {
        testing::TemporarySettings settings;
        SheetWindow app;
        QVERIFY(app.show());
        bool done = false;
        // The action closes the sheet itself. Since close throws on an empty stack, Done must not
        // have closed the sheet before running it.
        openSuccessSheet(app.context->rootNavigator(), QString(), [&] {
            done = true;
            app.navigator().close();
        });
        QVERIFY(app.sheetShown(QStringLiteral("successSheet")));
        QQuickItem *sheet = app.driver().findByObjectName(QStringLiteral("successSheet"));
        // The full size of the default window, unlike the sheets that cover just its lower part.
        QCOMPARE(sheet->size(), QSizeF(1200, 800));
        QVERIFY(app.driver().findByAccessibleName(QStringLiteral("All Tests ran successfuly - hooray!!")));
        QVERIFY(app.driver().click(QStringLiteral("Done")));
        QVERIFY(done);
        QCOMPARE(app.navigator().openSheetCount(), 0);
    }

    void aboutShowsTheVersionAndOpensTheDocumentation()
    {
        testing::TemporarySettings settings;
        SheetWindow app;
        QVERIFY(app.show());
        openAboutSheet(app.context->rootNavigator(), app.context->documentationLinks());
        QVERIFY(app.sheetShown(QStringLiteral("aboutSheet")));
        // Polled, as the version line may be filled in after the sheet has appeared.
        QTRY_VERIFY(app.driver().findByAccessibleName(QStringLiteral("Build: 1 / Version: 1.0.0")));
        QVERIFY(app.navigator().sheets()->entries().constFirst().dismissible);

        QVERIFY(app.driver().click(QStringLiteral("View Documentation")));
        // Comparing the whole list also proves that one click opens the address exactly once. The
        // address is the one set in SheetWindow's constructor.
        QCOMPARE(app.openedUrls, QList<QUrl>{QUrl(QStringLiteral("https://docs.example.test/"))});
        // Following the link leaves the sheet open. It takes OK to close it.
        QCOMPARE(app.navigator().openSheetCount(), 1);
        QVERIFY(app.driver().click(QStringLiteral("OK")));
        QCOMPARE(app.navigator().openSheetCount(), 0);
    }

    void consentDismissStoresTheFlagOnlyWhenTicked_data()
    {
        QTest::addColumn<bool>("tick");
        QTest::newRow("ticked") << true;
        QTest::newRow("not ticked") << false;
    }

    void consentDismissStoresTheFlagOnlyWhenTicked()
    {
        QFETCH(bool, tick);
        testing::TemporarySettings settings;
        SheetWindow app;
        QVERIFY(app.show());
        // Checks the starting point: with fresh settings the prompt is due. Otherwise the last
        // comparison could pass for the wrong reason.
        QVERIFY(shouldPromptForConsent(app.context->showAnalyticsConsent(), app.context->telemetryEnabled()));
        openConsentSheet(app.context->rootNavigator(), app.context->showAnalyticsConsent());
        QVERIFY(app.sheetShown(QStringLiteral("consentSheet")));
        QVERIFY(!app.navigator().sheets()->entries().constFirst().dismissible);
        if (tick)
            QVERIFY(app.driver().click(QStringLiteral("Do not show this again.")));
        QVERIFY(app.driver().click(QStringLiteral("Dismiss")));
        QTRY_COMPARE(app.navigator().openSheetCount(), 0);

        // Looks into the store's file through a separate QSettings, so the check does not rely on
        // the store's own values.
        QSettings stored(app.context->settingsStore().fileName(), QSettings::IniFormat);
        // Tests for the key and not just its value, because a missing key would also read as
        // false. Without the tick nothing may be written.
        QCOMPARE(stored.contains(QStringLiteral("show_analytics_consent")), tick);
        if (tick)
            QCOMPARE(stored.value(QStringLiteral("show_analytics_consent")).toBool(), false);
        // A stored false stops the prompt for good, while closing the sheet without the tick
        // brings it back next time.
        QCOMPARE(shouldPromptForConsent(app.context->showAnalyticsConsent(), app.context->telemetryEnabled()), !tick);
    }

    void consentSwitchStoresTelemetryAtOnce()
    {
        testing::TemporarySettings settings;
        SheetWindow app;
        QVERIFY(app.show());
        openConsentSheet(app.context->rootNavigator(), app.context->showAnalyticsConsent());
        QVERIFY(app.sheetShown(QStringLiteral("consentSheet")));
        QVERIFY(app.driver().click(QStringLiteral("Allow usage data collection")));
        // The switch takes effect without Dismiss being pressed. The count of 1 further down
        // confirms that the sheet is still open.
        QTRY_VERIFY(app.context->telemetryEnabled().value());
        QSettings stored(app.context->settingsStore().fileName(), QSettings::IniFormat);
        QCOMPARE(stored.value(QStringLiteral("telemetry_enabled")).toBool(), true);
        QCOMPARE(app.navigator().openSheetCount(), 1);
        // The box "Do not show this again." was never ticked, so allowing telemetry is enough by
        // itself to end the prompt.
        QVERIFY(!shouldPromptForConsent(app.context->showAnalyticsConsent(), app.context->telemetryEnabled()));
    }

    void screenshotsOfEverySheet_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }

    void screenshotsOfEverySheet()
    {
        // True for an unset variable as well as an empty one, so ordinary runs skip both rows
        // before a window is built.
        if (qEnvironmentVariableIsEmpty("TEVRA_SCREENSHOT_DIR"))
            QSKIP("set TEVRA_SCREENSHOT_DIR to keep pictures of the sheets");
        QFETCH(bool, dark);
        // Keeps the two rows from overwriting each other's pictures.
        const QString suffix = dark ? QStringLiteral("-dark") : QStringLiteral("-light");
        testing::TemporarySettings settings;
        SheetWindow app(dark);
        QVERIFY(app.show());

        // Expects the sheet to have been opened just before. It saves the picture and closes the
        // sheet, so the next one starts on an empty stack. For "yesno" in the dark row the picture
        // is named "sheet-yesno-dark".
        const auto shoot = [&](const QString &objectName, const QString &name) {
            QVERIFY(app.sheetShown(objectName));
            app.play(600ms);
            QVERIFY(app.driver().screenshot(QStringLiteral("sheet-") + name + suffix));
            app.navigator().close();
            app.play(50ms);
        };
        BottomNotification question =
            notification(QStringLiteral("Delete Test Case"),
                         QStringLiteral("Are you sure you want to delete the selected test case?\nThis test case "
                                        "contains 3 step(s). This action cannot be undone."),
                         BottomNotificationType::yesNo);
        openNotificationSheet(app.context->rootNavigator(), question);
        shoot(QStringLiteral("bottomNotification"), QStringLiteral("yesno"));
        openNotificationSheet(app.context->rootNavigator(), notification(QStringLiteral("Logs Exported"),
                                                         QStringLiteral("Logs exported successfully")));
        shoot(QStringLiteral("bottomNotification"), QStringLiteral("ok"));
        openNotificationSheet(app.context->rootNavigator(), app.context->testCaseStore(), ErrorNotification{QStringLiteral("Test Step Failed"),
                                                              QStringLiteral("Failed at step 3. See logs for more "
                                                                             "information.")});
        shoot(QStringLiteral("errorNotification"), QStringLiteral("error"));
        openProgressSheet(app.context->rootNavigator());
        shoot(QStringLiteral("progressSheet"), QStringLiteral("progress"));
        openRunningTestsSheet(app.context->rootNavigator(), [] {});
        // The item must exist before its properties can be set, so this waits here, ahead of the
        // wait in shoot. With 2 of 5 the picture shows a partly filled bar.
        QVERIFY(app.sheetShown(QStringLiteral("runningTests")));
        app.driver().findByObjectName(QStringLiteral("runningTests"))->setProperty("finished", 2);
        app.driver().findByObjectName(QStringLiteral("runningTests"))->setProperty("total", 5);
        shoot(QStringLiteral("runningTests"), QStringLiteral("running"));
        // The empty action is enough, because nobody presses Done here and shoot closes the sheet.
        openSuccessSheet(app.context->rootNavigator(), QString(), [] {});
        shoot(QStringLiteral("successSheet"), QStringLiteral("success"));
        openAboutSheet(app.context->rootNavigator(), app.context->documentationLinks());
        shoot(QStringLiteral("aboutSheet"), QStringLiteral("about"));
        openConsentSheet(app.context->rootNavigator(), app.context->showAnalyticsConsent());
        shoot(QStringLiteral("consentSheet"), QStringLiteral("consent"));
        // Each row holds animation, title and message in that order. The first also names the
        // picture, giving for example "sheet-export-light".
        const QList<QStringList> transfers{
            {"export", "Exporting Test Case", "Preparing \"Login Flow\" for export..."},
            {"import", "Importing Test Case", "Reading selected file..."},
        };
        for (const QStringList &transfer : transfers) {
            openNotificationSheet(app.context->rootNavigator(),
                                  SheetContent{QStringLiteral("ImportExportProgressSheet"),
                                               {{QStringLiteral("title"), transfer[1]},
                                                {QStringLiteral("message"), transfer[2]},
                                                {QStringLiteral("animation"), transfer[0]}},
                                               {}},
                                  false);
            shoot(QStringLiteral("importExportProgressSheet"), transfer[0]);
        }
    }
};

// Creates the application object and runs the slots. The moc file is included after the class
// because Q_OBJECT is used in a source file, whose generated code needs the full definition.
QTEST_MAIN(SheetsTest)
#include "tst_sheets.moc"
