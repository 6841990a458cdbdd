/*
 * Checks the sheets that accompany a run by setting the run progress and the success flag
 * directly, without running a test case. Each case builds its own RunWindow, shows it, changes
 * that shared state and then reads the accessible names on screen or the navigator's sheet stack.
 * A SuccessWatcher links the flag to the success sheet, and it acts only after the current turn of
 * the event loop, so checks that expect the sheet poll for it.
 */
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <memory>

#include "model/StepForms.h"
#include "runner/RunProgress.h"
#include "store/TestCaseStore.h"
#include "support/AppWindow.h"
#include "support/TestSettings.h"
#include "ui/sheets/NotificationSheets.h"
#include "ui/testcases/RunSucceeded.h"

using namespace std::chrono_literals;

using namespace tevra;

namespace {

// The real window on virtual time, with a selected test case of four
// steps that an earlier run left passed.
struct RunWindow {
    // Declared before app, so it is constructed first and destroyed last, and the window lives
    // entirely within the temporary settings.
    testing::TemporarySettings settings;
    testing::AppWindow app;
    std::unique_ptr<Program> &context = app.context;
    std::unique_ptr<AppRuntime> &runtime = app.runtime;

    RunWindow()
    {
        // The four steps supply the total in "1 of 4 Tests completed", and their success statuses
        // give the Done button something to clear.
        StepDraft tap;
        tap.action = TevraTestAction::tap;
        tap.elementType = TevraTestElementType::button;
        tap.criteria = TevraTestCriteria::key;
        tap.set(StepFieldId::key, QStringLiteral("increment_button"));
        QList<TestStep> steps;
        for (int i = 0; i < 4; ++i)
            steps << buildNewStep(tap).withStatus(TevraTestStepStatus::success);
        const TestCase testCase(QStringLiteral("case-1"), QStringLiteral("Checkout"), QString(), steps,
                                TevraTestCaseStatus::success);
        store().appendTestCase(testCase);
        store().selectTestCase(testCase);
    }

    bool show() { return app.show(); }

    TestCaseStore &store() { return context->testCaseStore(); }
    RootNavigator &navigator() { return app.navigator(); }
    RunSucceeded &flag() { return context->runSucceeded(); }
    testing::QuickDriver driver() { return app.driver(); }

    // A SuccessWatcher as the details screen places it.
    std::unique_ptr<QObject> placeWatcher()
    {
        // The component is local, but the object it creates outlives it. The caller owns the
        // watcher and must release it before this RunWindow, whose engine it was created with.
        QQmlComponent component(&runtime->engine());
        component.setData("import TevraTests\nSuccessWatcher {}", QUrl());
        std::unique_ptr<QObject> watcher(component.create());
        if (!watcher)
            qFatal("SuccessWatcher: %s", qPrintable(component.errorString()));
        return watcher;
    }

    QStringList openComponents()
    {
        QStringList components;
        for (const SheetStack::Entry &entry : navigator().sheets()->entries())
            components << entry.content.component;
        return components;
    }
};

} // namespace

class RunnerScreensTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { configureApplication(*QCoreApplication::instance()); }

    void theRunningSheetsBarFollowsTheRun()
    {
        RunWindow app;
        QVERIFY(app.show());
        // One finished step out of four gives the fraction 1 / 4 = 0.25 checked below.
        app.context->runProgress().set(1);
        openRunningTestsSheet(app.context->rootNavigator(), [] {});
        QTRY_VERIFY(app.driver().findByAccessibleName(QStringLiteral("1 of 4 Tests completed")));
        QQuickItem *bar = app.driver().findByObjectName(QStringLiteral("testProgressBar"));
        QVERIFY(bar);
        QCOMPARE(bar->property("fraction").toDouble(), 0.25);

        // The bar found earlier is read again, so the sheet has to update it in place and not
        // build a new one.
        app.context->runProgress().set(4);
        QTRY_VERIFY(app.driver().findByAccessibleName(QStringLiteral("4 of 4 Tests completed")));
        QCOMPARE(bar->property("fraction").toDouble(), 1.0);
    }

    void aWatcherPlacedWhileTheFlagIsUpOpensTheSheetAfterTheTurn()
    {
        RunWindow app;
        QVERIFY(app.show());
        app.flag().set(true);
        const auto watcher = app.placeWatcher();
        // No events run between placing the watcher and this check, so a sheet opened
        // synchronously would fail here.
        QVERIFY(app.openComponents().isEmpty());
        QTRY_COMPARE(app.openComponents(), QStringList{QStringLiteral("SuccessSheet")});
        QCOMPARE(qobject_cast<QQuickItem *>(watcher.get())->implicitWidth(), 0.0);
        QCOMPARE(qobject_cast<QQuickItem *>(watcher.get())->implicitHeight(), 0.0);
        QCOMPARE(app.navigator().sheets()->entries().constFirst().widthFactor, 1.0);
    }

    void raisingTheFlagOpensOneSheetAndDoneResetsTheResults()
    {
        RunWindow app;
        QVERIFY(app.show());
        const auto watcher = app.placeWatcher();
        // With the flag down, the watcher must stay idle even when time passes.
        app.app.play(50ms);
        QVERIFY(app.openComponents().isEmpty());

        app.flag().set(true);
        QTRY_COMPARE(app.openComponents(), QStringList{QStringLiteral("SuccessSheet")});
        // Raised again while its sheet is up: still the one sheet.
        app.flag().set(false);
        app.flag().set(true);
        // Polling would succeed at once on the sheet already open, so time is played first to let
        // a second one show up.
        app.app.play(50ms);
        QCOMPARE(app.openComponents(), QStringList{QStringLiteral("SuccessSheet")});

        QTRY_VERIFY(app.driver().findByAccessibleName(QStringLiteral("Done")));
        app.app.play(600ms);
        QVERIFY(app.driver().click(QStringLiteral("Done")));
        QTRY_VERIFY(app.openComponents().isEmpty());
        QVERIFY(!app.flag().value());
        QCOMPARE(app.store().selectedTestCase()->status(), TevraTestCaseStatus::none);
        for (const TestStep &step : app.store().selectedTestCase()->steps())
            QCOMPARE(step.status(), TevraTestStepStatus::none);

        // The next passing run opens it again.
        app.flag().set(true);
        QTRY_COMPARE(app.openComponents(), QStringList{QStringLiteral("SuccessSheet")});
    }

    void aFlagLoweredWithinTheTurnOpensNothing()
    {
        RunWindow app;
        QVERIFY(app.show());
        const auto watcher = app.placeWatcher();
        app.flag().set(true);
        // Resetting the statuses must lower the flag too, before the opening that is already
        // pending gets its turn.
        app.store().resetStatuses();
        app.app.play(50ms);
        QVERIFY(app.openComponents().isEmpty());
    }
};

QTEST_MAIN(RunnerScreensTest)
#include "tst_runner_screens.moc"
