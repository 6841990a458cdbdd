/*
 * Checks how the choices and field values of a step draft become a built step and then the JSON
 * command. A table of drafts goes through buildStep, and each result is compared three ways: the
 * tag of its subject, its argument and the exact command text. Further tests cover drafts that
 * lack a choice, which have to be refused, and the defaults and ids that buildNewStep gives. The
 * helpers at the top fill in drafts and write the part of the command that the rows share.
 */
#include <QTest>

#include "ModelFixtures.h"
#include "model/ModelJson.h"
#include "model/StepForms.h"

#include <stdexcept>

using namespace fixtures;

// Qt Test stores the values of a data column as metatypes, so the draft has to be declared as one
// before it can be a column. The macro has to stand at global scope, outside the namespace below.
Q_DECLARE_METATYPE(tevra::StepDraft)

namespace {

// A null key leaves the field out of the draft altogether, which is not the same as setting an
// empty text; the last row of the table depends on that.
StepDraft chosen(A action, E elementType, C criteria, const char *key = nullptr)
{
    StepDraft state;
    state.action = action;
    state.elementType = elementType;
    state.criteria = criteria;
    if (key)
        state.set(StepFieldId::key, QString::fromUtf8(key));
    return state;
}

// The content is set whatever the condition, so that a row with isVisible can show that it stays
// out of the command.
StepDraft verifying(E elementType, C criteria, TestStepVerifyElementOption condition, const char *content)
{
    StepDraft state = chosen(A::verify, elementType, criteria, "k");
    state.set(StepFieldId::verifyCondition, nameOf(condition));
    state.set(StepFieldId::verifyContent, QString::fromUtf8(content));
    return state;
}

// All three scroll fields are set for both criteria, so each row also shows which of them its
// combination leaves out. By distance, for example, "row9" must not appear.
StepDraft scrolling(E elementType, C criteria)
{
    StepDraft state = chosen(A::scroll, elementType, criteria);
    state.set(StepFieldId::scrollKey, QStringLiteral("list1"));
    state.set(StepFieldId::scrollItemKey, QStringLiteral("row9"));
    state.set(StepFieldId::scrollDistance, 120.0);
    return state;
}

// The command of a built step, with the step id fixed to "s".
std::string command(const StepDraft &state, const BuiltStep &built)
{
    // The three choices are dereferenced without a check, so the draft must have all of them set.
    // The fixed id keeps the expected text the same from run to run.
    return compact(stepToJson(TestStep(QStringLiteral("s"), *state.action, *state.elementType, *state.criteria,
                                       built.subject, built.argument, built.params)));
}

// The text ends with the comma after the subject object, so a row carries on directly with
// "metadata". The parts are inserted as they are, without JSON escaping, so a row must not pass
// quotes or backslashes here.
std::string head(const char *action, const char *elementType, const char *criteria, const char *argument)
{
    return std::string(R"({"stepId":"s","action":")") + action + R"(","enabled":true,"subject":{"elementType":")"
        + elementType + R"(","criteria":")" + criteria + R"(","argument":")" + argument + R"("},)";
}

} // namespace

// Qt Test runs a slot once for each row that the slot of the same name with the suffix _data has
// added, so the two names have to stay paired.
class StepBuilderTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void buildsEveryCombination_data()
    {
        // The argument column is that of the built step, while the command carries its own
        // argument inside the subject object. The two are given separately because they differ for
        // some scrolls and drags.
        QTest::addColumn<StepDraft>("state");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("argument");
        QTest::addColumn<std::string>("command");
        using V = TestStepVerifyElementOption;

        QTest::newRow("find text by key, params hold the subject object")
            << chosen(A::find, E::text, C::key, "title") << "string" << "title"
            << head("find", "text", "key", "title")
                   + R"("metadata":{"type":"string","value":"title"},"params":{"value":{"type":"string","value":"title"}}})";
        QTest::newRow("tap text by key")
            << chosen(A::tap, E::text, C::key, "title") << "string" << "title"
            << head("tap", "text", "key", "title")
                   + R"("metadata":{"type":"string","value":"title"},"params":{"value":{"type":"string","value":"title"}}})";
        // A button found by key has a widgetId subject and plain text in its params, whereas a
        // text element has a string subject and the whole subject object there.
        QTest::newRow("tap button by key")
            << chosen(A::tap, E::button, C::key, "submitBtn") << "widgetId" << "submitBtn"
            << head("tap", "button", "key", "submitBtn")
                   + R"("metadata":{"type":"widgetId","value":"submitBtn"},"params":{"value":"submitBtn"}})";
        QTest::newRow("find button by label")
            << chosen(A::find, E::button, C::withLabel, "Sign in") << "string" << "Sign in"
            << head("find", "button", "withLabel", "Sign in")
                   + R"("metadata":{"type":"string","value":"Sign in"},"params":{"value":"Sign in"}})";
        // A widget or text input found by key has no params, so the command closes right after the
        // metadata, without even an empty params member.
        QTest::newRow("find widget by key")
            << chosen(A::find, E::widget, C::key, "card") << "string" << "card"
            << head("find", "widget", "key", "card") + R"("metadata":{"type":"string","value":"card"}})";
        QTest::newRow("tap text field by key")
            << chosen(A::tap, E::textField, C::key, "email") << "string" << "email"
            << head("tap", "textField", "key", "email") + R"("metadata":{"type":"string","value":"email"}})";
        QTest::newRow("clear text area by key")
            << chosen(A::clearText, E::textArea, C::key, "note") << "string" << "note"
            << head("clearText", "textArea", "key", "note") + R"("metadata":{"type":"string","value":"note"}})";
        // The content "ignored" is in the draft but must not reach the params, because only
        // hasContent writes a text.
        QTest::newRow("verify button by key, is visible")
            << verifying(E::button, C::key, V::isVisible, "ignored") << "widgetId" << "k"
            << head("verify", "button", "key", "k")
                   + R"("metadata":{"type":"widgetId","value":"k"},"params":{"condition":"isVisible"}})";
        QTest::newRow("verify button by label")
            << verifying(E::button, C::withLabel, V::isVisible, "") << "string" << "k"
            << head("verify", "button", "withLabel", "k")
                   + R"("metadata":{"type":"string","value":"k"},"params":{"condition":"isVisible"}})";
        QTest::newRow("verify text has content")
            << verifying(E::text, C::key, V::hasContent, "Welcome") << "string" << "k"
            << head("verify", "text", "key", "k")
                   + R"("metadata":{"type":"string","value":"k"},"params":{"condition":"hasContent","text":"Welcome"}})";
        // With hasContent, an empty content is still written, as "text":"", so an expected empty
        // field stays different from a step that checks no content.
        QTest::newRow("verify text field has empty content")
            << verifying(E::textField, C::key, V::hasContent, "") << "string" << "k"
            << head("verify", "textField", "key", "k")
                   + R"("metadata":{"type":"string","value":"k"},"params":{"condition":"hasContent","text":""}})";
        QTest::newRow("verify widget by key")
            << verifying(E::widget, C::key, V::isVisible, "") << "string" << "k"
            << head("verify", "widget", "key", "k")
                   + R"("metadata":{"type":"string","value":"k"},"params":{"condition":"isVisible"}})";

        // Entering text takes its key from enterKey; the general key is set to "unused" here to
        // show that it does not get into the subject or the command.
        StepDraft enter = chosen(A::enterText, E::textField, C::key, "unused");
        enter.set(StepFieldId::enterKey, QStringLiteral("email"));
        enter.set(StepFieldId::enterContent, QStringLiteral("a@b.c"));
        QTest::newRow("enter text") << enter << "string" << "email"
                                    << head("enterText", "textField", "key", "email")
                                           + R"("metadata":{"type":"string","value":"email"},"params":{"text":"a@b.c"}})";

        // The same number appears as the text "2.5" in both arguments and as the JSON number 2.5
        // in metadata and params.
        StepDraft wait = chosen(A::wait, E::wait, C::waitFor);
        wait.set(StepFieldId::waitSeconds, 2.5);
        QTest::newRow("wait 2.5 seconds")
            << wait << "numeric" << "2.5"
            << head("wait", "wait", "waitFor", "2.5")
                   + R"("metadata":{"type":"numeric","value":2.5},"params":{"value":{"type":"numeric","value":2.5}}})";

        // A whole number keeps its fraction, so 100 and 200.5 give "100.0,200.5". Dropping the
        // ".0" would change both the argument and the JSON numbers.
        StepDraft tap = chosen(A::tap, E::location, C::byCoordinates);
        tap.set(StepFieldId::tapX, 100.0);
        tap.set(StepFieldId::tapY, 200.5);
        QTest::newRow("tap location") << tap << "tapLocation" << "100.0,200.5"
                                      << head("tap", "location", "byCoordinates", "100.0,200.5")
                                             + R"("metadata":{"type":"tapLocation","dx":100.0,"dy":200.5},"params":{"x":100.0,"y":200.5}})";

        // Here the arguments part ways: the built step says "list1", the command says "120.0". The
        // targetKey in the params is the list itself.
        QTest::newRow("scroll list by distance")
            << scrolling(E::listView, C::byDistance) << "scrollByPixels" << "list1"
            << head("scroll", "listView", "byDistance", "120.0")
                   + R"("metadata":{"type":"scrollByPixels","value":120.0,"scrollableKey":"list1"},)"
                     R"("params":{"scrollGoal":"byDistance","distance":120.0,"targetKey":"list1"}})";
        QTest::newRow("scroll table by distance")
            << scrolling(E::table, C::byDistance) << "scrollByPixels" << "list1"
            << head("scroll", "table", "byDistance", "120.0")
                   + R"("metadata":{"type":"scrollByPixels","value":120.0,"scrollableKey":"list1"},)"
                     R"("params":{"scrollGoal":"byDistance","distance":120.0,"targetKey":"list1"}})";
        // Until visible, targetKey is the item "row9" and the list is named by the subject alone.
        // The distance is written as null although the draft holds 120.0.
        QTest::newRow("scroll list until visible")
            << scrolling(E::listView, C::untilVisible) << "string" << "list1"
            << head("scroll", "listView", "untilVisible", "list1")
                   + R"("metadata":{"type":"string","value":"list1"},)"
                     R"("params":{"scrollGoal":"untilVisible","distance":null,"targetKey":"row9"}})";
        QTest::newRow("scroll grid until visible")
            << scrolling(E::gridView, C::untilVisible) << "string" << "list1"
            << head("scroll", "gridView", "untilVisible", "list1")
                   + R"("metadata":{"type":"string","value":"list1"},)"
                     R"("params":{"scrollGoal":"untilVisible","distance":null,"targetKey":"row9"}})";
        // A widget scrolled by distance carries only the number, and "list1" appears nowhere in
        // the command, so the key cannot be read back from such a step.
        QTest::newRow("scroll widget by distance")
            << scrolling(E::widget, C::byDistance) << "numeric" << "120.0"
            << head("scroll", "widget", "byDistance", "120.0")
                   + R"("metadata":{"type":"numeric","value":120.0},"params":{"scrollGoal":"byDistance","distance":120.0}})";
        // Unlike a list, a widget scrolled until visible keeps both keys in its subject, and both
        // arguments join them with a comma.
        QTest::newRow("scroll widget until visible")
            << scrolling(E::widget, C::untilVisible) << "scrollUntilVisible" << "list1,row9"
            << head("scroll", "widget", "untilVisible", "list1,row9")
                   + R"("metadata":{"type":"scrollUntilVisible","scrollableKey":"list1","scrollableItemKey":"row9"},)"
                     R"("params":{"scrollGoal":"untilVisible","targetKey":"row9","scrollableKey":"list1"}})";

        StepDraft sourceToTarget = chosen(A::dragAndDrop, E::widget, C::sourceToTarget);
        sourceToTarget.set(StepFieldId::dragSourceKey, QStringLiteral("a"));
        sourceToTarget.set(StepFieldId::dragTargetKey, QStringLiteral("b"));
        QTest::newRow("drag source to target, command argument is the source alone")
            << sourceToTarget << "sourceToTarget" << "a -> b"
            << head("dragAndDrop", "widget", "sourceToTarget", "a")
                   + R"("metadata":{"type":"sourceToTarget","sourceKey":"a","targetKey":"b"},)"
                     R"("params":{"sourceKey":"a","targetKey":"b"}})";

        // The built argument shows the two offsets, while the command argument names only the
        // widget. The offsets still reach the command through metadata and params.
        StepDraft widgetDrag = chosen(A::dragAndDrop, E::widget, C::positionToPosition);
        widgetDrag.set(StepFieldId::dragWidgetKey, QStringLiteral("card"));
        widgetDrag.set(StepFieldId::widgetStartX, 1.0);
        widgetDrag.set(StepFieldId::widgetStartY, 2.0);
        widgetDrag.set(StepFieldId::widgetTargetX, 3.0);
        widgetDrag.set(StepFieldId::widgetTargetY, 4.5);
        QTest::newRow("drag widget position to position")
            << widgetDrag << "widgetPositionToPosition" << "1.0,2.0 -> 3.0,4.5"
            << head("dragAndDrop", "widget", "positionToPosition", "card")
                   + R"("metadata":{"type":"widgetPositionToPosition","key":"card","startX":1.0,"startY":2.0,"targetX":3.0,"targetY":4.5},)"
                     R"("params":{"widgetKey":"card","startOffsets":{"dx":1.0,"dy":2.0},"targetOffsets":{"dx":3.0,"dy":4.5}}})";

        // A location drag has its own four fields, separate from those of the widget drag, and
        // with no widget to name both arguments show the offsets.
        StepDraft locationDrag = chosen(A::dragAndDrop, E::location, C::positionToPosition);
        locationDrag.set(StepFieldId::locationStartX, 10.0);
        locationDrag.set(StepFieldId::locationStartY, 20.0);
        locationDrag.set(StepFieldId::locationTargetX, 30.0);
        locationDrag.set(StepFieldId::locationTargetY, 40.0);
        QTest::newRow("drag location, offsets written once")
            << locationDrag << "positionToPosition" << "10.0,20.0 -> 30.0,40.0"
            << head("dragAndDrop", "location", "positionToPosition", "10.0,20.0 -> 30.0,40.0")
                   + R"("metadata":{"type":"positionToPosition","startX":10.0,"startY":20.0,"targetX":30.0,"targetY":40.0},)"
                     R"("params":{"startOffsets":{"dx":10.0,"dy":20.0},"targetOffsets":{"dx":30.0,"dy":40.0}}})";

        // No key is passed, so the field is absent. The result is the four-letter text "null" in
        // quotes, not a JSON null, in the argument, metadata and params alike.
        QTest::newRow("absent key is written as null")
            << chosen(A::tap, E::button, C::key) << "widgetId" << "null"
            << head("tap", "button", "key", "null")
                   + R"("metadata":{"type":"widgetId","value":"null"},"params":{"value":"null"}})";
    }

    void buildsEveryCombination()
    {
        QFETCH(StepDraft, state);
        QFETCH(QString, kind);
        QFETCH(QString, argument);
        QFETCH(std::string, command);

        const BuiltStep built = buildStep(state);
        QCOMPARE(QString::fromLatin1(subjectTag(built.subject)), kind);
        QCOMPARE(built.argument, argument);
        // The fetched column is a local variable named command and hides the helper, so the helper
        // has to be called with the leading colons.
        QCOMPARE(::command(state, built), command);
    }

    void refusesUnsetChoices_data()
    {
        QTest::addColumn<StepDraft>("state");
        StepDraft noAction = chosen(A::tap, E::button, C::key, "k");
        noAction.action.reset();
        // Starts from the draft without an action and puts the action back, so that exactly one
        // choice is missing in each row.
        StepDraft noElementType = noAction;
        noElementType.action = A::tap;
        noElementType.elementType.reset();
        StepDraft noCriteria = chosen(A::tap, E::button, C::key, "k");
        noCriteria.criteria.reset();
        QTest::newRow("action") << noAction;
        QTest::newRow("element type") << noElementType;
        QTest::newRow("criteria") << noCriteria;
    }

    void refusesUnsetChoices()
    {
        QFETCH(StepDraft, state);
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, buildStep(state));
    }

    void newStepFromEditor()
    {
        // No drag key is set, which buildNewStep accepts: it needs the three choices but not the
        // fields.
        const StepDraft state = chosen(A::dragAndDrop, E::widget, C::sourceToTarget);
        const TestStep first = buildNewStep(state);
        const TestStep second = buildNewStep(state);

        // Ids are made anew at each call, so two steps built from one draft must not share one.
        QCOMPARE(first.stepId().size(), 36);
        QVERIFY(first.stepId() != second.stepId());
        QCOMPARE(first.enabled(), true);
        QCOMPARE(first.status(), TevraTestStepStatus::none);
        QCOMPARE(first.action(), A::dragAndDrop);
        QCOMPARE(first.elementType(), E::widget);
        QCOMPARE(first.criteria(), C::sourceToTarget);
        // Absent drag keys count as empty texts, leaving just the arrow between them, whereas an
        // absent key of a tapped button is written as "null".
        QCOMPARE(first.argument(), std::optional<QString>(QStringLiteral(" -> ")));
    }
};

QTEST_GUILESS_MAIN(StepBuilderTest)
#include "tst_step_builder.moc"
