/*
 * Puts a test step together from successive choices: the action decides the element types offered,
 * action and element type together decide the criteria, and the draft so far decides the form. The
 * apply functions only alter the draft and its options, while the public choices follow them with
 * settleChoice(), which settles the form and tells the views. Typed text and accepted picks both
 * go through editField(). Changes to the draft end in updateCanSave(), whose flag save() checks
 * before it builds the step.
 */
#include "ui/details/StepEditor.h"

#include "connection/ConnectivityStatus.h"
#include "model/Combinations.h"
#include "model/StepIcons.h"
#include "store/TestCaseStore.h"
#include "ui/controls/ChoiceList.h"
#include "ui/details/TapLocationMemory.h"
#include "ui/sheets/NotificationSheets.h"

#include <algorithm>
#include <stdexcept>

namespace tevra {

StepEditor::StepEditor(TestCaseStore &store, TapLocationMemory &carried, WidgetPickParts picking, QObject *parent)
    : StepFormFields(parent), m_store(store), m_carried(carried), m_picker(picking, this)
{
    connect(&m_picker.connectivity(), &CurrentConnectivity::changed, this, &StepEditor::canPickChanged);
    takeCarried(m_carried);
}

StepEditor::~StepEditor() = default;

void StepEditor::chooseAction(TevraTestAction action)
{
    applyAction(action);
    settleChoice();
}

void StepEditor::chooseElementType(TevraTestElementType elementType)
{
    applyElementType(elementType);
    settleChoice();
}

void StepEditor::chooseCriteria(TevraTestCriteria criteria)
{
    // Does not clear the field values itself, unlike setCriteriaAndReset().
    m_draft.criteria = criteria;
    settleChoice();
}

void StepEditor::setCriteriaAndReset(TevraTestCriteria criteria)
{
    applyCriteriaAndReset(criteria);
    settleChoice();
}

void StepEditor::resetEditor()
{
    m_draft.elementType.reset();
    m_draft.action.reset();
    m_draft.criteria.reset();
    applyFieldReset();
    settleChoice();
}

void StepEditor::resetFields()
{
    applyFieldReset();
    settleChoice();
}

void StepEditor::applyAction(TevraTestAction action)
{
    // Everything below the action depends on it, so the old element type, criterion and values go.
    // The criteria options stay empty until an element type is chosen.
    m_criteriaOptions.clear();
    m_draft.criteria.reset();
    m_draft.elementType.reset();
    m_draft.action = action;
    applyFieldReset();
    m_elementTypeOptions = elementTypesFor(action);
}

void StepEditor::applyElementType(TevraTestElementType elementType)
{
    m_criteriaOptions.clear();
    m_draft.criteria.reset();
    m_draft.elementType = elementType;
    applyFieldReset();
    // Criteria depend on both choices, so without an action none are offered.
    if (m_draft.action)
        m_criteriaOptions = criteriaFor(*m_draft.action, elementType);
}

void StepEditor::applyCriteriaAndReset(TevraTestCriteria criteria)
{
    m_draft.criteria = criteria;
    applyFieldReset();
}

void StepEditor::applyFieldReset()
{
    clearValues();
}

void StepEditor::settleChoice()
{
    StepFormId next = stepFormFor(m_draft);
    // A form with automatic choices makes them when it comes up, and again
    // should a choice above it undo them while it stays (a second tap on
    // "Location" clears the criterion the form relies on).
    const auto &automatic = stepForm(next).automatic;
    // Automatic choices are made when the form is new, or when the draft no longer matches them.
    // If the form stays and both values still match, this is skipped, so the values already
    // entered are not cleared.
    if (automatic
        && (next != m_form || (automatic->elementType && m_draft.elementType != automatic->elementType)
            || m_draft.criteria != automatic->criteria)) {
        // The element type has to come first, because applying it clears the criterion that the
        // next call sets.
        if (automatic->elementType)
            applyElementType(*automatic->elementType);
        applyCriteriaAndReset(automatic->criteria);
        // The automatic choices changed the draft, so the form is worked out again.
        next = stepFormFor(m_draft);
    }
    if (next != m_form)
        showForm(next);
    else
        fieldsChanged();
    Q_EMIT choicesChanged();
    updateCanSave();
}

void StepEditor::chooseActionNamed(const QString &name)
{
    // All actions are offered at all times, so a known name is enough here. Element types and
    // criteria must also be among the current options.
    if (const auto action = valueNamed<TevraTestAction>(QStringView(name)))
        chooseAction(*action);
}

void StepEditor::chooseElementTypeNamed(const QString &name)
{
    const auto elementType = valueNamed<TevraTestElementType>(QStringView(name));
    // A known name is not enough: one that the chosen action does not offer would put an unoffered
    // pairing into the draft.
    if (elementType && m_elementTypeOptions.contains(*elementType))
        chooseElementType(*elementType);
}

void StepEditor::chooseCriteriaNamed(const QString &name)
{
    const auto criteria = valueNamed<TevraTestCriteria>(QStringView(name));
    if (criteria && m_criteriaOptions.contains(*criteria))
        chooseCriteria(*criteria);
}

void StepEditor::chooseOption(const QString &name, const QString &option)
{
    const StepFieldSpec *field = fieldNamed(name);
    const auto offered = [&](const StepChoiceOption &candidate) {
        // Whether an option is offered depends on the draft, so the same name can be accepted now
        // and ignored after another choice.
        return option == QLatin1StringView(candidate.name) && optionOffered(candidate, m_draft);
    };
    if (!field || std::none_of(field->options.begin(), field->options.end(), offered))
        return;
    m_draft.set(field->id, option);
    fieldsChanged();
    updateCanSave();
}

void StepEditor::editField(const QString &name, const QString &text)
{
    const StepFieldSpec *field = fieldNamed(name);
    if (!field || field->kind == StepFieldKind::choice)
        return;
    const int limit = field->maxLength;
    // For text, a limit of 0 or less means no limit. With a limit of 5, "abcdefg" is kept as
    // "abcde", and the field is set to the long text and then to the short one.
    const QString kept = holdsNumber(*field) ? filterNumberText(text, limit) : (limit > 0 ? text.left(limit) : text);
    // The field shows `text` already: taking it first makes the shorter
    // text a change the field hears about.
    if (kept != text)
        setText(*field, text);
    // New text makes an error left by a refused pick out of date.
    m_errors.remove(field->id);
    const double number = numberFieldValue(kept);
    // Number fields put the parsed number in the draft, while the field goes on showing the
    // filtered text.
    m_draft.set(field->id, holdsNumber(*field) ? StepValue(number) : StepValue(kept));
    if (field->carriesOver)
        m_carried.remember(field->id, kept, number);
    setText(*field, kept);
    updateCanSave();
}

bool StepEditor::save()
{
    if (!m_canSave || !m_store.hasSelection())
        return false;
    // An invalid_argument from building or adding the step becomes a plain false for the caller.
    try {
        m_store.addStep(buildNewStep(m_draft));
    } catch (const std::invalid_argument &) {
        return false;
    }
    return true;
}

QVariantList StepEditor::actionChoices() const
{
    return choiceList(allValues<TevraTestAction>(), m_draft.action, &actionGlyph);
}

QVariantList StepEditor::elementTypeChoices() const
{
    return m_draft.action ? choiceList(m_elementTypeOptions, m_draft.elementType, &elementTypeGlyph) : QVariantList();
}

QVariantList StepEditor::criteriaChoices() const
{
    return m_draft.action ? choiceList(m_criteriaOptions, m_draft.criteria, &criteriaGlyph) : QVariantList();
}

void StepEditor::updateCanSave()
{
    const bool can = canSaveStep(m_draft);
    if (can == m_canSave)
        return;
    m_canSave = can;
    Q_EMIT canSaveChanged();
}

void StepEditor::pickFromApp(const QString &name)
{
    m_picker.pickFromApp(pickTarget(name), fieldData(name, LabelRole).toString(), pickInto(name));
}

void StepEditor::browseWidgets(const QString &name)
{
    m_picker.browseWidgets(pickTarget(name), fieldData(name, LabelRole).toString(), pickInto(name));
}

StepFieldPicker::Apply StepEditor::pickInto(const QString &name)
{
    // The callback can run after the editor is gone. QPointer then reads as null, and the pick
    // gets a reason back instead of reaching a deleted object. The name is copied because the
    // callback outlives this call.
    const QPointer<StepEditor> self(this);
    return [self, name](const WidgetPick &pick) {
        return self ? self->applyPick(name, pick) : QStringLiteral("The step editor has closed.");
    };
}

QString StepEditor::applyPick(const QString &name, const WidgetPick &pick)
{
    // The form may have changed between starting the pick and its result.
    const StepFieldSpec *field = fieldNamed(name);
    if (!field)
        return QStringLiteral("The step editor no longer shows that field.");
    const QString text = pickTarget(name) == StepPickTarget::label ? pick.label : pick.key;
    // A refused pick leaves the draft alone: only the field's error is set, and the reason is
    // returned. An empty result means the pick was taken.
    if (QString problem = pickRefusal(*field, m_draft, text); !problem.isEmpty()) {
        m_errors.insert(field->id, problem);
        Q_EMIT dataChanged(indexOf(*field), indexOf(*field), {ErrorRole});
        return problem;
    }
    if (pick.elementType) {
        // The new draft is taken over directly, since chooseElementType() would clear the values
        // already entered. The lines below need it to hold both an action and an element type.
        if (auto next = draftWithPickedType(m_draft, *field, m_elementTypeOptions, *pick.elementType)) {
            m_draft = std::move(*next);
            m_criteriaOptions = criteriaFor(*m_draft.action, *m_draft.elementType);
            fieldsChanged();
            Q_EMIT choicesChanged();
        }
    }
    // Comes last so that its check of whether the step can be saved also covers the element type
    // set above.
    editField(name, text);
    return {};
}

int openStepEditor(TestCaseStore &store, TapLocationMemory &carried, WidgetPickParts picking)
{
    // Made without a parent; it has to live as long as the save callback, which holds a plain
    // pointer to it.
    auto *editor = new StepEditor(store, carried, picking);
    return showDialogWithBackend(picking.navigator, QStringLiteral("StepEditorDialog"), QStringLiteral("editor"), editor,
                                 [editor] { return editor->save(); });
}

} // namespace tevra
