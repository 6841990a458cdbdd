/*
 * Checks the step editor's forms against the steps made from them, over the combinations of
 * action, element type and criterion that the model offers. Each draft is filled from its form's
 * own field list, then saved, reopened and saved again, or emptied field by field to see when
 * saving is blocked. A last table covers when a picked widget may change the element type of a
 * draft. Since the drafts are derived from the model, a new combination is tested without adding a
 * row.
 */
#include <QTest>

#include "ModelFixtures.h"
#include "model/Combinations.h"
#include "model/ModelJson.h"
#include "model/StepForms.h"

using namespace fixtures;

Q_DECLARE_METATYPE(tevra::StepDraft)

namespace {

// The choices of every combination the editor offers, with the criterion
// a form chooses by itself where the user picks none.
QList<StepDraft> everyCombination()
{
    QList<StepDraft> drafts;
    for (const A action : allValues<A>()) {
        // An action without element types to pick from has a form that chooses by itself. Its
        // automatic entry is dereferenced unchecked, so such a form must have one; the same holds
        // for the criteria below.
        QList<E> elementTypes = elementTypesFor(action);
        if (elementTypes.isEmpty())
            elementTypes = {*stepForm(stepFormFor(StepDraft(action))).automatic->elementType};
        for (const E elementType : elementTypes) {
            QList<C> criteria = criteriaFor(action, elementType);
            if (criteria.isEmpty())
                criteria = {stepForm(stepFormFor(StepDraft(action, elementType))).automatic->criteria};
            for (const C criterion : criteria)
                drafts.append(StepDraft(action, elementType, criterion));
        }
    }
    return drafts;
}

// The draft with every field of its form filled as a user would: texts
// named after their field, numbers that differ from field to field.
StepDraft filled(StepDraft draft, const char *option)
{
    // Numbers run 1.25, 11.75, 22.25 and so on, so two swapped coordinates are noticed. None is
    // zero, since zero counts as empty when saving.
    double number = 1.25;
    for (const StepFieldSpec &field : stepForm(stepFormFor(draft)).fields) {
        switch (field.kind) {
        case StepFieldKind::key:
        case StepFieldKind::text:
            // The quotes in the text make it pass through JSON escaping in each command that holds
            // it.
            draft.set(field.id, QString::fromLatin1(field.name) + QStringLiteral("_\"1\""));
            break;
        case StepFieldKind::number:
        case StepFieldKind::coordinates:
            draft.set(field.id, number);
            number += 10.5;
            break;
        case StepFieldKind::choice:
            draft.set(field.id, QString::fromLatin1(option));
            break;
        }
    }
    return draft;
}

// An empty option adds no fourth part, so only the Verify rows that differ in their condition
// carry one.
QString rowName(const StepDraft &draft, const char *option)
{
    QString name = nameOf(*draft.action) + u'/' + nameOf(*draft.elementType) + u'/' + nameOf(*draft.criteria);
    return *option ? name + u'/' + QString::fromLatin1(option) : name;
}

std::string commandOf(const TestStep &step)
{
    // New steps get ids of their own, which would make any two commands differ, so the id is made
    // the same before the text is compared.
    return compact(stepToJson(step.withStepId(QStringLiteral("s"))));
}

} // namespace

class StepFormsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void editingAStepFillsItsFormBack_data()
    {
        QTest::addColumn<StepDraft>("draft");
        for (const StepDraft &choices : everyCombination()) {
            // Verify gets two rows per combination because its condition decides which fields are
            // shown and saved.
            const bool verifies = choices.action == A::verify;
            for (const char *option : verifies ? std::vector<const char *>{"isVisible", "hasContent"}
                                               : std::vector<const char *>{""}) {
                const StepDraft draft = filled(choices, option);
                QTest::newRow(qPrintable(rowName(draft, option))) << draft;
            }
        }
    }

    // A saved step, opened again, shows the values it was made from; saved
    // again, it is the same step, in storage and as a command.
    void editingAStepFillsItsFormBack()
    {
        QFETCH(StepDraft, draft);
        QVERIFY(canSaveStep(draft));
        const TestStep step = buildNewStep(draft);

        const StepDraft reopened = draftOfStep(step);
        QCOMPARE(stepFormFor(reopened), stepFormFor(draft));
        for (const StepFieldSpec &field : stepForm(stepFormFor(draft)).fields) {
            // A widget scrolled by distance is sent without its key.
            if (field.id == StepFieldId::scrollKey && draft.elementType == E::widget && draft.criteria == C::byDistance)
                continue;
            // A field hidden by the other choices, such as the content while the condition is
            // isVisible, is not expected back.
            if (!fieldShown(field, draft))
                continue;
            // Presence is checked first because at() throws on an absent field, and the failure
            // would then not name it.
            QVERIFY2(reopened.values.count(field.id), field.name);
            QVERIFY2(reopened.values.at(field.id) == draft.values.at(field.id), field.name);
        }

        const TestStep again = buildNewStep(reopened).withStepId(step.stepId());
        QCOMPARE(commandOf(again), commandOf(step));
        // The argument is compared separately because the command can carry a different one, as it
        // does when a list is scrolled by distance.
        QCOMPARE(again.argument(), step.argument());
    }

    // Each field a form needs blocks saving while it is empty; the others
    // (Verify's content) do not.
    void everyRequiredFieldIsNeededToSave_data()
    {
        QTest::addColumn<StepDraft>("draft");
        // Using hasContent keeps Verify's content field in play; forms without a choice field do
        // not use the option.
        for (const StepDraft &choices : everyCombination())
            QTest::newRow(qPrintable(rowName(choices, ""))) << filled(choices, "hasContent");
    }

    void everyRequiredFieldIsNeededToSave()
    {
        QFETCH(StepDraft, draft);
        QVERIFY(canSaveStep(draft));
        for (const StepFieldSpec &field : stepForm(stepFormFor(draft)).fields) {
            // Each round starts from the full draft, so just one field is empty at a time. Empty
            // can mean three things: the value is absent, a number is 0.0, or a text has no
            // characters. Any of them blocks saving if the field is required, so a required
            // coordinate of 0.0 does too.
            StepDraft emptied = draft;
            emptied.values.erase(field.id);
            QVERIFY2(canSaveStep(emptied) == !field.required, field.name);
            if (field.kind == StepFieldKind::number || field.kind == StepFieldKind::coordinates) {
                emptied.set(field.id, 0.0);
                QVERIFY2(canSaveStep(emptied) == !field.required, field.name);
            } else if (field.kind != StepFieldKind::choice) {
                emptied.set(field.id, QString());
                QVERIFY2(canSaveStep(emptied) == !field.required, field.name);
            }
        }
    }

    void aPickTakesTheWidgetsTypeOnlyWhereNothingIsLost_data()
    {
        QTest::addColumn<StepDraft>("draft");
        QTest::addColumn<E>("picked");
        // An empty optional means that the pick leaves the element type as it is.
        QTest::addColumn<std::optional<E>>("chosen");
        using OE = std::optional<E>;
        const auto keyed = [](A action, E elementType, C criteria) {
            return StepDraft(action, elementType, criteria).set(StepFieldId::key, QStringLiteral("k"));
        };
        QTest::newRow("tap text, a button") << keyed(A::tap, E::text, C::key) << E::button << OE(E::button);
        QTest::newRow("tap text, a list the action lacks") << keyed(A::tap, E::text, C::key) << E::listView << OE();
        QTest::newRow("tap button by label, a text") << keyed(A::tap, E::button, C::withLabel) << E::text << OE();
        QTest::newRow("verify visible text, a button") << keyed(A::verify, E::text, C::key) << E::button << OE(E::button);
        // With isVisible semantics the switch to a button is allowed, but the hasContent condition
        // would be lost on one, so no draft may come back.
        QTest::newRow("verify text content, a button")
            << keyed(A::verify, E::text, C::key).set(StepFieldId::verifyCondition, QStringLiteral("hasContent"))
            << E::button << OE();
        QTest::newRow("same type") << keyed(A::find, E::widget, C::key) << E::widget << OE();
    }

    void aPickTakesTheWidgetsTypeOnlyWhereNothingIsLost()
    {
        QFETCH(StepDraft, draft);
        QFETCH(E, picked);
        QFETCH(std::optional<E>, chosen);
        // The form's key field is dereferenced unchecked, so each row needs a form that has one.
        const StepFieldSpec &key = *formField(stepForm(stepFormFor(draft)), StepFieldId::key);
        const auto next = draftWithPickedType(draft, key, elementTypesFor(*draft.action), picked);
        QCOMPARE(next ? next->elementType : std::nullopt, chosen);
        if (next) {
            // When the type does change, the values and the criterion have to come through
            // unchanged.
            QVERIFY(next->values == draft.values);
            QCOMPARE(next->criteria, draft.criteria);
        }
    }
};

QTEST_GUILESS_MAIN(StepFormsTest)
#include "tst_step_forms.moc"
