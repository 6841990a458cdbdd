/*
 * Checks how a list of test cases goes to the settings file and back through saveDocument() and
 * loadDocument(). Each test works on its own temporary settings, and a SettingsStore has its
 * load() awaited before the list is read or saved. Text that cannot be read must give an empty
 * list, and a list that cannot be written must leave the earlier one in place.
 */
#include <QTest>

#include <limits>

#include "core/SettingsStore.h"
#include "model/JsonText.h"
#include "model/StepForms.h"
#include "store/SavedTestCases.h"
#include "support/Await.h"
#include "support/TestSettings.h"

using namespace tevra;

namespace {

// Passes any number through unchecked, which lets a test build a step with an infinite wait.
TestStep waitStep(double seconds)
{
    StepDraft state;
    state.action = TevraTestAction::wait;
    state.elementType = TevraTestElementType::wait;
    state.criteria = TevraTestCriteria::waitFor;
    state.set(StepFieldId::waitSeconds, seconds);
    return buildNewStep(state);
}

} // namespace

class SavedTestCasesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void aSavedListIsLoadedAfterARestart()
    {
        testing::TemporarySettings settings;
        const QList<TestCase> saved{
            TestCase(QStringLiteral("7"), QStringLiteral("Login"), QString(), {waitStep(2.5)}),
            TestCase(QStringLiteral("42"), QStringLiteral("Empty"), QStringLiteral("none yet"), {}),
        };
        {
            // The inner scope ends this store before the second one opens, so the list compared
            // below has to come from the file.
            SettingsStore store(settings.settingsFile());
            testing::await(store.load());
            testing::await(saveDocument(store, saved));
        }
        SettingsStore reopened(settings.settingsFile());
        testing::await(reopened.load());
        const QList<TestCase> loaded = loadDocument(reopened);
        QCOMPARE(loaded.size(), 2);
        QCOMPARE(loaded[0].testCaseId(), QStringLiteral("7"));
        QCOMPARE(loaded[0].steps().size(), 1);
        QCOMPARE(loaded[0].steps()[0].stepId(), saved[0].steps()[0].stepId());
        QCOMPARE(loaded[1].description(), QStringLiteral("none yet"));
    }

    void nothingSavedOrUnreadableLoadsAsEmpty_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::newRow("not JSON") << "{oops";
        QTest::newRow("not an array") << "{}";
        // Valid JSON in the right shape, but the action reads "Tap" where a stored name is
        // expected. One such step makes the whole list load as empty.
        QTest::newRow("label instead of name")
            << R"([{"testCaseId":"1","title":"t","description":"","steps":[{"stepId":"s","action":"Tap","enabled":true,"subject":{"elementType":"button","criteria":"key","argument":"k"},"metadata":null}],"status":"none"}])";
    }

    void nothingSavedOrUnreadableLoadsAsEmpty()
    {
        QFETCH(QString, stored);
        testing::TemporarySettings settings;
        SettingsStore store(settings.settingsFile());
        testing::await(store.load());
        // Nothing is stored under the key yet, so this covers the missing document before the
        // row's text is written.
        QVERIFY(loadDocument(store).isEmpty());
        testing::await(store.setString(QString::fromLatin1(prefkeys::kSavedTestCases), stored));
        QVERIFY(loadDocument(store).isEmpty());
    }

    void anUnwritableListLeavesTheStoredOneAlone()
    {
        testing::TemporarySettings settings;
        SettingsStore store(settings.settingsFile());
        testing::await(store.load());
        testing::await(saveDocument(store, {TestCase(QStringLiteral("1"), QStringLiteral("kept"), QString(), {})}));
        const QList<TestCase> broken{TestCase(QStringLiteral("2"), QStringLiteral("bad"), QString(),
                                              {waitStep(std::numeric_limits<double>::infinity())})};
        // JSON has no form for infinity, so the save must throw instead of writing a shortened or
        // altered list.
        QVERIFY_THROWS_EXCEPTION(JsonWriteError, testing::await(saveDocument(store, broken)));
        // value(0) gives a default test case when the list is empty, so a lost document fails the
        // comparison instead of reading out of range.
        QCOMPARE(loadDocument(store).value(0).title(), QStringLiteral("kept"));
    }
};

QTEST_GUILESS_MAIN(SavedTestCasesTest)
#include "tst_savedtestcases.moc"
