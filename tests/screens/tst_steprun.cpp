#include <QApplication>
#include <QDeadlineTimer>
#include <QQuickItem>
#include <QTest>

#include "AuthoringWindow.h"
#include "app/Clock.h"
#include "connection/ConnectionFixtures.h"
#include "connection/ConnectivityStatus.h"
#include "connection/VmServiceSession.h"
#include "model/StepBuilder.h"
#include "runner/TestRunner.h"

using namespace tevra;
using testing::AuthoringWindow;

namespace {

StepEditorState tapState(const QString &key)
{
    StepEditorState state;
    state.action = TevraTestAction::tap;
    state.elementType = TevraTestElementType::button;
    state.criteria = TevraTestCriteria::key;
    state.keyText = key;
    return state;
}

// The colour a row's card has settled on.
QColor cardColour(AuthoringWindow &app, int step)
{
    QQuickItem *row = app.driver().findByAccessibleName(QStringLiteral("Step %1").arg(step));
    for (QQuickItem *child : row->childItems()) {
        if (child->objectName() == QLatin1String("stepCard"))
            return child->property("color").value<QColor>();
    }
    return {};
}

} // namespace

class StepRunTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { configureApplication(*QCoreApplication::instance()); }

    // "Run Steps" against demo-target: each row shows its step's status as
    // the run reaches it, and keeps the final look.
    void rowsFollowTheRun()
    {
        testing::TemporarySettings settings;
        testing::DemoTarget target;
        AuthoringWindow app;
        const TestCase testCase(QStringLiteral("case-1"), QStringLiteral("Checkout"), QString(),
                                {buildNewStep(tapState(QStringLiteral("increment_button"))),
                                 buildNewStep(tapState(QStringLiteral("no_such_button"))),
                                 buildNewStep(tapState(QStringLiteral("increment_button")))});
        app.store().appendTestCase(testCase);
        app.store().selectTestCase(testCase);
        testing::await(app.context->holder<VmServiceSession>().connect(target.httpUri()));
        QVERIFY(app.show(QString::fromLatin1(RootNavigator::kTestCaseDetails)));
        QVERIFY(app.waitForName(QStringLiteral("Step 3")));
        app.settle();
        QVERIFY(!app.driver().findByAccessibleName(QStringLiteral("Run Steps"))->isEnabled());
        app.context->holder<CurrentConnectivity>().set(ConnectivityStatus::success);

        // What each row's status icon said, every time a row changed.
        QStringList seen;
        bool busyWhileRunning = true;
        StepListModel *model = app.store().stepModel();
        connect(model, &QAbstractItemModel::dataChanged, this, [&](const QModelIndex &from, const QModelIndex &to) {
            for (int row = from.row(); row <= to.row(); ++row) {
                const QString status = model->index(row).data(StepListModel::StatusRole).toString();
                const QString name = QStringLiteral("Step %1 %2").arg(row + 1).arg(status);
                if (app.driver().findByAccessibleName(name))
                    seen << name;
                else
                    seen << QStringLiteral("no row shows ") + name;
            }
            if (app.context->holder<TestRunner>().isRunning()) {
                busyWhileRunning = busyWhileRunning
                    && app.driver().findByAccessibleName(QStringLiteral("Running Steps"))
                    && !app.driver().findByAccessibleName(QStringLiteral("Add Test Step"))->isEnabled();
            }
        });

        QVERIFY(app.driver().click(QStringLiteral("Run Steps")));
        auto &clock = static_cast<VirtualClock &>(app.context->clock());
        QDeadlineTimer deadline(std::chrono::seconds(30));
        while (app.context->holder<TestRunner>().isRunning() && !deadline.hasExpired()) {
            QCoreApplication::processEvents();
            if (clock.pendingTimers() > 0)
                clock.advance(clock.nextDueIn());
            else
                QTest::qWait(1);
        }
        QVERIFY(!app.context->holder<TestRunner>().isRunning());
        QVERIFY(busyWhileRunning);
        QCOMPARE(seen, (QStringList{"Step 1 running", "Step 1 success", "Step 2 running", "Step 2 error"}));

        // The failure notification covers the page; behind it the rows keep
        // their final look.
        QVERIFY(app.waitForName(QStringLiteral("Test Step Failed")));
        QTest::qWait(400);
        QCOMPARE(cardColour(app, 2), QColor(QStringLiteral("#FF6E6E")));
        QVERIFY(cardColour(app, 1) != cardColour(app, 3));
        QCOMPARE(cardColour(app, 1).alphaF(), 0.45f);
        QVERIFY(app.driver().findByAccessibleName(QStringLiteral("Step 3 none")));
        QVERIFY(!app.driver().findByAccessibleName(QStringLiteral("Running Steps")));
        QVERIFY(app.driver().screenshot(QStringLiteral("testcasedetails-failed-run")));
    }
};

QTEST_MAIN(StepRunTest)
#include "tst_steprun.moc"
