#include "ui/details/StepEditor.h"

#include <QJSEngine>
#include <QRegularExpression>

#include "model/Combinations.h"
#include "model/NumberText.h"
#include "model/StepIcons.h"
#include "connection/ConnectivityStatus.h"
#include "store/TestCaseStore.h"
#include "ui/details/WidgetBrowser.h"
#include "ui/details/WidgetPickSheet.h"
#include "ui/sheets/NotificationSheets.h"
#include "ui/shell/RootNavigator.h"

#include <array>
#include <stdexcept>

namespace tevra {

namespace {

using A = TevraTestAction;
using E = TevraTestElementType;
using C = TevraTestCriteria;
using F = StepEditorForm;

constexpr int kUnlimited = 0;

// The editor's fields: the name QML knows them by, whether they hold a
// number, their length limit, and where their value goes.
struct FieldSpec {
    const char *name;
    bool number;
    int maxLength;
    std::optional<QString> StepEditorState::*optionalText = nullptr;
    QString StepEditorState::*text = nullptr;
    double StepEditorState::*value = nullptr;
};

// Rows without a member are "key" (keyText, with its own limit rule) and
// "verifyContent"; both keep their text while a form comes and goes.
const std::array<FieldSpec, 21> kFields{{
    {"key", false, StepEditor::maxKeyLength, &StepEditorState::keyText},
    {"verifyContent", false, kUnlimited, nullptr, &StepEditorState::verifyContent},
    {"enterKey", false, 32, &StepEditorState::enterKey},
    {"enterContent", false, 32, &StepEditorState::enterContent},
    {"scrollKey", false, 32, &StepEditorState::scrollKey},
    {"scrollItemKey", false, 32, &StepEditorState::scrollItemKey},
    {"scrollDistance", true, 5, nullptr, nullptr, &StepEditorState::scrollDistance},
    {"waitSeconds", true, 4, nullptr, nullptr, &StepEditorState::waitSeconds},
    {"tapX", true, 5, nullptr, nullptr, &StepEditorState::tapX},
    {"tapY", true, 5, nullptr, nullptr, &StepEditorState::tapY},
    {"dragWidgetKey", false, 32, nullptr, &StepEditorState::dragWidgetKey},
    {"dragSourceKey", false, 32, nullptr, &StepEditorState::dragSourceKey},
    {"dragTargetKey", false, 32, nullptr, &StepEditorState::dragTargetKey},
    {"widgetStartX", true, 4, nullptr, nullptr, &StepEditorState::widgetStartX},
    {"widgetStartY", true, 4, nullptr, nullptr, &StepEditorState::widgetStartY},
    {"widgetTargetX", true, 4, nullptr, nullptr, &StepEditorState::widgetTargetX},
    {"widgetTargetY", true, 4, nullptr, nullptr, &StepEditorState::widgetTargetY},
    {"locationStartX", true, 4, nullptr, nullptr, &StepEditorState::locationStartX},
    {"locationStartY", true, 4, nullptr, nullptr, &StepEditorState::locationStartY},
    {"locationTargetX", true, 4, nullptr, nullptr, &StepEditorState::locationTargetX},
    {"locationTargetY", true, 4, nullptr, nullptr, &StepEditorState::locationTargetY},
}};

const FieldSpec *fieldNamed(const QString &name)
{
    for (const FieldSpec &field : kFields) {
        if (name == QLatin1StringView(field.name))
            return &field;
    }
    return nullptr;
}

// The tap location's fields keep their texts across uses of the editor; the
// key and Verify content fields across forms.
bool keepsItsText(const FieldSpec &field)
{
    const QLatin1StringView name(field.name);
    return name == "key" || name == "verifyContent" || name == "tapX" || name == "tapY";
}

bool hasText(const std::optional<QString> &text)
{
    return text && !text->isEmpty();
}

// Choices some forms make by themselves, once they are shown.
struct AutomaticChoices {
    std::optional<E> elementType;
    C criteria;
};

std::optional<AutomaticChoices> automaticChoicesFor(F form)
{
    switch (form) {
    case F::tapLocation: return AutomaticChoices{std::nullopt, C::byCoordinates};
    case F::wait: return AutomaticChoices{E::wait, C::waitFor};
    case F::locationDrag: return AutomaticChoices{E::location, C::positionToPosition};
    case F::widgetDrag: return AutomaticChoices{E::widget, C::positionToPosition};
    case F::sourceToTarget: return AutomaticChoices{E::widget, C::sourceToTarget};
    default: return std::nullopt;
    }
}

bool madeAlready(const AutomaticChoices &choices, const StepEditorState &state)
{
    return (!choices.elementType || state.elementType == choices.elementType) && state.criteria == choices.criteria;
}

template <typename Enum>
QVariantList choicesOf(const QList<Enum> &values, const std::optional<Enum> &chosen, QString (*glyph)(Enum))
{
    QVariantList choices;
    choices.reserve(values.size());
    for (const Enum value : values) {
        choices.append(QVariantMap{
            {QStringLiteral("name"), nameOf(value)},
            {QStringLiteral("label"), labelOf(value)},
            {QStringLiteral("glyph"), glyph(value)},
            {QStringLiteral("selected"), chosen == value},
        });
    }
    return choices;
}

QString numberFieldText(double value)
{
    return value > 0 ? numberText(value) : QString();
}

} // namespace

StepEditorForm stepEditorFormFor(const StepEditorState &state)
{
    if (!state.action)
        return F::none;
    switch (*state.action) {
    case A::verify:
        return F::verify;
    case A::dragAndDrop:
        if (state.elementType == E::location)
            return F::locationDrag;
        if (state.elementType == E::widget && state.criteria == C::sourceToTarget)
            return F::sourceToTarget;
        if (state.elementType == E::widget && state.criteria == C::positionToPosition)
            return F::widgetDrag;
        return F::none;
    case A::enterText:
        return F::enterInput;
    case A::wait:
        return F::wait;
    case A::tap:
        if (state.elementType == E::location)
            return F::tapLocation;
        break;
    case A::find:
    case A::scroll:
    case A::clearText:
        break;
    }
    if (!state.criteria)
        return F::none;
    if (state.action == A::scroll && state.criteria == C::byDistance)
        return F::scrollByDistance;
    if (state.action == A::scroll && state.criteria == C::untilVisible)
        return F::scrollUntilVisible;
    return F::key;
}

QString filterNumberText(const QString &typed, int maxLength)
{
    static const QRegularExpression pattern(QStringLiteral("^[0-9]+\\.?[0-9]{0,2}"));
    const QRegularExpressionMatch match = pattern.match(typed);
    const QString kept = match.hasMatch() ? match.captured(0) : QString();
    return maxLength > 0 ? kept.left(maxLength) : kept;
}

double numberFieldValue(const QString &text)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok ? value : 0.0;
}

bool canSaveStep(const StepEditorState &s)
{
    // A step needs all three choices; the Enter Input form is shown before
    // they are made, so its own rule alone would let an incomplete step through.
    if (!s.action || !s.elementType || !s.criteria)
        return false;
    const A action = *s.action;
    const E elementType = *s.elementType;
    const C criteria = *s.criteria;

    if (hasText(s.keyText))
        return true;
    if (action == A::wait && s.waitSeconds > 0)
        return true;
    if (action == A::enterText && hasText(s.enterKey) && hasText(s.enterContent))
        return true;
    if (action == A::scroll && criteria == C::untilVisible && hasText(s.scrollKey) && hasText(s.scrollItemKey))
        return true;
    if (action == A::scroll && criteria == C::byDistance && hasText(s.scrollKey) && s.scrollDistance > 0)
        return true;
    if (action == A::tap && elementType == E::location && s.tapX > 0 && s.tapY > 0)
        return true;
    if (action == A::dragAndDrop && elementType == E::location && s.locationStartX > 0 && s.locationStartY > 0
        && s.locationTargetX > 0 && s.locationTargetY > 0)
        return true;
    if (action == A::dragAndDrop && elementType == E::widget) {
        if (criteria == C::sourceToTarget)
            return !s.dragSourceKey.isEmpty() && !s.dragTargetKey.isEmpty();
        if (criteria == C::positionToPosition)
            return !s.dragWidgetKey.isEmpty() && s.widgetStartX > 0 && s.widgetStartY > 0 && s.widgetTargetX > 0
                && s.widgetTargetY > 0;
    }
    return false;
}

StepEditor::StepEditor(TestCaseStore &store, TapLocationMemory &tapLocation, WidgetPickParts picking, QObject *parent)
    : QObject(parent), m_store(store), m_tapLocation(tapLocation), m_picking(picking)
{
    connect(&m_picking.connectivity, &CurrentConnectivity::changed, this, &StepEditor::canPickChanged);
    for (const FieldSpec &field : kFields)
        m_fields.insert(QLatin1StringView(field.name), QString());
    m_fields.insert(QStringLiteral("tapX"), tapLocation.xText);
    m_fields.insert(QStringLiteral("tapY"), tapLocation.yText);
    m_state.tapX = tapLocation.x;
    m_state.tapY = tapLocation.y;
}

StepEditor::~StepEditor()
{
    // A pick for a field that is gone ends with it.
    if (m_pickSheet)
        m_pickSheet->cancel();
}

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
    m_state.criteria = criteria;
    settleChoice();
}

void StepEditor::setCriteriaAndReset(TevraTestCriteria criteria)
{
    applyCriteriaAndReset(criteria);
    settleChoice();
}

void StepEditor::resetEditor()
{
    m_state.elementType.reset();
    m_state.action.reset();
    m_state.criteria.reset();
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
    m_state.elementTypeOptions.clear();
    m_state.criteriaOptions.clear();
    m_state.criteria.reset();
    m_state.elementType.reset();
    m_state.action = action;
    applyFieldReset();
    m_state.elementTypeOptions = elementTypesFor(action);
}

void StepEditor::applyElementType(TevraTestElementType elementType)
{
    m_state.criteriaOptions.clear();
    m_state.criteria.reset();
    m_state.elementType = elementType;
    applyFieldReset();
    if (m_state.action)
        m_state.criteriaOptions = criteriaFor(*m_state.action, elementType);
}

void StepEditor::applyCriteriaAndReset(TevraTestCriteria criteria)
{
    m_state.criteria = criteria;
    applyFieldReset();
}

void StepEditor::applyFieldReset()
{
    StepEditorState &s = m_state;
    s.enterContent.reset();
    s.enterKey.reset();
    s.waitSeconds = 0.0;
    s.scrollKey = QString();
    s.scrollDistance = 0.0;
    s.scrollItemKey = QString();
    s.verifyCondition = TestStepVerifyElementOption::isVisible;
    s.verifyContent.clear();
    s.keyText = QString();
    s.dragSourceKey.clear();
    s.dragTargetKey.clear();
    s.dragWidgetKey.clear();
    for (double *coordinate : {&s.widgetStartX, &s.widgetStartY, &s.widgetTargetX, &s.widgetTargetY,
                               &s.locationStartX, &s.locationStartY, &s.locationTargetX, &s.locationTargetY})
        *coordinate = 0.0;
    setFieldText(QStringLiteral("key"), QString());
    setFieldText(QStringLiteral("verifyContent"), QString());
    refreshFormFields();
}

void StepEditor::settleChoice()
{
    StepEditorForm next = stepEditorFormFor(m_state);
    // A form with automatic choices makes them when it comes up, and again
    // should a choice above it undo them while it stays (a second tap on
    // "Location" clears the criterion the form relies on).
    if (const auto automatic = automaticChoicesFor(next);
        automatic && (next != m_form || !madeAlready(*automatic, m_state))) {
        if (automatic->elementType)
            applyElementType(*automatic->elementType);
        applyCriteriaAndReset(automatic->criteria);
        next = stepEditorFormFor(m_state);
    }
    if (next != m_form) {
        m_form = next;
        // A form's fields start from the state's values when it comes up.
        refreshFormFields();
    }
    Q_EMIT choicesChanged();
    Q_EMIT fieldsChanged();
    updateCanSave();
}

void StepEditor::refreshFormFields()
{
    for (const FieldSpec &field : kFields) {
        if (keepsItsText(field))
            continue;
        QString text;
        if (field.optionalText)
            text = (m_state.*field.optionalText).value_or(QString());
        else if (field.text)
            text = m_state.*field.text;
        else if (field.value)
            text = numberFieldText(m_state.*field.value);
        setFieldText(QLatin1StringView(field.name), text);
    }
}

void StepEditor::setFieldText(const QString &name, const QString &text)
{
    if (m_fields.value(name).toString() != text)
        m_fields.insert(name, text);
}

int StepEditor::maxLengthOf(const QString &name) const
{
    // The Verify form's key field takes any length.
    if (name == QLatin1StringView("key") && m_form == F::verify)
        return kUnlimited;
    const FieldSpec *field = fieldNamed(name);
    return field ? field->maxLength : kUnlimited;
}

void StepEditor::chooseActionNamed(const QString &name)
{
    if (const auto action = valueNamed<TevraTestAction>(QStringView(name)))
        chooseAction(*action);
}

void StepEditor::chooseElementTypeNamed(const QString &name)
{
    const auto elementType = valueNamed<TevraTestElementType>(QStringView(name));
    if (elementType && m_state.elementTypeOptions.contains(*elementType))
        chooseElementType(*elementType);
}

void StepEditor::chooseCriteriaNamed(const QString &name)
{
    const auto criteria = valueNamed<TevraTestCriteria>(QStringView(name));
    if (criteria && m_state.criteriaOptions.contains(*criteria))
        chooseCriteria(*criteria);
}

void StepEditor::chooseVerifyCondition(const QString &name)
{
    const auto condition = valueNamed<TestStepVerifyElementOption>(QStringView(name));
    if (!condition || (*condition == TestStepVerifyElementOption::hasContent && !offersHasContent()))
        return;
    m_state.verifyCondition = *condition;
    Q_EMIT fieldsChanged();
    updateCanSave();
}

void StepEditor::editField(const QString &name, const QString &text)
{
    const FieldSpec *field = fieldNamed(name);
    if (!field)
        return;
    const int maxLength = maxLengthOf(name);
    const QString kept = field->number ? filterNumberText(text, maxLength)
                                       : (maxLength > 0 ? text.left(maxLength) : text);
    if (kept != text) {
        // The field shows `text` already: taking it first makes the shorter
        // text a change the field hears about.
        m_fields.insert(name, text);
    }
    m_fields.insert(name, kept);

    if (field->optionalText)
        m_state.*field->optionalText = kept;
    else if (field->text)
        m_state.*field->text = kept;
    else if (field->value)
        m_state.*field->value = numberFieldValue(kept);
    rememberTapLocation(name, kept);
    Q_EMIT fieldsChanged();
    updateCanSave();
}

void StepEditor::rememberTapLocation(const QString &name, const QString &text)
{
    if (name == QLatin1StringView("tapX")) {
        m_tapLocation.xText = text;
        m_tapLocation.x = m_state.tapX;
    } else if (name == QLatin1StringView("tapY")) {
        m_tapLocation.yText = text;
        m_tapLocation.y = m_state.tapY;
    }
}

bool StepEditor::save()
{
    if (!m_canSave)
        return false;
    if (!m_store.hasSelection())
        return false;
    try {
        m_store.addStep(m_state);
    } catch (const std::invalid_argument &) {
        return false;
    }
    return true;
}

QVariantList StepEditor::actionChoices() const
{
    return choicesOf(allValues<TevraTestAction>(), m_state.action, &actionGlyph);
}

QVariantList StepEditor::elementTypeChoices() const
{
    return m_state.action ? choicesOf(m_state.elementTypeOptions, m_state.elementType, &elementTypeGlyph)
                          : QVariantList();
}

QVariantList StepEditor::criteriaChoices() const
{
    return m_state.action ? choicesOf(m_state.criteriaOptions, m_state.criteria, &criteriaGlyph) : QVariantList();
}

QString StepEditor::formName() const
{
    switch (m_form) {
    case F::none: return {};
    case F::key: return QStringLiteral("key");
    case F::verify: return QStringLiteral("verify");
    case F::enterInput: return QStringLiteral("enterInput");
    case F::scrollByDistance: return QStringLiteral("scrollByDistance");
    case F::scrollUntilVisible: return QStringLiteral("scrollUntilVisible");
    case F::tapLocation: return QStringLiteral("tapLocation");
    case F::wait: return QStringLiteral("wait");
    case F::locationDrag: return QStringLiteral("locationDrag");
    case F::widgetDrag: return QStringLiteral("widgetDrag");
    case F::sourceToTarget: return QStringLiteral("sourceToTarget");
    }
    return {};
}

QString StepEditor::keyLabel() const
{
    const auto e = m_state.elementType;
    const auto c = m_state.criteria;
    if (e == E::widget)
        return QStringLiteral("Key");
    if (c == C::key && (e == E::text || e == E::textArea || e == E::textField || e == E::button))
        return QStringLiteral("Key");
    if (e == E::button && c == C::withLabel)
        return QStringLiteral("Label");
    return QStringLiteral("Value");
}

QString StepEditor::verifyLabel() const
{
    if (m_state.criteria == C::key)
        return QStringLiteral("Key");
    if (m_state.criteria == C::withLabel)
        return QStringLiteral("Label");
    return QStringLiteral("Value");
}

namespace {
QString labelGlyph(const QString &label)
{
    if (label == QLatin1StringView("Key"))
        return criteriaGlyph(C::key);
    if (label == QLatin1StringView("Label"))
        return criteriaGlyph(C::withLabel);
    return criteriaGlyph(C::value);
}
} // namespace

QString StepEditor::keyGlyph() const
{
    return labelGlyph(keyLabel());
}

QString StepEditor::verifyGlyph() const
{
    return labelGlyph(verifyLabel());
}

bool StepEditor::offersHasContent() const
{
    const auto e = m_state.elementType;
    return e == E::text || e == E::textArea || e == E::textField;
}

bool StepEditor::verifiesContent() const
{
    return offersHasContent() && m_state.verifyCondition == TestStepVerifyElementOption::hasContent;
}

QString StepEditor::keyCounter() const
{
    return QStringLiteral("%1 / %2").arg(fieldText(QStringLiteral("key")).size()).arg(maxKeyLength);
}

QVariantMap StepEditor::fieldLimits() const
{
    QVariantMap limits;
    for (const FieldSpec &field : kFields) {
        const QString name = QLatin1StringView(field.name);
        limits.insert(name, maxLengthOf(name));
    }
    return limits;
}

void StepEditor::updateCanSave()
{
    const bool can = canSaveStep(m_state);
    if (can == m_canSave)
        return;
    m_canSave = can;
    Q_EMIT canSaveChanged();
}

int openStepEditor(TestCaseStore &store, TapLocationMemory &tapLocation, WidgetPickParts picking)
{
    auto *editor = new StepEditor(store, tapLocation, picking);
    return showDialogWithBackend(picking.navigator, QStringLiteral("StepEditorDialog"), QStringLiteral("editor"), editor,
                                 [editor] { return editor->save(); });
}

std::optional<PickField> StepEditor::pickFieldOf(const QString &name) const
{
    const bool buttonByLabel = m_state.elementType == E::button && m_state.criteria == C::withLabel;
    if (name == QLatin1StringView("key")) {
        const QString label = m_form == F::verify ? verifyLabel() : m_form == F::key ? keyLabel() : QString();
        if (label == QLatin1StringView("Key"))
            return PickField::key;
        if (label == QLatin1StringView("Label") && buttonByLabel)
            return PickField::label;
        return std::nullopt;
    }
    static const QStringList keyFields{QStringLiteral("enterKey"),      QStringLiteral("scrollKey"),
                                       QStringLiteral("scrollItemKey"), QStringLiteral("dragWidgetKey"),
                                       QStringLiteral("dragSourceKey"), QStringLiteral("dragTargetKey")};
    if (keyFields.contains(name))
        return PickField::key;
    return std::nullopt;
}

QString StepEditor::fieldLabelOf(const QString &name) const
{
    static const QHash<QString, QString> labels{
        {QStringLiteral("enterKey"), QStringLiteral("Key")},
        {QStringLiteral("scrollKey"), QStringLiteral("Key")},
        {QStringLiteral("scrollItemKey"), QStringLiteral("Item Key")},
        {QStringLiteral("dragWidgetKey"), QStringLiteral("Widget Key")},
        {QStringLiteral("dragSourceKey"), QStringLiteral("Source Key")},
        {QStringLiteral("dragTargetKey"), QStringLiteral("Target Key")},
    };
    if (name == QLatin1StringView("key"))
        return m_form == F::verify ? verifyLabel() : keyLabel();
    return labels.value(name);
}

QVariantMap StepEditor::pickableFields() const
{
    QVariantMap fields;
    for (const QString &name : {QStringLiteral("key"), QStringLiteral("enterKey"), QStringLiteral("scrollKey"),
                                QStringLiteral("scrollItemKey"), QStringLiteral("dragWidgetKey"), QStringLiteral("dragSourceKey"),
                                QStringLiteral("dragTargetKey")}) {
        if (const auto field = pickFieldOf(name))
            fields.insert(name, *field == PickField::key ? QStringLiteral("key") : QStringLiteral("label"));
    }
    return fields;
}

bool StepEditor::canPick() const
{
    return m_picking.connectivity.isConnected();
}

void StepEditor::pickFromApp(const QString &name)
{
    const auto field = pickFieldOf(name);
    if (!field || !canPick())
        return;
    if (m_pickSheet)
        m_pickSheet->cancel();
    const QPointer<StepEditor> self(this);
    m_pickSheet = WidgetPickSheet::open({.navigator = m_picking.navigator, .picking = m_picking.picking}, *field, fieldLabelOf(name),
                                        [self, name](const WidgetPick &pick) {
                                            return self ? self->applyPick(name, pick) : QString();
                                        });
}

void StepEditor::browseWidgets(const QString &name)
{
    const auto field = pickFieldOf(name);
    if (!field || !canPick())
        return;
    const QPointer<StepEditor> self(this);
    RootNavigator &navigator = m_picking.navigator;
    auto *browser = new WidgetBrowser({.inspector = m_picking.inspector, .logs = m_picking.logs}, *field, fieldLabelOf(name),
                                      [self, name](const WidgetPick &pick) {
                                          return self ? self->applyPick(name, pick) : QStringLiteral("The step editor has closed.");
                                      });
    browser->setParent(&navigator);
    QJSEngine::setObjectOwnership(browser, QJSEngine::CppOwnership);
    const QPointer<WidgetBrowser> guarded(browser);
    SheetContent content;
    content.component = QStringLiteral("BrowseWidgetsDialog");
    content.properties.insert(QStringLiteral("browser"), QVariant::fromValue(browser));
    const int sheetId = showAdaptiveDialog(navigator, std::move(content), 0.6, [guarded] {
        if (guarded)
            guarded->deleteLater();
    });
    // Closed with the editor, and once a row has been used.
    connect(this, &QObject::destroyed, browser, [&navigator, sheetId] { navigator.closeSheet(sheetId); });
    connect(browser, &WidgetBrowser::used, browser, [&navigator, sheetId] { navigator.closeSheet(sheetId); });
    browser->refresh();
}

QString StepEditor::applyPick(const QString &name, const WidgetPick &pick)
{
    const auto field = pickFieldOf(name);
    if (!field)
        return QStringLiteral("The step editor no longer shows that field.");
    const QString text = *field == PickField::key ? pick.key : pick.label;
    if (text.isEmpty())
        return QStringLiteral("The pick found nothing to fill in.");
    const int limit = maxLengthOf(name);
    if (limit > 0 && text.size() > limit) {
        return QStringLiteral("\"%1\" is longer than the %2 characters %3 takes; give the widget a shorter %4 in the app's code.")
            .arg(text)
            .arg(limit)
            .arg(fieldLabelOf(name), *field == PickField::key ? QStringLiteral("key") : QStringLiteral("text"));
    }
    static const QStringList typedFields{QStringLiteral("key"), QStringLiteral("enterKey"), QStringLiteral("scrollKey")};
    if (*field == PickField::key && pick.elementType && typedFields.contains(name))
        chooseElementTypeOfPick(*pick.elementType);
    editField(name, text);
    return {};
}

void StepEditor::chooseElementTypeOfPick(TevraTestElementType elementType)
{
    // Only a chip the action offers, and only when the form and its values
    // stay as they are.
    if (!m_state.action || !m_state.criteria || m_state.elementType == elementType || !m_state.elementTypeOptions.contains(elementType))
        return;
    const QList<TevraTestCriteria> criteria = criteriaFor(*m_state.action, elementType);
    if (!criteria.contains(*m_state.criteria))
        return;
    // Nor when it would hide a content check the step has: only text
    // widgets verify content.
    const bool showsContent = elementType == E::text || elementType == E::textArea || elementType == E::textField;
    if (verifiesContent() && !showsContent)
        return;
    StepEditorState next = m_state;
    next.elementType = elementType;
    next.criteriaOptions = criteria;
    if (stepEditorFormFor(next) != m_form)
        return;
    m_state = std::move(next);
    Q_EMIT choicesChanged();
    Q_EMIT fieldsChanged();
    updateCanSave();
}

} // namespace tevra
