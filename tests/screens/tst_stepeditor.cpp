/*
 * Tests the step editor without a window, by making the choices and edits its form would send. A
 * fixture supplies a program with one selected test case and an editor on its store. Tests choose
 * an action, then an element type, then a criterion, then fill fields and save; the order matters
 * because a choice resets those that depend on it. Results are read from the draft, from the field
 * roles a view would bind to, and from the steps in the store. One test writes out the
 * combinations on offer and compares them with a golden file.
 */
#include <QCoreApplication>
#include <QFile>
#include <QTest>

#include "app/Program.h"
#include "core/SettingsStore.h"
#include "model/JsonText.h"
#include "model/ModelJson.h"
#include "store/TestCaseStore.h"
#include "support/Await.h"
#include "support/TestSettings.h"
#include "ui/details/StepEditor.h"

using namespace tevra;

namespace {

using A = TevraTestAction;
using E = TevraTestElementType;
using C = TevraTestCriteria;
using F = StepFormId;

// Members are built in the order declared and destroyed in reverse: the settings come before the
// program, and the editor goes before the program whose store and services it was given.
struct EditorFixture {
    testing::TemporarySettings settings;
    std::unique_ptr<Program> context = testing::makeTestProgram();

    // The settings are loaded before anything else is done with the program. The case must be
    // selected as well as added, since the tests look for saved steps in the selected case.
    EditorFixture()
    {
        testing::await(context->settingsStore().load());
        store().addTestCase(QStringLiteral("Checkout"), QString());
        store().selectTestCase(store().testCases().first());
        reopenEditor();
    }
    // The editor of a dialog opened anew; the earlier one goes.
    void reopenEditor()
    {
        // Destroys the old editor before the new one is built; assigning alone would have both
        // alive for a moment. The store and the tap location memory belong to the context, so they
        // carry over from one editor to the next.
        m_editor.reset();
        m_editor = std::make_unique<StepEditor>(store(), context->tapLocationMemory(),
                                                WidgetPickParts{.inspector = context->widgetInspector(),
                                                                .picking = context->widgetPicking(),
                                                                .connectivity = context->currentConnectivity(),
                                                                .navigator = context->rootNavigator(),
                                                                .logs = context->logStore()});
    }
    StepEditor &editor() { return *m_editor; }
    TestCaseStore &store() { return context->testCaseStore(); }
    // Refers to the current editor's draft, so the reference must not be kept across
    // reopenEditor().
    const StepDraft &state() { return editor().draft(); }
    // A key that was never set and an empty one both read as an empty string here.
    QString key() { return state().text(StepFieldId::key).value_or(QString()); }
    // Read through the role a view would use, so the tests check the finished text, such as "0 /
    // 32".
    QString counter() { return editor().fieldData(QStringLiteral("key"), StepEditor::CounterRole).toString(); }
    QString label() { return editor().fieldData(QStringLiteral("key"), StepEditor::LabelRole).toString(); }
    // Whether Verify offers "Has Content", and whether it is chosen.
    bool offersHasContent()
    {
        // An option can be listed without being offered, so the flag of the last of the two
        // options is what counts, not its presence.
        const QVariantList options = editor().fieldData(QStringLiteral("verifyCondition"), StepEditor::OptionsRole).toList();
        return options.size() == 2 && options.last().toMap().value(QStringLiteral("offered")).toBool();
    }
    // The content field is shown while the content check is chosen, so its visibility stands for
    // the choice.
    bool verifiesContent() { return editor().fieldData(QStringLiteral("verifyContent"), StepEditor::ShownRole).toBool(); }

    std::unique_ptr<StepEditor> m_editor;
};

// What a sample user types into each field a form can show.
const QList<std::pair<const char *, const char *>> kSampleTexts{
    {"key", "sample_key"},         {"verifyContent", "Hello \"there\""}, {"enterKey", "name_field"},
    {"enterContent", "Ann Lee"},   {"scrollKey", "list_1"},             {"scrollItemKey", "row_9"},
    {"scrollDistance", "120.5"},   {"waitSeconds", "1.25"},             {"tapX", "10"},
    {"tapY", "20.5"},              {"dragWidgetKey", "card"},           {"dragSourceKey", "source"},
    {"dragTargetKey", "target"},   {"widgetStartX", "1"},               {"widgetStartY", "2.5"},
    {"widgetTargetX", "30"},       {"widgetTargetY", "40"},             {"locationStartX", "5"},
    {"locationStartY", "6"},       {"locationTargetX", "70"},           {"locationTargetY", "80.2"},
};

// Gives the names that the choose...Named() calls take back. An empty list tells the caller that
// there is nothing to choose at this level.
QStringList choiceNames(const QVariantList &choices)
{
    QStringList names;
    for (const QVariant &choice : choices)
        names << choice.toMap().value(QStringLiteral("name")).toString();
    return names;
}

// Every combination the editor offers, each filled with the sample texts
// and saved: the step's JSON (its stored form and its command), argument
// and subject, keyed by the choices that made it.
nlohmann::ordered_json stepsOfEveryCombination()
{
    using Json = nlohmann::ordered_json;
    // The ordered JSON type keeps keys in the order they are inserted, which the text comparison
    // with the golden file depends on.
    Json cases = Json::array();
    EditorFixture f;
    // Expects the choices to be made already. It types every sample text whatever form is showing,
    // so it needs no knowledge of which fields belong to which combination.
    const auto record = [&](const QString &name) {
        for (const auto &[field, text] : kSampleTexts)
            f.editor().editField(QString::fromLatin1(field), QString::fromUtf8(text));
        Json entry = Json::object();
        entry["case"] = name.toStdString();
        // A combination that cannot be saved still gets an entry with "saved" false, so the golden
        // file also records what the editor refuses.
        if (!f.editor().save()) {
            entry["saved"] = false;
            cases.push_back(entry);
            return;
        }
        // The step just saved is the last one. Its id is replaced by a fixed "s" so that the
        // output does not depend on the id it was given.
        const TestStep step = f.store().selectedTestCase()->steps().constLast().withStepId(QStringLiteral("s"));
        entry["step"] = stepToJson(step);
        // A step without an argument or subject gets a JSON null, so both keys are present in each
        // saved entry.
        entry["argument"] = step.argument() ? Json(step.argument()->toStdString()) : Json();
        entry["subject"] = step.subject() ? subjectToJson(*step.subject()) : Json();
        cases.push_back(entry);
    };
    for (const TevraTestAction action : allValues<TevraTestAction>()) {
        const QString actionName = nameOf(action);
        // Each combination starts with a new editor, so no choice or text from the one before can
        // leak into its step.
        f.reopenEditor();
        f.editor().chooseActionNamed(actionName);
        const QStringList elementTypes = choiceNames(f.editor().elementTypeChoices());
        // With no element types to choose from, the action alone makes the step and is recorded
        // under its own name.
        if (elementTypes.isEmpty())
            record(actionName);
        for (const QString &elementType : elementTypes) {
            f.reopenEditor();
            f.editor().chooseActionNamed(actionName);
            f.editor().chooseElementTypeNamed(elementType);
            const QStringList criteria = choiceNames(f.editor().criteriaChoices());
            if (criteria.isEmpty())
                record(actionName + u'/' + elementType);
            for (const QString &criterion : criteria) {
                // Only verify has a fourth level of choice. Other actions get one null string,
                // which lets the loop run once without setting a condition.
                const QStringList conditions = action == TevraTestAction::verify
                    ? QStringList{QStringLiteral("isVisible"), QStringLiteral("hasContent")}
                    : QStringList{QString()};
                for (const QString &condition : conditions) {
                    f.reopenEditor();
                    f.editor().chooseActionNamed(actionName);
                    f.editor().chooseElementTypeNamed(elementType);
                    f.editor().chooseCriteriaNamed(criterion);
                    QString name = actionName + u'/' + elementType + u'/' + criterion;
                    if (!condition.isEmpty()) {
                        // The case is named after the condition asked for, even where the editor
                        // does not take it: for a button, hasContent is refused and the step stays
                        // with isVisible.
                        f.editor().chooseOption(QStringLiteral("verifyCondition"), condition);
                        name += u'/' + condition;
                    }
                    record(name);
                }
            }
        }
    }
    return cases;
}

} // namespace

class StepEditorTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The first three columns are the choices to make and the last three the state they must lead
    // to. An empty optional among the choices means that the choice is not made.
    void formFollowsTheChoices_data()
    {
        QTest::addColumn<A>("action");
        QTest::addColumn<std::optional<E>>("elementType");
        QTest::addColumn<std::optional<C>>("criteria");
        QTest::addColumn<F>("form");
        QTest::addColumn<std::optional<E>>("endElementType");
        QTest::addColumn<std::optional<C>>("endCriteria");
        using OE = std::optional<E>;
        using OC = std::optional<C>;
        // OE and OC wrap each value because QTest requires the type streamed in to match the
        // column's type exactly. A bare enum value would not match an optional column.
        QTest::newRow("find, no criterion yet") << A::find << OE(E::button) << OC() << F::none << OE(E::button) << OC();
        QTest::newRow("find button key") << A::find << OE(E::button) << OC(C::key) << F::key << OE(E::button) << OC(C::key);
        QTest::newRow("clear text field") << A::clearText << OE(E::textField) << OC(C::key) << F::key << OE(E::textField) << OC(C::key);
        // Verify and enter input show their form as soon as the action is chosen, whereas find has
        // no form until a criterion is there.
        QTest::newRow("verify before any element") << A::verify << OE() << OC() << F::verify << OE() << OC();
        QTest::newRow("enter input before any element") << A::enterText << OE() << OC() << F::enterInput << OE() << OC();
        QTest::newRow("scroll by distance") << A::scroll << OE(E::listView) << OC(C::byDistance) << F::scrollByDistance << OE(E::listView) << OC(C::byDistance);
        QTest::newRow("scroll until visible") << A::scroll << OE(E::widget) << OC(C::untilVisible) << F::scrollUntilVisible << OE(E::widget) << OC(C::untilVisible);
        // The criterion is left out of the choices but expected in the result, so the editor must
        // have filled it in itself.
        QTest::newRow("tap location picks its criterion") << A::tap << OE(E::location) << OC() << F::tapLocation << OE(E::location) << OC(C::byCoordinates);
        QTest::newRow("wait picks both") << A::wait << OE() << OC() << F::wait << OE(E::wait) << OC(C::waitFor);
        QTest::newRow("drag location picks its criterion") << A::dragAndDrop << OE(E::location) << OC() << F::locationDrag << OE(E::location) << OC(C::positionToPosition);
        QTest::newRow("drag widget, no criterion yet") << A::dragAndDrop << OE(E::widget) << OC() << F::none << OE(E::widget) << OC();
        QTest::newRow("drag widget source to target") << A::dragAndDrop << OE(E::widget) << OC(C::sourceToTarget) << F::sourceToTarget << OE(E::widget) << OC(C::sourceToTarget);
        // The same criterion leads to locationDrag for a location and to widgetDrag for a widget,
        // so the form depends on the element type too.
        QTest::newRow("drag widget pos to pos") << A::dragAndDrop << OE(E::widget) << OC(C::positionToPosition) << F::widgetDrag << OE(E::widget) << OC(C::positionToPosition);
    }

    void formFollowsTheChoices()
    {
        QFETCH(A, action);
        QFETCH(std::optional<E>, elementType);
        QFETCH(std::optional<C>, criteria);
        QFETCH(F, form);
        QFETCH(std::optional<E>, endElementType);
        QFETCH(std::optional<C>, endCriteria);
        EditorFixture f;
        f.editor().chooseAction(action);
        // An absent choice makes no call at all, which leaves room for the editor's automatic
        // choices to show.
        if (elementType)
            f.editor().chooseElementType(*elementType);
        if (criteria)
            f.editor().chooseCriteria(*criteria);
        QCOMPARE(f.editor().form(), form);
        QCOMPARE(f.state().elementType, endElementType);
        QCOMPARE(f.state().criteria, endCriteria);
    }

    // Every combination, filled in as a user would, saves the step the
    // golden file holds: the same stored JSON, command and argument.
    void everyCombinationSavesTheGoldenStep()
    {
        // The closing newline is part of the comparison, which covers the whole text character by
        // character.
        const std::string actual = writeJson(stepsOfEveryCombination(), JsonStyle::indented) + '\n';
        const QString goldenPath = QStringLiteral(TEVRA_TEST_DATA_DIR "/model/step_kinds.json");
        // With this variable set, the run rewrites the golden file and then compares against what
        // it just wrote. The block matters: leaving it destroys the QFile, which flushes and
        // closes it before the file is read again below.
        if (qEnvironmentVariableIsSet("TEVRA_WRITE_GOLDEN")) {
            QFile out(goldenPath);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(actual.data(), qint64(actual.size()));
        }
        QFile golden(goldenPath);
        QVERIFY2(golden.open(QIODevice::ReadOnly), qPrintable(goldenPath));
        const std::string expected = golden.readAll().toStdString();
        if (actual != expected) {
            // The differing output goes beside the test program, so the golden file stays as it
            // was. The test fails whether or not this file can be written.
            const QString actualPath = QCoreApplication::applicationDirPath() + "/step_kinds.json.actual";
            QFile out(actualPath);
            if (out.open(QIODevice::WriteOnly))
                out.write(actual.data(), qint64(actual.size()));
            QFAIL(qPrintable(QStringLiteral("saved steps differ from the golden file; see ") + actualPath));
        }
    }

    void waitOffersNoChipsAndNeedsPositiveSeconds()
    {
        EditorFixture f;
        f.editor().chooseAction(A::wait);
        // Wait chooses its element type and criterion by itself, so there are no chips to offer;
        // the saved step below must still carry both.
        QVERIFY(!f.editor().offersElementTypes());
        QVERIFY(!f.editor().offersCriteria());
        // Zero is a valid number but not a valid waiting time, so the step stays unsavable until
        // 1.5 is entered.
        f.editor().editField(QStringLiteral("waitSeconds"), QStringLiteral("0"));
        QVERIFY(!f.editor().canSave());
        f.editor().editField(QStringLiteral("waitSeconds"), QStringLiteral("1.5"));
        QVERIFY(f.editor().canSave());
        QVERIFY(f.editor().save());
        const TestStep step = f.store().selectedTestCase()->steps().constLast();
        QCOMPARE(step.elementType(), E::wait);
        QCOMPARE(step.criteria(), C::waitFor);
    }

    // Walks up the chain of choices: a new criterion resets nothing, a new element type resets the
    // criterion and key, and a new action resets the element type as well.
    void choosingResetsWhatDependsOnTheChoice()
    {
        EditorFixture f;
        f.editor().chooseAction(A::find);
        f.editor().chooseElementType(E::button);
        f.editor().chooseCriteria(C::key);
        f.editor().editField(QStringLiteral("key"), QStringLiteral("submit"));
        QVERIFY(f.editor().canSave());

        // Another criterion keeps the key.
        f.editor().chooseCriteria(C::withLabel);
        // Key and label are typed into the same field, which is why the text "submit" survives the
        // change.
        QCOMPARE(f.editor().fieldText(QStringLiteral("key")), QStringLiteral("submit"));
        QVERIFY(f.editor().canSave());

        // Another element type empties it and forgets the criterion.
        f.editor().chooseElementType(E::text);
        // Both the text shown and the draft behind it are checked, since clearing just one would
        // leave the form and the step in disagreement.
        QCOMPARE(f.editor().fieldText(QStringLiteral("key")), QString());
        QCOMPARE(f.key(), QString());
        QCOMPARE(f.state().criteria, std::nullopt);
        // A text element offers a single criterion, but it is not chosen automatically, unlike the
        // one for a location.
        QCOMPARE(f.editor().criteriaOptions(), QList<C>{C::key});
        QVERIFY(!f.editor().canSave());

        // Another action forgets the element type and its criteria.
        f.editor().chooseCriteria(C::key);
        f.editor().chooseAction(A::scroll);
        QCOMPARE(f.state().elementType, std::nullopt);
        QVERIFY(f.editor().criteriaOptions().isEmpty());
        // The extra parentheses keep the preprocessor from splitting the macro's arguments at the
        // commas inside the braces.
        QCOMPARE(f.editor().elementTypeOptions(), (QList<E>{E::listView, E::gridView, E::table, E::widget}));
    }

    void automaticChoicesComeBackAfterASecondTap()
    {
        // Choosing an element type resets the criterion even when the type is the same, so the
        // automatic criterion has to be filled in again each time.
        EditorFixture f;
        f.editor().chooseAction(A::tap);
        f.editor().chooseElementType(E::location);
        QCOMPARE(f.state().criteria, std::optional<C>(C::byCoordinates));
        // The form stays; without its criterion the step could not be built.
        f.editor().chooseElementType(E::location);
        QCOMPARE(f.state().criteria, std::optional<C>(C::byCoordinates));
    }

    void canSaveRules_data()
    {
        QTest::addColumn<A>("action");
        QTest::addColumn<E>("elementType");
        QTest::addColumn<C>("criteria");
        QTest::addColumn<QStringList>("edits"); // name=value
        QTest::addColumn<bool>("canSave");
        // Turns a braced list into a QStringList, because a braced list cannot stand directly
        // after the << operator.
        const auto e = [](std::initializer_list<const char *> items) {
            QStringList list;
            for (const char *item : items)
                list << QString::fromLatin1(item);
            return list;
        };
        QTest::newRow("key step without key") << A::tap << E::button << C::key << e({}) << false;
        QTest::newRow("key step with key") << A::tap << E::button << C::key << e({"key=go"}) << true;
        // A content check with no content typed may be saved; the key is all that this row
        // supplies.
        QTest::newRow("verify with content condition, no content")
            << A::verify << E::textField << C::key << e({"key=name", "condition=hasContent"}) << true;
        // Enter input needs both texts: the key alone says where to type but not what.
        QTest::newRow("enter input, key only") << A::enterText << E::textField << C::key << e({"enterKey=name"}) << false;
        QTest::newRow("enter input, both") << A::enterText << E::textArea << C::key << e({"enterKey=name", "enterContent=Ann"}) << true;
        QTest::newRow("until visible, no item key") << A::scroll << E::listView << C::untilVisible << e({"scrollKey=list"}) << false;
        QTest::newRow("until visible, both keys") << A::scroll << E::gridView << C::untilVisible << e({"scrollKey=list", "scrollItemKey=row9"}) << true;
        // A distance of 0 counts as missing, the same value an emptied distance field gives.
        QTest::newRow("by distance, zero") << A::scroll << E::listView << C::byDistance << e({"scrollKey=list", "scrollDistance=0"}) << false;
        QTest::newRow("by distance, no key") << A::scroll << E::table << C::byDistance << e({"scrollDistance=300"}) << false;
        QTest::newRow("by distance") << A::scroll << E::widget << C::byDistance << e({"scrollKey=list", "scrollDistance=300"}) << true;
        QTest::newRow("tap location, X only") << A::tap << E::location << C::byCoordinates << e({"tapX=10"}) << false;
        QTest::newRow("tap location, both") << A::tap << E::location << C::byCoordinates << e({"tapX=10", "tapY=20"}) << true;
        // Every coordinate is needed: with three of the four typed, the step is still refused.
        QTest::newRow("drag location, three of four") << A::dragAndDrop << E::location << C::positionToPosition
                                                      << e({"locationStartX=1", "locationStartY=2", "locationTargetX=3"}) << false;
        QTest::newRow("drag location, all four") << A::dragAndDrop << E::location << C::positionToPosition
                                                 << e({"locationStartX=1", "locationStartY=2", "locationTargetX=3", "locationTargetY=4"}) << true;
        QTest::newRow("source to target, one key") << A::dragAndDrop << E::widget << C::sourceToTarget << e({"dragSourceKey=a"}) << false;
        QTest::newRow("source to target") << A::dragAndDrop << E::widget << C::sourceToTarget << e({"dragSourceKey=a", "dragTargetKey=b"}) << true;
        // A drag by positions inside a widget also needs that widget's key, while the location
        // drag above has no key at all.
        QTest::newRow("pos to pos without key") << A::dragAndDrop << E::widget << C::positionToPosition
                                                << e({"widgetStartX=1", "widgetStartY=2", "widgetTargetX=3", "widgetTargetY=4"}) << false;
        QTest::newRow("pos to pos") << A::dragAndDrop << E::widget << C::positionToPosition
                                    << e({"dragWidgetKey=w", "widgetStartX=1", "widgetStartY=2", "widgetTargetX=3", "widgetTargetY=4"}) << true;
    }

    void canSaveRules()
    {
        QFETCH(A, action);
        QFETCH(E, elementType);
        QFETCH(C, criteria);
        QFETCH(QStringList, edits);
        QFETCH(bool, canSave);
        EditorFixture f;
        f.editor().chooseAction(action);
        // Chooses only what the action has not already filled in. For a tap on a location,
        // byCoordinates is in place once the element type is chosen, so the next call is skipped.
        if (f.state().elementType != elementType)
            f.editor().chooseElementType(elementType);
        if (f.state().criteria != criteria)
            f.editor().chooseCriteria(criteria);
        for (const QString &edit : edits) {
            // Splits at the first equals sign: "key=go" gives "key" and "go", and a later equals
            // sign would stay in the value.
            const QString name = edit.section(u'=', 0, 0);
            const QString value = edit.section(u'=', 1);
            // "condition" is this table's short name for an option that is chosen, not a field
            // that is typed into.
            if (name == QLatin1StringView("condition"))
                f.editor().chooseOption(QStringLiteral("verifyCondition"), value);
            else
                f.editor().editField(name, value);
        }
        QCOMPARE(f.editor().canSave(), canSave);
        // Counted before saving because the rule is about the difference: one step more on
        // success, none after a refusal.
        const qsizetype before = f.store().selectedStepCount();
        QCOMPARE(f.editor().save(), canSave);
        QCOMPARE(f.store().selectedStepCount(), before + (canSave ? 1 : 0));
    }

    // The form accepts text before an element type is chosen, so complete fields alone must not
    // make the step savable.
    void enterInputNeedsItsElementTypeAndCriterion()
    {
        EditorFixture f;
        f.editor().chooseAction(A::enterText);
        f.editor().editField(QStringLiteral("enterKey"), QStringLiteral("name"));
        f.editor().editField(QStringLiteral("enterContent"), QStringLiteral("Ann"));
        QVERIFY(!f.editor().canSave());
        QVERIFY(!f.editor().save());
        QCOMPARE(f.store().selectedStepCount(), 0);
    }

    // In these rows the kept text is the longest leading part that is digits, then optionally a
    // point and up to two decimals, cut to the maximum length. Whatever follows the first
    // character that does not fit is dropped.
    void numberFieldsKeepTheirPattern_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("maxLength");
        QTest::addColumn<QString>("kept");
        QTest::newRow("third decimal") << QStringLiteral("12.345") << 5 << QStringLiteral("12.34");
        QTest::newRow("letters") << QStringLiteral("12a") << 5 << QStringLiteral("12");
        QTest::newRow("only letters") << QStringLiteral("abc") << 5 << QString();
        // A point needs a digit before it, so nothing of ".5" is kept.
        QTest::newRow("leading point") << QStringLiteral(".5") << 5 << QString();
        QTest::newRow("second point") << QStringLiteral("1.2.3") << 5 << QStringLiteral("1.2");
        QTest::newRow("sign") << QStringLiteral("-4") << 5 << QString();
        // Here the length decides, not the pattern: "12.34" has only two decimals, but just its
        // first four characters fit.
        QTest::newRow("four characters") << QStringLiteral("12.34") << 4 << QStringLiteral("12.3");
        // An unfinished number is kept as it is, so that a user can go on to type the decimals.
        QTest::newRow("trailing point") << QStringLiteral("7.") << 4 << QStringLiteral("7.");
        // These are digits in Unicode too, but only 0 to 9 are accepted.
        QTest::newRow("other digits") << QStringLiteral("١٢") << 4 << QString();
    }

    void numberFieldsKeepTheirPattern()
    {
        QFETCH(QString, typed);
        QFETCH(int, maxLength);
        QFETCH(QString, kept);
        QCOMPARE(filterNumberText(typed, maxLength), kept);
    }

    void numberFieldWritesTheNumberItShows()
    {
        EditorFixture f;
        f.editor().chooseAction(A::scroll);
        f.editor().chooseElementType(E::listView);
        f.editor().chooseCriteria(C::byDistance);
        f.editor().editField(QStringLiteral("scrollDistance"), QStringLiteral("12.345"));
        QCOMPARE(f.editor().fieldText(QStringLiteral("scrollDistance")), QStringLiteral("12.34"));
        // The draft must hold the number shown, 12.34, and not the 12.345 that was typed.
        QCOMPARE(f.state().number(StepFieldId::scrollDistance), 12.34);
        f.editor().editField(QStringLiteral("scrollDistance"), QString());
        // An emptied field writes 0.0 and does not keep the earlier 12.34, so a distance the user
        // no longer sees cannot be saved.
        QCOMPARE(f.state().number(StepFieldId::scrollDistance), 0.0);
        // The key form's field stops at 32 characters and counts them.
        f.editor().chooseAction(A::find);
        f.editor().chooseElementType(E::widget);
        f.editor().chooseCriteria(C::key);
        QCOMPARE(f.counter(), QStringLiteral("0 / 32"));
        // Of 40 characters, the first 32 are kept and the rest cut off; the counter must agree
        // with the length kept.
        f.editor().editField(QStringLiteral("key"), QString(40, u'k'));
        QCOMPARE(f.key().size(), 32);
        QCOMPARE(f.counter(), QStringLiteral("32 / 32"));
    }

    // A saved tap location is offered again by the next editor. It travels through the tap
    // location memory that the fixture hands to each editor, since the draft itself starts anew.
    void tapLocationCarriesOver()
    {
        EditorFixture f;
        QCOMPARE(f.editor().fieldText(QStringLiteral("tapX")), QStringLiteral("0.0"));
        f.editor().resetEditor();
        f.editor().chooseAction(A::tap);
        f.editor().chooseElementType(E::location);
        // With no location remembered yet, -1 marks the coordinate as not entered, which keeps it
        // distinct from a real position at 0.
        QCOMPARE(f.state().number(StepFieldId::tapX), -1.0);
        f.editor().editField(QStringLiteral("tapY"), QStringLiteral("40"));
        // Only Y is known at this point, and X is still -1, so the step cannot be built.
        QVERIFY(!f.editor().canSave());
        f.editor().editField(QStringLiteral("tapX"), QStringLiteral("25.5"));
        QVERIFY(f.editor().canSave());
        QVERIFY(f.editor().save());
        f.reopenEditor();
        // The new draft is blank at first; the remembered location appears only once a tap on a
        // location is chosen again.
        QVERIFY(!f.state().action);
        f.editor().chooseAction(A::tap);
        f.editor().chooseElementType(E::location);
        QCOMPARE(f.editor().fieldText(QStringLiteral("tapX")), QStringLiteral("25.5"));
        QCOMPARE(f.editor().fieldText(QStringLiteral("tapY")), QStringLiteral("40"));
        QCOMPARE(f.state().number(StepFieldId::tapX), 25.5);
        // The remembered values are enough to save the step without typing anything.
        QVERIFY(f.editor().canSave());
    }

    // The label follows the criterion and not the action or element type: withLabel gives "Label"
    // for both tap and verify, and key gives "Key" throughout.
    void keyLabels_data()
    {
        QTest::addColumn<A>("action");
        QTest::addColumn<E>("elementType");
        QTest::addColumn<C>("criteria");
        QTest::addColumn<QString>("label");
        QTest::newRow("widget") << A::find << E::widget << C::key << QStringLiteral("Key");
        QTest::newRow("text field by key") << A::clearText << E::textField << C::key << QStringLiteral("Key");
        QTest::newRow("button by key") << A::tap << E::button << C::key << QStringLiteral("Key");
        QTest::newRow("button by label") << A::tap << E::button << C::withLabel << QStringLiteral("Label");
        QTest::newRow("verify by label") << A::verify << E::button << C::withLabel << QStringLiteral("Label");
        QTest::newRow("verify by key") << A::verify << E::text << C::key << QStringLiteral("Key");
    }

    void keyLabels()
    {
        QFETCH(A, action);
        QFETCH(E, elementType);
        QFETCH(C, criteria);
        QFETCH(QString, label);
        EditorFixture f;
        f.editor().chooseAction(action);
        f.editor().chooseElementType(elementType);
        f.editor().chooseCriteria(criteria);
        QCOMPARE(f.label(), label);
    }

    void hasContentOnlyForTextElements()
    {
        EditorFixture f;
        f.editor().chooseAction(A::verify);
        f.editor().chooseElementType(E::button);
        QVERIFY(!f.offersHasContent());
        // Asks for the option although it is not offered; the editor must ignore this and keep
        // isVisible.
        f.editor().chooseOption(QStringLiteral("verifyCondition"), QStringLiteral("hasContent"));
        QCOMPARE(f.editor().fieldText(QStringLiteral("verifyCondition")), QStringLiteral("isVisible"));
        f.editor().chooseElementType(E::textField);
        QVERIFY(f.offersHasContent());
        f.editor().chooseOption(QStringLiteral("verifyCondition"), QStringLiteral("hasContent"));
        QVERIFY(f.verifiesContent());
        // A new element type starts over with Is Visible.
        f.editor().chooseElementType(E::textArea);
        QVERIFY(!f.verifiesContent());
    }

    // A pick fills its field and chooses the picked widget's chip only
    // where that keeps the form and everything typed into it.
    void aPickChoosesTheChipOnlyWhereNothingIsLost_data()
    {
        QTest::addColumn<A>("action");
        QTest::addColumn<E>("elementType");
        QTest::addColumn<C>("criteria");
        QTest::addColumn<bool>("checksContent");
        QTest::addColumn<QString>("field");
        QTest::addColumn<E>("picked");
        QTest::addColumn<E>("endElementType");
        // An empty value here also means that the pick is to be refused, which decides both the
        // key to pick and the result to expect.
        QTest::addColumn<QString>("endField");

        QTest::newRow("tap: text becomes button") << A::tap << E::text << C::key << false << "key" << E::button << E::button << "login_button";
        // The key is filled in all the same; only the chip stays at text, because tap has no list
        // view to choose.
        QTest::newRow("tap: a type the action lacks") << A::tap << E::text << C::key << false << "key" << E::listView << E::text << "login_button";
        QTest::newRow("verify: visibility of a button") << A::verify << E::text << C::key << false << "key" << E::button << E::button << "login_button";
        // Choosing button would drop the content check and its text, so the chip stays at text and
        // just the key changes.
        QTest::newRow("verify: a content check stays") << A::verify << E::text << C::key << true << "key" << E::button << E::text << "login_button";
        QTest::newRow("scroll: the list's own type") << A::scroll << E::gridView << C::untilVisible << false << "scrollKey" << E::listView << E::listView << "login_button";
        // The element type describes the list being scrolled, not the item looked for, so a pick
        // for the item's field leaves it alone.
        QTest::newRow("scroll: the item keeps the list's type") << A::scroll << E::listView << C::untilVisible << false << "scrollItemKey" << E::widget << E::listView << "login_button";
        QTest::newRow("enter: a key too long is refused") << A::enterText << E::textField << C::key << false << "enterKey" << E::textField << E::textField << "";
    }
    void aPickChoosesTheChipOnlyWhereNothingIsLost()
    {
        QFETCH(A, action);
        QFETCH(E, elementType);
        QFETCH(C, criteria);
        QFETCH(bool, checksContent);
        QFETCH(QString, field);
        QFETCH(E, picked);
        QFETCH(E, endElementType);
        QFETCH(QString, endField);
        EditorFixture fixture;
        StepEditor &editor = fixture.editor();
        editor.chooseAction(action);
        editor.chooseElementType(elementType);
        editor.chooseCriteria(criteria);
        if (checksContent) {
            editor.chooseOption(QStringLiteral("verifyCondition"), QStringLiteral("hasContent"));
            editor.editField(QStringLiteral("verifyContent"), QStringLiteral("Hello"));
        }
        // Remembered before the pick, because the form must be the same afterwards whether or not
        // the chip changes.
        const StepFormId form = editor.form();

        WidgetPick pick;
        // The row that expects a refusal picks a key of 40 characters, more than the field takes;
        // the others pick a short one.
        pick.key = endField.isEmpty() ? QString(40, QLatin1Char('k')) : QStringLiteral("login_button");
        pick.elementType = picked;
        pick.keyedType = QStringLiteral("Picked");
        const QString problem = editor.applyPick(field, pick);
        // applyPick() returns the problem as text and an empty string on success, so exactly one
        // of the two strings is empty.
        QCOMPARE(problem.isEmpty(), !endField.isEmpty());
        QCOMPARE(editor.fieldText(field), endField);
        QCOMPARE(fixture.state().elementType, std::optional<E>(endElementType));
        // The criterion survives even where the chip changes, unlike a change of element type made
        // by hand.
        QCOMPARE(fixture.state().criteria, std::optional<C>(criteria));
        QCOMPARE(editor.form(), form);
        if (checksContent) {
            QVERIFY(fixture.verifiesContent());
            QCOMPARE(editor.fieldText(QStringLiteral("verifyContent")), QStringLiteral("Hello"));
        }
    }
};

// Runs with a plain QCoreApplication and no display, as the tests create no window; an application
// object is still needed for its event loop and its directory path.
QTEST_GUILESS_MAIN(StepEditorTest)
#include "tst_stepeditor.moc"
