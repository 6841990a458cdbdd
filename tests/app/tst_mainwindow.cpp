/*
 * Opens the real main window and checks its first size and title, when its animations play, and
 * that closing it ends the program. Each test builds its own AppWindow and shows it without asking
 * for a size. Changes to the window's state are waited for, whereas hiding or showing the view
 * itself must take effect at once.
 */
#include <QApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <qcoro/qcorotask.h>

#include "app/AppRuntime.h"
#include "app/Program.h"
#include "support/AppWindow.h"
#include "ui/controls/AnimationController.h"

namespace {

// Searches the visual children depth first and returns the first match, or null if there is none.
QQuickItem *findAnimationView(QQuickItem *item)
{
    if (!item)
        return nullptr;
    // Compared by prefix because the class names of QML-defined types carry a generated suffix.
    if (QByteArray(item->metaObject()->className()).startsWith("AnimationView"))
        return item;
    for (QQuickItem *child : item->childItems()) {
        if (QQuickItem *found = findAnimationView(child))
            return found;
    }
    return nullptr;
}

} // namespace

class MainWindowTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { tevra::configureApplication(*QCoreApplication::instance()); }

    void windowOpensAt1200By800WithTitleAndNoQmlWarnings()
    {
        tevra::testing::AppWindow app({.loadPreferences = false, .findScenes = false});
        tevra::AppRuntime &runtime = *app.runtime;
        QVERIFY(app.show(std::nullopt)); // the size it opens with
        QQuickWindow *window = runtime.window();
        QVERIFY(window);
        QCOMPARE(window->size(), QSize(1200, 800));
        QCOMPARE(window->title(), QStringLiteral("TevraTests"));
        QVERIFY2(runtime.qmlWarnings().isEmpty(), qPrintable(runtime.qmlWarnings().join('\n')));

        // TEVRA_SCREENSHOT_DIR=<folder> keeps a picture of the window to look at.
        if (const QString folder = qEnvironmentVariable("TEVRA_SCREENSHOT_DIR"); !folder.isEmpty())
            QVERIFY(window->grabWindow().save(folder + QStringLiteral("/main-window.png")));
    }

    // Scenes animate only while their view is visible and the window shown.
    void animationsPauseWhileTheyCannotBeSeen()
    {
        tevra::testing::AppWindow app({.loadPreferences = false});
        QVERIFY(app.show(std::nullopt));
        QQuickWindow *window = app.window();
        QQuickItem *view = nullptr;
        // The search repeats until the view exists and has loaded its scene; the && keeps
        // property() from being called on a null view.
        QTRY_VERIFY((view = findAnimationView(window->contentItem())) && view->property("isLoaded").toBool());
        auto *controller = view->property("controller").value<tevra::AnimationController *>();
        QVERIFY(controller);
        QVERIFY(controller->isPlaying());

        window->showMinimized();
        QTRY_VERIFY(!controller->isPlaying());
        window->showNormal();
        QTRY_VERIFY(controller->isPlaying());
        window->hide();
        QTRY_VERIFY(!controller->isPlaying());
        window->show();
        QTRY_VERIFY(controller->isPlaying());
        // The window is shown at this point, so only the view's own visibility can stop the
        // animation.
        view->setVisible(false);
        QVERIFY(!controller->isPlaying());
        view->setVisible(true);
        QVERIFY(controller->isPlaying());
    }

    void closingTheWindowEndsTheApplication()
    {
        tevra::testing::AppWindow app({.loadPreferences = false, .findScenes = false});
        tevra::AppRuntime &runtime = *app.runtime;
        QVERIFY(app.show(std::nullopt));

        // Run the real event loop: closing the window must end it by itself.
        QTimer::singleShot(0, runtime.window(), &QWindow::close);
        QTimer watchdog;
        watchdog.setSingleShot(true);
        bool timedOut = false;
        // Keeps a failure from hanging the run: after 10 seconds the loop is ended with code 1,
        // and the flag tells this case from other exit codes.
        connect(&watchdog, &QTimer::timeout, qApp, [&timedOut] {
            timedOut = true;
            QCoreApplication::exit(1);
        });
        watchdog.start(10000);
        // The zero timer can fire only inside this loop, and a quit requested before exec() would
        // have no effect.
        const int exitCode = QCoreApplication::exec();
        QVERIFY2(!timedOut, "the event loop kept running after the window closed");
        QCOMPARE(exitCode, 0);
    }
};

QTEST_MAIN(MainWindowTest)
#include "tst_mainwindow.moc"
