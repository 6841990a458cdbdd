/*
 * Runs three tap steps against a demo target through the page and checks what the rows announce on
 * the way and what they look like afterwards. A listener on the step model looks up each row by
 * its accessible name at the moment its data changes, so the recorded list covers the model and
 * the view together. The test itself pushes virtual time forward while the run is active. The
 * second step names a button that fails, so the last row also shows what a step looks like when
 * the run never reaches it.
 */
#include <QApplication>
#include <QDeadlineTimer>
#include <QQuickItem>
#include <QTest>

#include "AuthoringWindow.h"
#include "connection/ConnectionFixtures.h"
#include "connection/ConnectivityStatus.h"
#include "connection/VmServiceSession.h"
#include "core/VirtualClock.h"
#include "runner/TestRunner.h"
#include "store/StepListModel.h"

using namespace std::chrono_literals;

using namespace tevra;
using testing::AuthoringWindow;

class StepRunTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { configureApplication(*QCoreApplication::instance()); }

    // "Run Steps" against demo-target: each row shows its step's status as
    // the run reaches it, and keeps the final look.
    void rowsFollowTheRun()
    {
        // Declared before the window, so the settings are in place when the window is built and,
        // by reverse destruction, outlive it.
        testing::TemporarySettings settings;
        testing::DemoTarget target;
        AuthoringWindow app;
        app.selectTestCase({testing::tapButtonStep(QStringLiteral("increment_button")),
                            testing::tapButtonStep(QStringLiteral("no_such_button")),
                            testing::tapButtonStep(QStringLiteral("increment_button"))});
        testing::await(app.context->vmServiceSession().connect(target.httpUri()));
        QVERIFY(app.show(QString::fromLatin1(RootNavigator::kTestCaseDetails)));
        QVERIFY(app.waitForName(QStringLiteral("Step 3")));
        app.settle();
        // The session is connected by now, yet the button stays disabled: it follows the
        // connectivity status, which the next line sets.
        QVERIFY(!app.driver().findByAccessibleName(QStringLiteral("Run Steps"))->isEnabled());
        app.context->currentConnectivity().set(ConnectivityStatus::success);

        // What each row's status icon said, every time a row changed.
        QStringList seen;
        // Starts true and can only turn false, so a single bad moment during the run is remembered
        // until the check after the loop.
        bool busyWhileRunning = true;
        StepListModel *model = app.store().stepModel();
        // The lambda runs inside the signal's emission, so the row must already show the new
        // status when the model announces it. A row that lags adds a "no row shows" entry, which
        // breaks the comparison of the whole list.
        connect(model, &QAbstractItemModel::dataChanged, this, [&](const QModelIndex &from, const QModelIndex &to) {
            for (int row = from.row(); row <= to.row(); ++row) {
                const QString status = model->index(row).data(StepListModel::StatusLabelRole).toString();
                const QString name = QStringLiteral("Step %1: %2").arg(row + 1).arg(status);
                if (app.driver().findByAccessibleName(name))
                    seen << name;
                else
                    seen << QStringLiteral("no row shows ") + name;
            }
            if (app.context->testRunner().isRunning()) {
                busyWhileRunning = busyWhileRunning
                    && app.driver().findByAccessibleName(QStringLiteral("Running Steps"))
                    && !app.driver().findByAccessibleName(QStringLiteral("Add Test Step"))->isEnabled();
            }
        });

        QVERIFY(app.driver().click(QStringLiteral("Run Steps")));
        // The cast is unchecked and relies on the test window having installed a virtual clock.
        auto &clock = static_cast<VirtualClock &>(app.context->clock());
        QDeadlineTimer deadline(std::chrono::seconds(30));
        // The deadline counts real time, so a run that hangs ends the loop after 30 seconds and
        // fails the next check.
        while (app.context->testRunner().isRunning() && !deadline.hasExpired()) {
            QCoreApplication::processEvents();
            // With a timer pending, time jumps straight to it. With none, the run may be waiting
            // for a real reply from the target, so the loop yields for a real millisecond.
            if (clock.pendingTimers() > 0)
                clock.advance(clock.nextDueIn());
            else
                QTest::qWait(1);
        }
        QVERIFY(!app.context->testRunner().isRunning());
        QVERIFY(busyWhileRunning);
        // Two changes per executed step and nothing for step 3: the failure of step 2 ends the
        // run.
        QCOMPARE(seen, (QStringList{"Step 1: Running", "Step 1: Passed", "Step 2: Running", "Step 2: Failed"}));

        // The failure notification covers the page; behind it the rows keep
        // their final look.
        QVERIFY(app.waitForName(QStringLiteral("Test Step Failed")));
        app.play(400ms);
        const auto colour = [&](int step) { return app.stepCard(step)->property("color").value<QColor>(); };
        QCOMPARE(colour(2), QColor(QStringLiteral("#FF6E6E")));
        QVERIFY(colour(1) != colour(3));
        // The passed row is told apart by its translucent colour. Both sides are floats, so the
        // comparison tolerates rounding in the stored alpha.
        QCOMPARE(colour(1).alphaF(), 0.45f);
        QVERIFY(app.driver().findByAccessibleName(QStringLiteral("Step 3: Not run")));
        QVERIFY(!app.driver().findByAccessibleName(QStringLiteral("Running Steps")));
        QVERIFY(app.driver().screenshot(QStringLiteral("testcasedetails-failed-run")));
    }
};

QTEST_MAIN(StepRunTest)
#include "tst_steprun.moc"
