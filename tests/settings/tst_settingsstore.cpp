/*
 * Tests the store that keeps preferences in an INI file: values are loaded once, then read from
 * memory, and writes change memory at once while the file follows later. The tests look at both
 * sides, asking the store for the value and reading the file directly or through a second store.
 * load() must have finished before a value is read. The later tests cover the edges: foreign keys,
 * text that is not a boolean, closing with writes pending, and a file that cannot be written.
 */
#include <QFile>
#include <QSettings>
#include <QTest>

#include <qcoro/qcorotask.h>

#include "core/Async.h"
#include "core/SettingsStore.h"
#include "support/Await.h"
#include "support/TestSettings.h"

using tevra::PreferencesError;
using tevra::SettingsStore;
namespace prefkeys = tevra::prefkeys;

namespace {

// A file that is missing or cannot be opened reads as empty, so checking that some text is absent
// also works before the first write has created the file.
QString fileText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

class SettingsStoreTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void livesInTheConventionalPlace()
    {
        tevra::testing::TemporarySettings settings;
        auto context = tevra::testing::makeTestProgram();
        auto &store = context->settingsStore();
        QCOMPARE(store.fileName(), settings.settingsFile());
    }

    void readsBeforeLoadingAreAProgramFault()
    {
        tevra::testing::TemporarySettings settings;
        // load() is left out on purpose: the read must throw instead of passing off a missing
        // value as an unset preference.
        SettingsStore store(settings.settingsFile());
        QVERIFY_THROWS_EXCEPTION(std::logic_error, store.getBool(QString::fromLatin1(prefkeys::kTelemetryEnabled)));
    }

    void aWriteIsReadAtOnceAndPersistedLater()
    {
        tevra::testing::TemporarySettings settings;
        SettingsStore store(settings.settingsFile());
        QCoro::waitFor(store.load());

        auto write = store.setString(QString::fromLatin1(prefkeys::kFlutterSdkPath), QStringLiteral("/opt/flutter"));
        QCOMPARE(store.getString(QString::fromLatin1(prefkeys::kFlutterSdkPath)), QStringLiteral("/opt/flutter"));
        // The file is read past the store, whose own answer already includes the pending value.
        QVERIFY(!fileText(settings.settingsFile()).contains(QLatin1StringView("/opt/flutter")));

        QCoro::waitFor(std::move(write));
        QVERIFY(fileText(settings.settingsFile()).contains(QLatin1StringView("flutter_sdk_path=/opt/flutter")));
    }

    void writesPersistInTheOrderIssued()
    {
        tevra::testing::TemporarySettings settings;
        {
            SettingsStore store(settings.settingsFile());
            QCoro::waitFor(store.load());
            const QString key = QString::fromLatin1(prefkeys::kSavedTestCases);
            auto first = store.setString(key, QStringLiteral("[1]"));
            auto second = store.setString(key, QStringLiteral("[1,2]"));
            // Waiting for the second write alone is enough. That the first is ready by then shows
            // it was not overtaken, which would have left "[1]" in the file.
            QCoro::waitFor(std::move(second));
            QVERIFY(first.isReady());
        }
        SettingsStore reopened(settings.settingsFile());
        QCoro::waitFor(reopened.load());
        QCOMPARE(reopened.getString(QString::fromLatin1(prefkeys::kSavedTestCases)), QStringLiteral("[1,2]"));
    }

    void typesAreKeptApart_data()
    {
        QTest::addColumn<QString>("iniLine");
        QTest::addColumn<std::optional<bool>>("asBool");
        QTest::addColumn<std::optional<QString>>("asString");

        // Text is returned as it stands in the file, even for a boolean. Reading a boolean is
        // stricter: "true" and "false" convert, while "yes" gives nullopt, not false.
        QTest::newRow("true") << "telemetry_enabled=true" << std::optional<bool>(true) << std::optional<QString>("true");
        QTest::newRow("false") << "telemetry_enabled=false" << std::optional<bool>(false) << std::optional<QString>("false");
        QTest::newRow("not a boolean") << "telemetry_enabled=yes" << std::optional<bool>() << std::optional<QString>("yes");
        // An empty line leaves the key out of the file, so both reads give nullopt.
        QTest::newRow("missing") << "" << std::optional<bool>() << std::optional<QString>();
    }

    void typesAreKeptApart()
    {
        QFETCH(QString, iniLine);
        QFETCH(std::optional<bool>, asBool);
        QFETCH(std::optional<QString>, asString);

        tevra::testing::TemporarySettings settings;
        QFile file(settings.path() + QStringLiteral("/prefs.conf"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(("[General]\n" + iniLine + "\n").toUtf8());
        // Closing flushes the text to disk; the store opens the file by name and would otherwise
        // miss it.
        file.close();

        SettingsStore store(file.fileName());
        QCoro::waitFor(store.load());
        const QString key = QString::fromLatin1(prefkeys::kTelemetryEnabled);
        QCOMPARE(store.getBool(key), asBool);
        QCOMPARE(store.getString(key), asString);
    }

    void onlyTheApplicationsKeysAreLoaded()
    {
        tevra::testing::TemporarySettings settings;
        QFile file(settings.path() + QStringLiteral("/prefs.conf"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[General]\nsomething_else=1\nflutter_sdk_path=/sdk\n");
        file.close();

        SettingsStore store(file.fileName());
        QCoro::waitFor(store.load());
        // The key is in the file with the value 1, so nullopt shows that loading passed it over.
        QCOMPARE(store.getString(QStringLiteral("something_else")), std::nullopt);
        QCOMPARE(store.getString(QString::fromLatin1(prefkeys::kFlutterSdkPath)), QStringLiteral("/sdk"));
    }

    void aStoreClosedWithWritesPendingPersistsThemAndReleasesTheirWriters()
    {
        tevra::testing::TemporarySettings settings;
        const QString key = QString::fromLatin1(prefkeys::kFlutterSdkPath);
        QStringList outcomes;
        // The captures live in the lambda object and not in the coroutine's frame. The lambda must
        // therefore outlive the suspended coroutine, which is why it is declared outside the block
        // that closes the store.
        const auto writer = [&outcomes, key](SettingsStore &store) -> QCoro::Task<> {
            try {
                co_await store.setString(key, QStringLiteral("/sdk"));
                outcomes << QStringLiteral("written");
            } catch (const tevra::AbandonedError &error) {
                outcomes << QString::fromUtf8(error.what());
            }
        };
        {
            SettingsStore store(settings.settingsFile());
            QCoro::waitFor(store.load());
            // Runs up to the co_await and stays suspended there. The returned task is dropped, so
            // closing the store is what has to resume it.
            writer(store);
            QVERIFY(outcomes.isEmpty());
        }
        // Resumed, not left suspended for good (a frame that would leak).
        QCOMPARE(outcomes, QStringList{QStringLiteral("The preferences store was closed")});
        // The writer is told that the store was closed, yet its value still reaches the file.
        QVERIFY(fileText(settings.settingsFile()).contains(QLatin1StringView("flutter_sdk_path=/sdk")));
    }

    void aFailedWriteFailsItsCallerButKeepsTheValueForTheRun()
    {
        tevra::testing::TemporarySettings settings;
        // The folder the file should go in is a plain file: nothing can be written.
        QFile blocker(settings.path() + QStringLiteral("/blocked"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();

        // Loading from this impossible path must not fail; the error belongs to the write.
        SettingsStore store(blocker.fileName() + QStringLiteral("/TevraTests.conf"));
        QCoro::waitFor(store.load());
        const QString key = QString::fromLatin1(prefkeys::kFlutterSdkPath);
        QVERIFY_THROWS_EXCEPTION(PreferencesError, tevra::testing::await(store.setString(key, QStringLiteral("/sdk"))));
        // The failed write is not rolled back in memory, so the choice holds until the program
        // ends.
        QCOMPARE(store.getString(key), QStringLiteral("/sdk"));
    }
};

// No window is needed, but the tasks still rely on the event loop of a core application.
QTEST_GUILESS_MAIN(SettingsStoreTest)
#include "tst_settingsstore.moc"
