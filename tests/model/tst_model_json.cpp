/*
 * Checks the JSON form of step subjects, steps and test cases in both directions: the exact text
 * that is written, the objects read back from text, and the message of the error thrown when
 * reading fails. Tests with several cases come in pairs: a _data slot fills a table, and the slot
 * it is named after runs once per row. Small helpers turn a thrown FormatError into plain text, so
 * a row can hold an error message as its expected value. Written objects are compared as compact
 * text, which makes the order of their members part of the check.
 */
#include <QTest>

#include "ModelFixtures.h"
#include "model/ModelJson.h"

using namespace fixtures;

namespace {

// What reading a subject gave: its written form, "no subject" or the error.
std::string subjectOutcome(const Json &object)
{
    // Reading has three outcomes and the rows tell them apart: a subject, which is written out
    // again, an empty optional, and a FormatError. Another type of exception is not caught here
    // and leaves the helper.
    try {
        const auto subject = subjectFromJson(object);
        return subject ? compact(subjectToJson(*subject)) : "no subject";
    } catch (const FormatError &error) {
        return error.what();
    }
}

// Reads a step only for the error it raises. An input that reads without trouble gives "no error",
// so a row that expects a message fails on the comparison and shows what happened.
std::string stepError(const Json &object)
{
    try {
        stepFromJson(object);
    } catch (const FormatError &error) {
        return error.what();
    }
    return "no error";
}

// Does for a whole test case what stepError does for a step; errors raised while reading a step
// inside it arrive here as well.
std::string testCaseError(const Json &object)
{
    try {
        testCaseFromJson(object);
    } catch (const FormatError &error) {
        return error.what();
    }
    return "no error";
}

// The expected message comes from FormatError itself, so the rows check which member is blamed and
// leave the wording of the message free to change.
std::string missing(const char *member)
{
    return FormatError::member(member).what();
}

// Holds what a step needs to be readable: an action, and a subject with an element type and
// criteria. The error rows change one member of it at a time, so the error they see can be traced
// to that change.
const char *const minimalStep = R"({"action":"tap","subject":{"elementType":"button","criteria":"key"}})";

} // namespace

// QTest finds its tests through the meta-object, so a new test has to be a private slot. A slot
// ending in _data is not run as a test of its own but called to fill the table for its partner.
class ModelJsonTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void subjectsWriteAndReadBack_data()
    {
        QTest::addColumn<StepSubject>("subject");
        QTest::addColumn<std::string>("written");
        const auto subjects = subjectsOfEveryKind();
        // Entry i is the text for subject i of the shared fixture, so a new kind needs its text at
        // the same position. Whole doubles keep their point, as in 10.0, because the reader
        // refuses an integer where a float belongs.
        const std::vector<std::string> texts{
            R"({"type":"numeric","value":2.5})",
            R"({"type":"string","value":"title"})",
            R"({"type":"widgetId","value":"submitBtn"})",
            R"({"type":"tapLocation","dx":10.0,"dy":12.5})",
            R"({"type":"scrollUntilVisible","scrollableKey":"list1","scrollableItemKey":"row9"})",
            R"({"type":"scrollByPixels","value":250.5,"scrollableKey":"list1"})",
            R"({"type":"sourceToTarget","sourceKey":"a","targetKey":"b"})",
            R"({"type":"widgetPositionToPosition","key":"card","startX":1.0,"startY":2.0,"targetX":3.0,"targetY":4.0})",
            R"({"type":"positionToPosition","startX":10.0,"startY":20.0,"targetX":30.0,"targetY":40.0})",
        };
        for (std::size_t i = 0; i < subjects.size(); ++i)
            QTest::addRow("%s", subjectTag(subjects[i]).data()) << subjects[i] << texts[i];
    }

    // The subject is read from the literal text of the row and not from the object just written,
    // so a mistake made the same way in both directions still shows up.
    void subjectsWriteAndReadBack()
    {
        QFETCH(StepSubject, subject);
        QFETCH(std::string, written);
        QCOMPARE(compact(subjectToJson(subject)), written);
        const auto read = subjectFromJson(json(written.c_str()));
        QVERIFY(read == subject);
    }

    // The outcome column holds what subjectOutcome returns: the rewritten subject, the error
    // message, or "no subject".
    void subjectReading_data()
    {
        QTest::addColumn<std::string>("input");
        QTest::addColumn<std::string>("outcome");
        QTest::newRow("float with point") << std::string(R"({"type":"numeric","value":5.0})")
                                          << std::string(R"({"type":"numeric","value":5.0})");
        // Two things are normalised here: 5e0 counts as a float and comes out as 5.0, and the type
        // is written first although the input had it last.
        QTest::newRow("float with exponent") << std::string(R"({"value":5e0,"type":"numeric"})")
                                             << std::string(R"({"type":"numeric","value":5.0})");
        // The number must be a float in the text itself. 5 is refused although it would convert to
        // 5.0 without loss.
        QTest::newRow("integer where a float belongs")
            << std::string(R"({"type":"numeric","value":5})") << missing("value");
        QTest::newRow("float as text") << std::string(R"({"type":"numeric","value":"5.0"})") << missing("value");
        QTest::newRow("null member") << std::string(R"({"type":"string","value":null})") << missing("value");
        QTest::newRow("number where text belongs")
            << std::string(R"({"type":"widgetId","value":5})") << missing("value");
        QTest::newRow("missing member") << std::string(R"({"type":"tapLocation","dx":1.0})") << missing("dy");
        // The start and target numbers are all present and valid, so the one thing wrong is the
        // name widgetKey. The reader asks for key, the name used in writing.
        QTest::newRow("widget key is read from key")
            << std::string(R"({"type":"widgetPositionToPosition","widgetKey":"card","startX":1.0,"startY":2.0,"targetX":3.0,"targetY":4.0})")
            << missing("key");
        // The type is matched with its case, so "Numeric" is as unknown as a missing type or the
        // number 1. An unknown type is not an error: it gives no subject, while a known type with
        // a bad member throws.
        QTest::newRow("unknown type") << std::string(R"({"type":"Numeric","value":5.0})")
                                      << std::string("no subject");
        QTest::newRow("missing type") << std::string(R"({"value":5.0})") << std::string("no subject");
        QTest::newRow("type not a text") << std::string(R"({"type":1,"value":5.0})") << std::string("no subject");
    }

    void subjectReading()
    {
        QFETCH(std::string, input);
        QFETCH(std::string, outcome);
        QCOMPARE(subjectOutcome(json(input.c_str())), outcome);
    }

    // Fixes the member order of a step that has all its parts. The error status set on the step
    // does not appear in the expected text, so the status is lost when a step is written.
    void stepWritesMembersInOrder()
    {
        const TestStep tap = step(A::tap, E::button, C::key, WidgetIdSubject{QStringLiteral("submitBtn")},
                                  R"({"value":"submitBtn"})")
                                 .withStatus(TevraTestStepStatus::error);
        QCOMPARE(compact(stepToJson(tap)),
                 std::string(R"({"stepId":"s1","action":"tap","enabled":true,)"
                             R"("subject":{"elementType":"button","criteria":"key","argument":"submitBtn"},)"
                             R"("metadata":{"type":"widgetId","value":"submitBtn"},"params":{"value":"submitBtn"}})"));
    }

    // Without a subject the argument is written as the four-letter text "null", while metadata is
    // a real JSON null. The params member is left out altogether, since the step has none.
    void stepWithoutSubjectWritesNullMetadata()
    {
        const TestStep bare = step(A::find, E::text, C::key, std::nullopt).withEnabled(false);
        const Json written = stepToJson(bare);
        QCOMPARE(compact(written),
                 std::string(R"({"stepId":"s1","action":"find","enabled":false,)"
                             R"("subject":{"elementType":"text","criteria":"key","argument":"null"},"metadata":null})"));

        // Reading does not turn the text "null" back into an absent argument. The step read here
        // has the argument "null" and so differs from the step that was written.
        const TestStep read = stepFromJson(written);
        QVERIFY(!read.subject());
        QCOMPARE(read.argument(), std::optional<QString>(QStringLiteral("null")));
        QCOMPARE(read.enabled(), false);
    }

    // The written argument comes from the subject, never from the step's own
    // argument, and only the drag kinds add params to a step that has none.
    void stepArgumentAndParamsFromSubject_data()
    {
        QTest::addColumn<StepSubject>("subject");
        QTest::addColumn<QString>("argument");
        QTest::addColumn<std::string>("params");
        const auto subjects = subjectsOfEveryKind();
        // Follows the order of the shared fixture, as the params below do. For a drag the argument
        // names the source alone: source a with target b gives "a", and b goes into the params as
        // targetKey. Two bare positions have no key, so both points go into the argument.
        const QStringList arguments{"2.5", "title", "submitBtn", "10.0,12.5", "list1,row9", "250.5", "a", "card",
                                    "10.0,20.0 -> 30.0,40.0"};
        // An empty string means that the written step has no params member. The last three entries
        // are the drag kinds, whose target or offsets are added.
        const std::vector<std::string> params{
            "", "", "", "", "", "", R"({"targetKey":"b"})",
            R"({"startOffsets":{"dx":1.0,"dy":2.0},"targetOffsets":{"dx":3.0,"dy":4.0}})",
            R"({"startOffsets":{"dx":10.0,"dy":20.0},"targetOffsets":{"dx":30.0,"dy":40.0}})",
        };
        for (std::size_t i = 0; i < subjects.size(); ++i) {
            // One index serves three lists, so they must agree in length and order. The cast is
            // there because Qt lists take a signed index.
            QTest::addRow("%s", subjectTag(subjects[i]).data())
                << subjects[i] << arguments[qsizetype(i)] << params[i];
        }
    }

    // Action, element type and criteria stay the same for all rows, even where they do not suit
    // the subject. Argument and params therefore follow from the kind of subject and from nothing
    // else.
    void stepArgumentAndParamsFromSubject()
    {
        QFETCH(StepSubject, subject);
        QFETCH(QString, argument);
        QFETCH(std::string, params);
        const Json written = stepToJson(step(A::dragAndDrop, E::widget, C::sourceToTarget, subject));
        QCOMPARE(written["subject"]["argument"].get<std::string>(), argument.toStdString());
        QCOMPARE(written.contains("params") ? compact(written["params"]) : std::string(), params);

        // The step was built without params and is read back with the derived ones, so a read step
        // need not equal the one written. The subject does survive unchanged.
        const TestStep read = stepFromJson(written);
        QCOMPARE(read.argument(), std::optional<QString>(argument));
        QVERIFY(read.subject() == subject);
        QCOMPARE(read.params() ? compact(*read.params()) : std::string(), params);
    }

    void subjectParamsReplaceInPlaceWithoutTouchingTheStep()
    {
        // Covers the three cases of a merge. startOffsets exists and gets the subject's values
        // where it stands, targetOffsets is new and goes to the end, and extra is kept. targetKey
        // keeps "old" because a drag between positions has no target key to set.
        const char *own = R"({"startOffsets":{"dx":0.0,"dy":0.0},"extra":1,"targetKey":"old"})";
        const TestStep drag = step(A::dragAndDrop, E::location, C::positionToPosition,
                                   PositionToPositionSubject{{10.0, 20.0}, {30.0, 40.0}}, own);

        QCOMPARE(compact(stepToJson(drag)["params"]),
                 std::string(R"({"startOffsets":{"dx":10.0,"dy":20.0},"extra":1,"targetKey":"old",)"
                             R"("targetOffsets":{"dx":30.0,"dy":40.0}})"));
        // Writing must merge into a copy. If it changed the params of the step itself, the offsets
        // here would no longer be 0.0.
        QCOMPARE(compact(*drag.params()), std::string(own));
    }

    // Three inputs that must give the same step: optional members left out, the same members set
    // to null, and metadata of an unknown type.
    void stepReadingIsLenientAboutOptionalMembers_data()
    {
        QTest::addColumn<std::string>("input");
        QTest::newRow("absent") << std::string(minimalStep);
        QTest::newRow("null") << std::string(
            R"({"stepId":null,"action":"tap","enabled":null,)"
            R"("subject":{"elementType":"button","criteria":"key","argument":null},"metadata":null,"params":null})");
        // The metadata is an object, as it must be, but no subject kind is called "gesture", so
        // the step is read as if it had no subject.
        QTest::newRow("unknown subject type") << std::string(
            R"({"action":"tap","subject":{"elementType":"button","criteria":"key"},"metadata":{"type":"gesture"}})");
    }

    void stepReadingIsLenientAboutOptionalMembers()
    {
        QFETCH(std::string, input);
        const TestStep read = stepFromJson(json(input.c_str()));
        // A missing or null stepId becomes an empty string, and the argument, subject and params
        // are absent, not present and empty.
        QVERIFY(read == TestStep(QString(), A::tap, E::button, C::key, std::nullopt, std::nullopt, nullptr));
    }

    void stepReadingErrors_data()
    {
        QTest::addColumn<std::string>("input");
        QTest::addColumn<std::string>("error");
        // The value is JSON source and not plain text: "5" gives a number, while a string needs
        // its own quotes inside the raw literal. An existing member is replaced and a new one is
        // added.
        const auto with = [](const char *member, const char *value) {
            Json object = json(minimalStep);
            object[member] = json(value);
            return compact(object);
        };
        // Makes the same change one level down, in the step's subject object.
        const auto withSubject = [](const char *member, const char *value) {
            Json object = json(minimalStep);
            object["subject"][member] = json(value);
            return compact(object);
        };
        // Actions are stored by name, so the label "Tap" is refused where "tap" is accepted.
        QTest::newRow("label as action") << with("action", R"("Tap")") << missing("action");
        QTest::newRow("action null") << with("action", "null") << missing("action");
        QTest::newRow("action index") << with("action", "1") << missing("action");
        QTest::newRow("action missing")
            << std::string(R"({"subject":{"elementType":"button","criteria":"key"}})") << missing("action");
        // Being optional allows a member to be absent or null, but not to have the wrong type: a
        // number as stepId is an error.
        QTest::newRow("stepId number") << with("stepId", "5") << missing("stepId");
        QTest::newRow("enabled as text") << with("enabled", R"("true")") << missing("enabled");
        QTest::newRow("subject missing") << std::string(R"({"action":"tap"})") << missing("subject");
        QTest::newRow("subject not an object") << with("subject", R"("button")") << missing("subject");
        QTest::newRow("element type label") << withSubject("elementType", R"("Button")") << missing("elementType");
        QTest::newRow("criteria missing") << std::string(R"({"action":"tap","subject":{"elementType":"button"}})")
                                          << missing("criteria");
        QTest::newRow("argument number") << withSubject("argument", "5") << missing("argument");
        QTest::newRow("metadata text") << with("metadata", R"("numeric")") << missing("metadata");
        // An error inside a known kind of metadata is passed on and names the inner member, value,
        // not metadata.
        QTest::newRow("metadata integer value")
            << with("metadata", R"({"type":"numeric","value":5})") << missing("value");
        QTest::newRow("params array") << with("params", "[]") << missing("params");
        QTest::newRow("params text") << with("params", R"("x")") << missing("params");
        // There is no member to blame when the step itself is an array, so this case has a message
        // of its own.
        QTest::newRow("not an object") << std::string("[]") << std::string("A step must be an object");
    }

    void stepReadingErrors()
    {
        QFETCH(std::string, input);
        QFETCH(std::string, error);
        QCOMPARE(stepError(json(input.c_str())), error);
    }

    void testCaseWritesMembersInOrder()
    {
        // The null description is written as an empty string, not as null or left out. The status
        // is written by name, unlike that of a step, which is not written.
        const TestCase testCase(QStringLiteral("7"), QStringLiteral("Login"), QString(),
                                {step(A::wait, E::wait, C::waitFor, NumericSubject{1.0})},
                                TevraTestCaseStatus::success);
        QCOMPARE(compact(testCaseToJson(testCase)),
                 std::string(R"({"testCaseId":"7","title":"Login","description":"","steps":[)"
                             R"({"stepId":"s1","action":"wait","enabled":true,)"
                             R"("subject":{"elementType":"wait","criteria":"waitFor","argument":"1.0"},)"
                             R"("metadata":{"type":"numeric","value":1.0}}],"status":"success"})"));
    }

    // Reading what was written and writing it again gives the same text: the
    // derived argument and the merged params are stable.
    void testCaseWritingIsStableThroughReading()
    {
        QList<TestStep> steps;
        // Gives the steps params of their own, so the drag kinds have something to merge with. The
        // nested array with an integer, a float and a null must come through unchanged.
        for (const StepSubject &subject : subjectsOfEveryKind())
            steps << step(A::dragAndDrop, E::widget, C::positionToPosition, subject, R"({"n":[1,2.5,null]})");
        const TestCase testCase(QStringLiteral("42"), QStringLiteral("All kinds"), QStringLiteral("d"), steps);

        const Json written = testCaseToJson(testCase);
        const TestCase read = testCaseFromJson(written);
        QCOMPARE(compact(testCaseToJson(read)), compact(written));
        // Comparing the sizes first also protects the loop below: a failed QCOMPARE returns from
        // the test, so read.steps() is not indexed past its end.
        QCOMPARE(read.steps().size(), steps.size());
        for (qsizetype i = 0; i < steps.size(); ++i)
            QVERIFY(read.steps()[i].subject() == steps[i].subject());
    }

    // A status that cannot be matched reads as none without an error, whether it is an unknown
    // name, a name in another case, null or a number. This is more lenient than the action of a
    // step, which throws.
    void testCaseStatusIsMatchedByName_data()
    {
        QTest::addColumn<std::string>("status");
        QTest::addColumn<TevraTestCaseStatus>("expected");
        QTest::newRow("running") << std::string(R"("running")") << TevraTestCaseStatus::running;
        QTest::newRow("indeterminate") << std::string(R"("indeterminate")") << TevraTestCaseStatus::indeterminate;
        QTest::newRow("unknown name") << std::string(R"("done")") << TevraTestCaseStatus::none;
        QTest::newRow("other case") << std::string(R"("Running")") << TevraTestCaseStatus::none;
        QTest::newRow("null") << std::string("null") << TevraTestCaseStatus::none;
        QTest::newRow("index") << std::string("1") << TevraTestCaseStatus::none;
    }

    void testCaseStatusIsMatchedByName()
    {
        QFETCH(std::string, status);
        QFETCH(TevraTestCaseStatus, expected);
        Json object = json(R"({"testCaseId":"1","title":"t","steps":[]})");
        object["status"] = json(status.c_str());
        QCOMPARE(testCaseFromJson(object).status(), expected);
    }

    void testCaseWithoutOptionalMembers()
    {
        // The description is null and the status is absent, and neither is an error: they read as
        // an empty string and as none.
        const TestCase read = testCaseFromJson(json(R"({"testCaseId":"1","title":"t","steps":[],"description":null})"));
        QCOMPARE(read.description(), QString());
        QCOMPARE(read.status(), TevraTestCaseStatus::none);
    }

    void testCaseReadingErrors_data()
    {
        QTest::addColumn<std::string>("input");
        QTest::addColumn<std::string>("error");
        QTest::newRow("id missing") << std::string(R"({"title":"t","steps":[]})") << missing("testCaseId");
        QTest::newRow("id number") << std::string(R"({"testCaseId":7,"title":"t","steps":[]})")
                                   << missing("testCaseId");
        QTest::newRow("title null") << std::string(R"({"testCaseId":"7","title":null,"steps":[]})")
                                    << missing("title");
        QTest::newRow("description number")
            << std::string(R"({"testCaseId":"7","title":"t","description":1,"steps":[]})") << missing("description");
        QTest::newRow("steps missing") << std::string(R"({"testCaseId":"7","title":"t"})") << missing("steps");
        QTest::newRow("steps object") << std::string(R"({"testCaseId":"7","title":"t","steps":{}})")
                                      << missing("steps");
        // Errors of a step reach the caller of the test case reader as they are, with nothing
        // added about which step failed.
        QTest::newRow("step not an object") << std::string(R"({"testCaseId":"7","title":"t","steps":[1]})")
                                            << std::string("A step must be an object");
        // Both the action and the empty subject are unreadable here. The message names the action,
        // so the order in which a step's members are checked matters to this row.
        QTest::newRow("unreadable step")
            << std::string(R"({"testCaseId":"7","title":"t","steps":[{"action":"Tap","subject":{}}]})")
            << missing("action");
    }

    void testCaseReadingErrors()
    {
        QFETCH(std::string, input);
        QFETCH(std::string, error);
        QCOMPARE(testCaseError(json(input.c_str())), error);
    }
};

QTEST_GUILESS_MAIN(ModelJsonTest)
#include "tst_model_json.moc"
