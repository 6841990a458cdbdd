/*
 * Checks what the recorder offers for a widget the user picked, and what becomes of the choice. A
 * RecordedWidget goes into recordChoices, the chosen entry is completed into a StepDraft, and
 * buildNewStep makes the test step from it. The tests follow that path: which choices are offered
 * and which is the default, whether the drafts are ones the step editor could have made, what the
 * built steps contain, and why a draft is refused. The advice for widgets without a usable key is
 * checked at the end.
 */
#include <QTest>

#include "ModelFixtures.h"
#include "model/Combinations.h"
#include "model/RecordChoices.h"
#include "model/StepForms.h"

using namespace fixtures;

// Lets the test tables hold these types as columns. The macro has to stand at global scope,
// outside the namespaces.
Q_DECLARE_METATYPE(tevra::RecordedWidget)
Q_DECLARE_METATYPE(tevra::StepDraft)

namespace {

using F = StepFieldId;

// A widget with a key a step can name, as a tap in the app reads it.
RecordedWidget keyed(const char *type, E elementType, const char *key, std::optional<QString> text = std::nullopt)
{
    RecordedWidget widget;
    widget.type = QString::fromLatin1(type);
    widget.elementType = elementType;
    widget.key = QString::fromLatin1(key);
    widget.text = std::move(text);
    return widget;
}

// The same, inside a keyed list or grid.
RecordedWidget inList(RecordedWidget widget, const char *listKey, E listType)
{
    // The widget is taken by value, so a call to keyed can be nested here and the changed copy is
    // handed back.
    widget.listKey = QString::fromLatin1(listKey);
    widget.listType = listType;
    return widget;
}

// A widget without a usable key; a button may still have its label.
RecordedWidget unkeyed(const char *type, std::optional<E> elementType, const char *label = "")
{
    RecordedWidget widget;
    widget.type = QString::fromLatin1(type);
    widget.elementType = elementType;
    // The key keeps its default value and keyProblem says why there is none. The element type is
    // optional because a recorded widget may have none.
    widget.keyProblem = QStringLiteral("The nearest key, [GlobalKey#1a2b3] on %1, changes every time the app runs.").arg(widget.type);
    widget.label = QString::fromLatin1(label);
    return widget;
}

// Keeps the order of the choices, so comparing the names also checks the order in which they are
// offered.
QStringList namesOf(const QList<RecordChoice> &choices)
{
    QStringList names;
    for (const RecordChoice &choice : choices)
        names << choice.name;
    return names;
}

// The step of the offered choice `name`, with the text the user gave (or
// the drop target a second tap gave).
StepDraft chosen(const RecordedWidget &widget, const char *name, const QString &text = {})
{
    // Goes through the offered choices instead of building a draft directly, so a test cannot use
    // a step that the widget does not offer.
    for (const RecordChoice &choice : recordChoices(widget)) {
        if (choice.name == QLatin1StringView(name))
            return choice.kind == RecordChoiceKind::dragTo ? dragDraft(*choice.draft.text(F::dragSourceKey), text)
                                                           : recordedDraft(choice, text);
    }
    return {}; // not offered: no step, which the test then finds wanting
}

// Spelled out here and not taken from the code under test, so a choice that is renamed makes the
// rows fail.
const QString kTap = QStringLiteral("Tap");
const QString kEnter = QStringLiteral("Enter Input");
const QString kClear = QStringLiteral("Clear Input");
const QString kVisible = QStringLiteral("Verify Is Visible");
const QString kContent = QStringLiteral("Verify Has Content");
const QString kScroll = QStringLiteral("Scroll Until Visible");
const QString kDrag = QStringLiteral("Drag & Drop to...");

} // namespace

class RecordChoicesTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // What each kind of widget offers, in the panel's order; the one taken
    // unless the user picks another; what Verify Has Content starts from
    // (empty: not offered).
    void aWidgetOffersTheStepsThatFitIt_data()
    {
        QTest::addColumn<RecordedWidget>("widget");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("defaultName");
        QTest::addColumn<QString>("content");
        // Tells a widget that shows an empty string from one whose text is not known, which is an
        // absent optional. In both cases a keyed Text offers no content check.
        const auto text = [](const char *shown) { return std::optional<QString>(QString::fromLatin1(shown)); };

        // A shown text is not enough for a content check: this button shows "Log in" and still
        // does not offer one. In the rows below it goes with texts, text fields and text areas.
        QTest::newRow("keyed button showing its label")
            << keyed("ElevatedButton", E::button, "login_button", text("Log in")) << QStringList{kTap, kVisible, kDrag} << kTap << "";
        QTest::newRow("keyed Text") << keyed("Text", E::text, "title_text", text("Demo Shop"))
                                    << QStringList{kTap, kVisible, kContent, kDrag} << kContent << "Demo Shop";
        QTest::newRow("keyed Text the app told no string of")
            << keyed("Text", E::text, "title_text") << QStringList{kTap, kVisible, kDrag} << kTap << "";
        QTest::newRow("keyed Text showing nothing")
            << keyed("Text", E::text, "title_text", text("")) << QStringList{kTap, kVisible, kDrag} << kTap << "";
        // An empty field has no content to verify, but entering and clearing are offered all the
        // same, and entering stays the default whether the field is filled or not.
        QTest::newRow("empty text field") << keyed("TextField", E::textField, "email_field", text(""))
                                          << QStringList{kTap, kEnter, kClear, kVisible, kDrag} << kEnter << "";
        QTest::newRow("filled text field") << keyed("TextField", E::textField, "email_field", text("a@b.c"))
                                           << QStringList{kTap, kEnter, kClear, kVisible, kContent, kDrag} << kEnter << "a@b.c";
        QTest::newRow("text area") << keyed("TextField", E::textArea, "notes_area", text("Bring snacks"))
                                   << QStringList{kTap, kEnter, kClear, kVisible, kContent, kDrag} << kEnter << "Bring snacks";
        // Being inside a keyed list adds the scroll choice, placed before the drag. The default
        // does not change through it.
        QTest::newRow("list tile in a keyed ListView")
            << inList(keyed("ListTile", E::widget, "product_3", text("Product 3")), "product_list", E::listView)
            << QStringList{kTap, kVisible, kScroll, kDrag} << kTap << "";
        QTest::newRow("tile in a keyed GridView")
            << inList(keyed("Card", E::widget, "tile_7"), "tile_grid", E::gridView) << QStringList{kTap, kVisible, kScroll, kDrag}
            << kTap << "";
        QTest::newRow("Text in a list tile")
            << inList(keyed("Text", E::text, "product_label", text("Product 3")), "product_list", E::listView)
            << QStringList{kTap, kVisible, kContent, kScroll, kDrag} << kContent << "Product 3";
        QTest::newRow("keyed plain widget") << keyed("Draggable<String>", E::widget, "drag_source", text("Apple"))
                                            << QStringList{kTap, kVisible, kDrag} << kTap << "";
        QTest::newRow("unkeyed Text") << unkeyed("Text", E::text) << QStringList{} << "" << "";
        QTest::newRow("unkeyed plain widget") << unkeyed("Container", E::widget) << QStringList{} << "" << "";
        // A label can stand in for the key of a button, but it allows tapping and checking only.
        // Dragging is not offered, as the drag steps here name their source by key.
        QTest::newRow("unkeyed button with a label")
            << unkeyed("ElevatedButton", E::button, "Log in") << QStringList{kTap, kVisible} << kTap << "";
        QTest::newRow("unkeyed button without a label") << unkeyed("ElevatedButton", E::button) << QStringList{} << "" << "";
        // The label counts for buttons alone; a Text with the same label offers nothing.
        QTest::newRow("a label, but no button") << unkeyed("Text", E::text, "Log in") << QStringList{} << "" << "";
    }

    void aWidgetOffersTheStepsThatFitIt()
    {
        QFETCH(RecordedWidget, widget);
        QFETCH(QString, defaultName);
        QFETCH(QString, content);
        const QList<RecordChoice> choices = recordChoices(widget);
        QTEST(namesOf(choices), "names");
        // With no choices the default is -1, which must not be used as an index. It is turned into
        // an empty name, the value those rows expect.
        const int chosen = defaultRecordChoice(choices);
        QCOMPARE(chosen < 0 ? QString() : choices[chosen].name, defaultName);
        for (const RecordChoice &choice : choices) {
            QCOMPARE(choice.asksText, choice.kind == RecordChoiceKind::enterInput || choice.kind == RecordChoiceKind::verifyContent);
            if (choice.kind == RecordChoiceKind::verifyContent)
                QCOMPARE(choice.text, content);
            else
                QCOMPARE(choice.text, QString());
        }
        // Ties the two columns of a row together: the content check is among the names exactly
        // when the row gives a content for it.
        QCOMPARE(namesOf(choices).contains(kContent), !content.isEmpty());
    }

    // Every step offered, completed as the panel completes it, is one the
    // step editor could have made: a combination it offers, an option it
    // offers for the widget, saved as it stands, and opened in the editor
    // again it shows what was recorded.
    void everyOfferedStepIsOneTheEditorMakes_data() { aWidgetOffersTheStepsThatFitIt_data(); }

    // Runs over the same widgets as the test above but fetches just the widget column. A widget
    // that offers nothing passes with no checks, since the loop has nothing to go through.
    void everyOfferedStepIsOneTheEditorMakes()
    {
        QFETCH(RecordedWidget, widget);
        for (const RecordChoice &choice : recordChoices(widget)) {
            // Completes the choice as the user would: a drag gets a drop target, a choice that
            // asks for text gets some, and the others get an empty string.
            const StepDraft draft = choice.kind == RecordChoiceKind::dragTo
                ? dragDraft(*choice.draft.text(F::dragSourceKey), QStringLiteral("basket"))
                : recordedDraft(choice, choice.asksText ? QStringLiteral("a@b.c") : QString());
            // The byte array has to stay alive as long as name is used, because name points into
            // its data.
            const QByteArray bytes = choice.name.toUtf8();
            const char *name = bytes.constData();
            // Must come first: action, element type and criteria are dereferenced below, and a
            // failed QVERIFY2 leaves the test before that happens.
            QVERIFY2(draft.hasChoices(), name);
            // The choices build on each other: the action decides which element types are valid,
            // and both together decide the criteria.
            QVERIFY2(elementTypesFor(*draft.action).contains(*draft.elementType), name);
            QVERIFY2(criteriaFor(*draft.action, *draft.elementType).contains(*draft.criteria), name);
            for (const StepFieldSpec &field : stepForm(stepFormFor(draft)).fields) {
                for (const StepChoiceOption &option : field.options) {
                    // Looks for the option that the draft has selected in this field and checks
                    // that it is offered for this draft. Options that are not selected are passed
                    // over.
                    if (draft.text(field.id) == QLatin1StringView(option.name))
                        QVERIFY2(optionOffered(option, draft), (bytes + ": " + option.name).constData());
                }
            }
            // The two rules must agree: a draft that can be saved gives an empty refusal.
            QVERIFY2(canSaveStep(draft), name);
            QCOMPARE(recordRefusal(draft), QString());
            // Builds the step and opens it as a draft again. Equality means that nothing the user
            // recorded is lost or changed on the way through the saved step.
            QVERIFY2(draftOfStep(buildNewStep(draft)) == draft, name);
        }
    }

    // What the recorded steps send: the subject and params of a few.
    void recordedStepsNameTheirWidgets_data()
    {
        QTest::addColumn<StepDraft>("draft");
        QTest::addColumn<A>("action");
        QTest::addColumn<E>("elementType");
        QTest::addColumn<C>("criteria");
        QTest::addColumn<StepSubject>("subject");
        // Compact JSON, or the text "null" for a step without params, which is how the test below
        // writes an absent value.
        QTest::addColumn<QString>("params");
        const RecordedWidget email = keyed("TextField", E::textField, "email_field", QString());
        const RecordedWidget tile = inList(keyed("ListTile", E::widget, "product_3", QStringLiteral("Product 3")), "product_list", E::listView);
        const RecordedWidget title = keyed("Text", E::text, "title_text", QStringLiteral("Demo Shop"));
        const RecordedWidget login = keyed("ElevatedButton", E::button, "login_button", QStringLiteral("Log in"));
        const RecordedWidget labelled = unkeyed("ElevatedButton", E::button, "Log in");
        const RecordedWidget apple = keyed("Draggable<String>", E::widget, "drag_source");

        QTest::newRow("enter input") << chosen(email, "Enter Input", QStringLiteral("a@b.c")) << A::enterText << E::textField << C::key
                                     << StepSubject(StringSubject{QStringLiteral("email_field")}) << R"({"text":"a@b.c"})";
        QTest::newRow("clear input") << chosen(email, "Clear Input") << A::clearText << E::textField << C::key
                                     << StepSubject(StringSubject{QStringLiteral("email_field")}) << "null";
        // The step is about the list and not about the tile that was picked: element type and
        // subject come from the list, and the tile's key goes into the params as targetKey. The
        // distance is null because the goal is an item and not a number of pixels.
        QTest::newRow("scroll until visible") << chosen(tile, "Scroll Until Visible") << A::scroll << E::listView << C::untilVisible
                                              << StepSubject(StringSubject{QStringLiteral("product_list")})
                                              << R"({"scrollGoal":"untilVisible","distance":null,"targetKey":"product_3"})";
        QTest::newRow("verify has content") << chosen(title, "Verify Has Content", QStringLiteral("Demo Shop")) << A::verify << E::text
                                            << C::key << StepSubject(StringSubject{QStringLiteral("title_text")})
                                            << R"({"condition":"hasContent","text":"Demo Shop"})";
        // A tap by key uses a widget id subject, while the tap by label below uses a plain string
        // subject. The params have the same shape, so subject and criteria are what tell the two
        // apart.
        QTest::newRow("tap a button by key") << chosen(login, "Tap") << A::tap << E::button << C::key
                                             << StepSubject(WidgetIdSubject{QStringLiteral("login_button")}) << R"({"value":"login_button"})";
        QTest::newRow("tap a button by label") << chosen(labelled, "Tap") << A::tap << E::button << C::withLabel
                                               << StepSubject(StringSubject{QStringLiteral("Log in")}) << R"({"value":"Log in"})";
        QTest::newRow("verify a button by label") << chosen(labelled, "Verify Is Visible") << A::verify << E::button << C::withLabel
                                                  << StepSubject(StringSubject{QStringLiteral("Log in")}) << R"({"condition":"isVisible"})";
        // Passes through the offered choice, which supplies the source key. The next row calls
        // dragDraft directly and must give a step of the same form.
        QTest::newRow("drag source to target") << chosen(apple, "Drag & Drop to...", QStringLiteral("basket")) << A::dragAndDrop
                                               << E::widget << C::sourceToTarget
                                               << StepSubject(SourceToTargetSubject{QStringLiteral("drag_source"), QStringLiteral("basket")})
                                               << R"({"sourceKey":"drag_source","targetKey":"basket"})";
        QTest::newRow("drag as the recorder makes it") << dragDraft(QStringLiteral("a"), QStringLiteral("b")) << A::dragAndDrop << E::widget
                                                       << C::sourceToTarget
                                                       << StepSubject(SourceToTargetSubject{QStringLiteral("a"), QStringLiteral("b")})
                                                       << R"({"sourceKey":"a","targetKey":"b"})";
        // A wait belongs to no widget, so its draft is made from the seconds alone. They appear in
        // the subject and, wrapped with their type, in the params.
        QTest::newRow("wait") << waitDraft(2.5) << A::wait << E::wait << C::waitFor << StepSubject(NumericSubject{2.5})
                              << R"({"value":{"type":"numeric","value":2.5}})";
    }

    void recordedStepsNameTheirWidgets()
    {
        QFETCH(StepDraft, draft);
        QFETCH(StepSubject, subject);
        QFETCH(QString, params);
        // Stops the row if the draft is incomplete, so buildNewStep is reached only with one that
        // can be saved.
        QVERIFY(canSaveStep(draft));
        const TestStep step = buildNewStep(draft);
        QTEST(step.action(), "action");
        QTEST(step.elementType(), "elementType");
        QTEST(step.criteria(), "criteria");
        // Uses == in a QVERIFY and not QCOMPARE, so a failure here does not show the two subjects.
        QVERIFY(step.subject() == subject);
        QCOMPARE(step.params() ? compact(*step.params()) : std::string("null"), params.toStdString());
        QVERIFY(step.enabled());
        QCOMPARE(step.status(), TevraTestStepStatus::none);
    }

    // A recorded step that cannot be added as it stands says why; one that
    // can says nothing.
    void refusalsSayWhy_data()
    {
        QTest::addColumn<StepDraft>("draft");
        QTest::addColumn<QString>("refusal");
        // One character above the limit of 32, to test the edge from above; the row with a key of
        // 32 tests it from below.
        const QString long33(33, QLatin1Char('k'));
        const QString long40(40, QLatin1Char('v'));
        // Builds the expected message from the refused text and the label of the form field, so a
        // row also checks that the right field is named.
        const auto tooLong = [](const QString &text, const char *label) {
            return QStringLiteral("\"%1\" is longer than the 32 characters %2 takes.").arg(text, QLatin1StringView(label));
        };
        // The pointer from qPrintable is valid only until the end of the statement. That is
        // enough, because keyed copies the characters into the widget.
        const RecordedWidget longKeyed = keyed("ElevatedButton", E::button, qPrintable(long33));
        const RecordedWidget longField = keyed("TextField", E::textField, qPrintable(long33));
        const RecordedWidget email = keyed("TextField", E::textField, "email_field");
        const RecordedWidget longLabel = unkeyed("ElevatedButton", E::button, qPrintable(long33));
        const RecordedWidget longItem = inList(keyed("ListTile", E::widget, qPrintable(long33)), "product_list", E::listView);

        QTest::newRow("tap, key too long") << chosen(longKeyed, "Tap") << tooLong(long33, "Key");
        QTest::newRow("tap, key of 32") << chosen(keyed("Text", E::text, qPrintable(QString(32, QLatin1Char('k')))), "Tap") << "";
        QTest::newRow("tap by label, label too long") << chosen(longLabel, "Tap") << tooLong(long33, "Label");
        QTest::newRow("enter input, key too long") << chosen(longField, "Enter Input", QStringLiteral("a@b.c")) << tooLong(long33, "Key");
        QTest::newRow("enter input, text too long") << chosen(email, "Enter Input", long40) << tooLong(long40, "Content");
        // An empty text has its own message and is not treated as a matter of length.
        QTest::newRow("enter input, empty text") << chosen(email, "Enter Input", QString()) << "The step needs a text.";
        // The list key is short and the item key too long, so the message has to name the item's
        // field.
        QTest::newRow("scroll, item key too long") << chosen(longItem, "Scroll Until Visible") << tooLong(long33, "Item Key");
        QTest::newRow("drag, source key too long") << dragDraft(long33, QStringLiteral("basket")) << tooLong(long33, "Source Key");
        QTest::newRow("drag, target key too long") << dragDraft(QStringLiteral("drag_source"), long33) << tooLong(long33, "Target Key");
        // The Verify form takes a key of any length.
        QTest::newRow("verify, long key") << chosen(longKeyed, "Verify Is Visible") << "";
        // The limit itself is excluded: 0 is refused, while the half second in the next row is
        // accepted.
        QTest::newRow("wait of 0 s") << waitDraft(0) << "A wait needs a number of seconds above 0.";
        QTest::newRow("wait of 0.5 s") << waitDraft(0.5) << "";
    }

    void refusalsSayWhy()
    {
        QFETCH(StepDraft, draft);
        QFETCH(QString, refusal);
        QCOMPARE(recordRefusal(draft), refusal);
    }

    // The rows show how a key name is made from a type. Words are split at capitals and joined
    // with underscores, so ElevatedButton gives elevated_button. The type argument in angle
    // brackets and a leading underscore are dropped, and an empty type gives my_widget.
    void keyAdviceNamesAKeyAfterTheType_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("key");
        QTest::newRow("ElevatedButton") << "ElevatedButton" << "ValueKey('elevated_button')";
        QTest::newRow("generic type") << "Draggable<String>" << "ValueKey('draggable')";
        QTest::newRow("private type") << "_ProductTile" << "ValueKey('product_tile')";
        QTest::newRow("no type") << "" << "ValueKey('my_widget')";
    }

    void keyAdviceNamesAKeyAfterTheType()
    {
        QFETCH(QString, type);
        QFETCH(QString, key);
        const QString advice = keyAdvice(type);
        // Looks for the two parts the user has to act on, the key to add and the restart, and
        // leaves the rest of the sentence free.
        QVERIFY2(advice.contains(QStringLiteral("key: const ") + key), qPrintable(advice));
        QVERIFY2(advice.contains(QLatin1StringView("restart the app")), qPrintable(advice));
    }

    // An empty list has no valid index, so callers must check for -1 before they use the result.
    void noChoicesHaveNoDefault() { QCOMPARE(defaultRecordChoice({}), -1); }
};

// Nothing here draws a widget: the recorded widgets are plain data, so the test runs without a GUI
// application.
QTEST_GUILESS_MAIN(RecordChoicesTest)
#include "tst_record_choices.moc"
