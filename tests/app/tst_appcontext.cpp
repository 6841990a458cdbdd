/*
 * Checks how an AppContext builds, keeps and tears down its holders, which clock it hands out and
 * how QML sees it. The two probe classes append a line to a shared event list when they are built
 * and destroyed, so a test can compare whole lifetimes as one ordered list of strings. That list
 * outlives the single test, so it is emptied before each test function runs.
 */
#include <QQmlComponent>
#include <QQmlEngine>
#include <QTest>

#include "core/AppContext.h"

using tevra::AppContext;

namespace {

QStringList g_events;

class FirstHolder : public QObject {
public:
    explicit FirstHolder(AppContext &) { g_events << QStringLiteral("first created"); }
    ~FirstHolder() override { g_events << QStringLiteral("first destroyed"); }
};

// Reads FirstHolder while it is built, so it must outlive FirstHolder's use.
class SecondHolder : public QObject {
public:
    // Asking for FirstHolder from inside this constructor creates it while SecondHolder is still
    // being built, so "first created" is recorded before "second created".
    explicit SecondHolder(AppContext &context) : first(&context.holder<FirstHolder>())
    {
        g_events << QStringLiteral("second created");
    }
    ~SecondHolder() override { g_events << QStringLiteral("second destroyed"); }
    FirstHolder *first;
};

} // namespace

class AppContextTest : public QObject {
    Q_OBJECT
private slots:
    void init() { g_events.clear(); }

    void holdersAreCreatedOnFirstUseAndKept()
    {
        AppContext context(std::make_unique<tevra::VirtualClock>());
        QVERIFY(!context.hasHolder<FirstHolder>());
        QVERIFY(g_events.isEmpty());

        FirstHolder &first = context.holder<FirstHolder>();
        QCOMPARE(&context.holder<FirstHolder>(), &first);
        QCOMPARE(g_events, QStringList{"first created"});
        QVERIFY(context.hasHolder<FirstHolder>());
    }

    void holdersAreDestroyedInReverseOrderOfCreation()
    {
        {
            // The inner scope ends the context's life before the events are compared. Only
            // SecondHolder is asked for at first; FirstHolder comes into being through its
            // constructor.
            AppContext context(nullptr);
            SecondHolder &second = context.holder<SecondHolder>();
            QCOMPARE(second.first, &context.holder<FirstHolder>());
        }
        QCOMPARE(g_events, (QStringList{"first created", "second created", "second destroyed", "first destroyed"}));
    }

    void injectedClockIsTheOneHandedOut()
    {
        auto clock = std::make_unique<tevra::VirtualClock>();
        // The address is taken before the move, because the unique_ptr is null afterwards.
        tevra::Clock *raw = clock.get();
        AppContext context(std::move(clock));
        QCOMPARE(&context.clock(), raw);
    }

    void qmlSeesTheAttachedContextAndDoesNotOwnIt()
    {
        AppContext context(nullptr);
        {
            QQmlEngine engine;
            context.attachTo(engine);
            QQmlComponent component(&engine);
            component.setData("import QtQml\nimport TevraTests\nQtObject { property QtObject ctx: AppContext }", QUrl());
            // Declared last in this scope, so the QML object goes before its component and engine.
            std::unique_ptr<QObject> object(component.create());
            QVERIFY2(object, qPrintable(component.errorString()));
            QCOMPARE(object->property("ctx").value<QObject *>(), &context);
        }
        // The engine is gone; the context must still be alive and usable.
        QVERIFY(context.holder<FirstHolder>().parent() == nullptr);
    }
};

QTEST_MAIN(AppContextTest)
#include "tst_appcontext.moc"
