#include <QQmlComponent>
#include <QQmlEngine>
#include <QTest>

#include <memory>

#include "core/VirtualClock.h"
#include "ui/controls/ClockAnimationDriver.h"

using namespace std::chrono_literals;

namespace tevra {

// QML animations and timers on the application's clock: they move when the
// clock moves, by exactly as much, and never on their own.
class ClockAnimationsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<VirtualClock> clock;
    std::unique_ptr<ClockAnimationDriver> driver;
    std::unique_ptr<QQmlEngine> engine;
    std::unique_ptr<QObject> scene;

    // A value animated linearly from 0 to 1000 over one second, and a
    // timer that counts its firings every 300 ms.
    QObject *load(const QByteArray &extra = {})
    {
        QQmlComponent component(engine.get());
        component.setData("import QtQuick\n"
                          "QtObject {\n"
                          "  id: root\n"
                          "  property real value: 0\n"
                          "  property int ticks: 0\n"
                          "  property bool running: false\n"
                          "  property NumberAnimation anim: NumberAnimation {\n"
                          "    target: root; property: \"value\"; from: 0; to: 1000; duration: 1000\n"
                          "    running: root.running\n"
                          "  }\n"
                          "  property Timer timer: Timer { interval: 300; repeat: true; running: root.running;"
                          "    onTriggered: root.ticks++ }\n"
                          + extra + "}\n",
                          QUrl(QStringLiteral("qrc:/scene.qml")));
        scene.reset(component.create());
        if (!scene)
            qWarning() << component.errors();
        return scene.get();
    }
    // Lets queued starts reach the animation timer.
    static void settleQueued()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

private Q_SLOTS:
    void init()
    {
        clock = std::make_unique<VirtualClock>();
        driver = std::make_unique<ClockAnimationDriver>(*clock);
        driver->install();
        engine = std::make_unique<QQmlEngine>();
    }
    void cleanup()
    {
        scene.reset();
        engine.reset();
        driver.reset();
        clock.reset();
    }

    void animationsFollowTheClockAlone()
    {
        QObject *root = load();
        QVERIFY(root);
        root->setProperty("running", true);
        settleQueued();
        QVERIFY(driver->isRunning());

        // Real time moves nothing.
        QTest::qWait(120);
        QCOMPARE(root->property("value").toReal(), 0.0);
        QCOMPARE(root->property("ticks").toInt(), 0);

        clock->advance(496ms); // 31 frames
        settleQueued(); // a QML timer reports its firing by event
        QCOMPARE(root->property("value").toReal(), 496.0);
        QCOMPARE(root->property("ticks").toInt(), 1);

        // Frame by frame with the events between, as a window sees it: a
        // QML timer that falls due twice reports both.
        for (int frame = 0; frame < 32; ++frame) {
            clock->advance(16ms);
            settleQueued();
        }
        QCOMPARE(root->property("value").toReal(), 1000.0);
        QCOMPARE(root->property("ticks").toInt(), 3);
    }

    void theDriverStopsWhenNothingAnimates()
    {
        QObject *root = load();
        QVERIFY(root);
        root->setProperty("running", true);
        settleQueued();
        clock->advance(320ms);
        root->setProperty("running", false);
        clock->advance(32ms);
        settleQueued();

        QVERIFY(!driver->isRunning());
        // No frame is left waiting on the clock, so a test that runs the
        // clock until idle is not held by a finished animation.
        QCOMPARE(clock->pendingTimers(), 0);

        // A later start picks up where the clock is.
        const qint64 before = driver->framesPlayed();
        root->setProperty("value", 0);
        root->setProperty("running", true);
        settleQueued();
        clock->advance(160ms);
        QCOMPARE(driver->framesPlayed() - before, 10);
        QCOMPARE(root->property("value").toReal(), 160.0);
    }

    void aFinishedAnimationReportsWithinTheSpan()
    {
        QObject *root = load("  property bool finished: false\n"
                             "  property NumberAnimation once: NumberAnimation {\n"
                             "    target: root; property: \"ticks\"; to: 7; duration: 250\n"
                             "    onFinished: root.finished = true\n"
                             "  }\n"
                             "  Component.onCompleted: once.start()\n");
        QVERIFY(root);
        settleQueued();
        clock->advance(240ms);
        QVERIFY(!root->property("finished").toBool());
        clock->advance(16ms);
        QVERIFY(root->property("finished").toBool());
        QCOMPARE(root->property("ticks").toInt(), 7);
    }
};

} // namespace tevra

QTEST_MAIN(tevra::ClockAnimationsTest)
#include "tst_clockanimations.moc"
