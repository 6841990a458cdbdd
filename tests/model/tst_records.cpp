/*
 * Checks that test case and step records behave as values. Each with-copy has to change the field
 * it names, carry the rest over and leave its source untouched, and equality has to look at what
 * the params contain. The records come from the fixture helpers, and no state passes from one test
 * to the next.
 */
#include <QTest>

#include "ModelFixtures.h"

using namespace fixtures;

class RecordsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void subjectTagsFollowKindOrder()
    {
        QStringList tags;
        for (const StepSubject &subject : subjectsOfEveryKind())
            tags << QString::fromLatin1(subjectTag(subject));
        // The comparison goes position by position, so a subject kind that is added, renamed or
        // moved in the fixture list fails here even if its tag is right.
        QCOMPARE(tags, (QStringList{"numeric", "string", "widgetId", "tapLocation", "scrollUntilVisible",
                                    "scrollByPixels", "sourceToTarget", "widgetPositionToPosition",
                                    "positionToPosition"}));
    }

    void stepCopiesReplaceOnlyTheirField()
    {
        const TestStep original = step(TevraTestAction::tap, TevraTestElementType::button, TevraTestCriteria::key,
                                       WidgetIdSubject{QStringLiteral("ok")}, R"({"value":"ok"})");

        // Each call works on the result of the one before, so a later copy that dropped an earlier
        // change would show up in the checks below.
        const TestStep copy = original.withEnabled(false)
                                  .withStepId(QStringLiteral("s2"))
                                  .withStatus(TevraTestStepStatus::error);
        QCOMPARE(copy.enabled(), false);
        QCOMPARE(copy.stepId(), QStringLiteral("s2"));
        QCOMPARE(copy.status(), TevraTestStepStatus::error);
        QCOMPARE(copy.action(), original.action());
        QCOMPARE(copy.elementType(), original.elementType());
        QCOMPARE(copy.criteria(), original.criteria());
        QVERIFY(copy.subject() == original.subject());
        QCOMPARE(copy.argument(), original.argument());
        QCOMPARE(copy.params().get(), original.params().get()); // shared, not copied

        QCOMPARE(original.enabled(), true);
        QCOMPARE(original.stepId(), QStringLiteral("s1"));
        QCOMPARE(original.status(), TevraTestStepStatus::none);
    }

    void stepsWithEqualParamsContentAreEqual()
    {
        const auto make = [](const char *params) {
            return step(TevraTestAction::enterText, TevraTestElementType::textField, TevraTestCriteria::key,
                        StringSubject{QStringLiteral("email")}, params);
        };
        // Params are compared by content: the same text gives equal steps, while other text or no
        // params at all gives unequal ones.
        QVERIFY(make(R"({"text":"a"})") == make(R"({"text":"a"})"));
        QVERIFY(!(make(R"({"text":"a"})") == make(R"({"text":"b"})")));
        QVERIFY(!(make(R"({"text":"a"})") == make(nullptr)));
    }

    void testCaseCopiesKeepIdentityFields()
    {
        const TestCase original(QStringLiteral("7"), QStringLiteral("Login"), QStringLiteral("d"), {});
        const QList<TestStep> steps{step(TevraTestAction::wait, TevraTestElementType::wait,
                                         TevraTestCriteria::waitFor, NumericSubject{1.0})};

        // The status is set on the copy that already holds the steps, so both changes have to
        // survive together.
        const TestCase copy = original.withSteps(steps).withStatus(TevraTestCaseStatus::running);
        QCOMPARE(copy.testCaseId(), QStringLiteral("7"));
        QCOMPARE(copy.title(), QStringLiteral("Login"));
        QCOMPARE(copy.description(), QStringLiteral("d"));
        QVERIFY(copy.steps() == steps);
        QCOMPARE(copy.status(), TevraTestCaseStatus::running);
        QVERIFY(original.steps().isEmpty());
        QCOMPARE(original.status(), TevraTestCaseStatus::none);
    }
};

// The class with Q_OBJECT is defined in a .cpp, so the moc output is included after it.
QTEST_GUILESS_MAIN(RecordsTest)
#include "tst_records.moc"
