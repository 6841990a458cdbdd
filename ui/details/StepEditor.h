#pragma once

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QQmlPropertyMap>
#include <QString>
#include <QVariantList>

#include "connection/WidgetInspector.h"
#include "model/StepEditorState.h"

namespace tevra {

class CurrentConnectivity;
class LogStore;
class RootNavigator;
class TestCaseStore;
class WidgetPickSheet;

// What the step editor picks widgets in the connected app with.
struct WidgetPickParts {
    WidgetInspector &inspector;
    WidgetPicking &picking;
    CurrentConnectivity &connectivity;
    RootNavigator &navigator;
    LogStore &logs;
};

// Which form the step editor shows below its selectors.
enum class StepEditorForm {
    none,
    key,
    verify,
    enterInput,
    scrollByDistance,
    scrollUntilVisible,
    tapLocation,
    wait,
    locationDrag,
    widgetDrag,
    sourceToTarget,
};

// The form for the editor's current choices.
StepEditorForm stepEditorFormFor(const StepEditorState &state);

// What a number field keeps of a typed text: the longest start that reads as
// digits, an optional point and at most two decimals, cut to maxLength.
QString filterNumberText(const QString &typed, int maxLength);
// The number such a text denotes; 0 for an empty text.
double numberFieldValue(const QString &text);

// Whether the editor's values make a step worth saving.
bool canSaveStep(const StepEditorState &state);

// The tap location's X and Y as last typed, kept for the run: every step
// editor starts from them.
class TapLocationMemory : public QObject {
    Q_OBJECT
public:
    explicit TapLocationMemory(QObject *parent = nullptr) : QObject(parent) {}

    QString xText = QStringLiteral("0.0");
    QString yText = QStringLiteral("0.0");
    double x = StepEditorState().tapX;
    double y = StepEditorState().tapY;
};

// The "Add Test Step" dialog's editor, one for each open dialog: holds the
// step being put together, decides which choices and which form are
// offered, and keeps the texts of the form's fields. Each field is known by
// a name (the state field it writes, or "key" and "verifyContent"); QML
// shows `fields[name]` and reports edits through editField(name, text).
class StepEditor : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made for each step editor dialog as it opens")
    Q_PROPERTY(QVariantList actionChoices READ actionChoices NOTIFY choicesChanged)
    Q_PROPERTY(QVariantList elementTypeChoices READ elementTypeChoices NOTIFY choicesChanged)
    Q_PROPERTY(QVariantList criteriaChoices READ criteriaChoices NOTIFY choicesChanged)
    Q_PROPERTY(bool offersElementTypes READ offersElementTypes NOTIFY choicesChanged)
    Q_PROPERTY(bool offersCriteria READ offersCriteria NOTIFY choicesChanged)
    Q_PROPERTY(QString form READ formName NOTIFY choicesChanged)
    Q_PROPERTY(QString keyLabel READ keyLabel NOTIFY choicesChanged)
    Q_PROPERTY(QString keyGlyph READ keyGlyph NOTIFY choicesChanged)
    Q_PROPERTY(QString verifyLabel READ verifyLabel NOTIFY choicesChanged)
    Q_PROPERTY(QString verifyGlyph READ verifyGlyph NOTIFY choicesChanged)
    Q_PROPERTY(bool offersHasContent READ offersHasContent NOTIFY choicesChanged)
    Q_PROPERTY(bool verifiesContent READ verifiesContent NOTIFY fieldsChanged)
    Q_PROPERTY(QString keyCounter READ keyCounter NOTIFY fieldsChanged)
    Q_PROPERTY(QQmlPropertyMap *fields READ fields CONSTANT)
    Q_PROPERTY(QVariantMap fieldLimits READ fieldLimits NOTIFY choicesChanged)
    Q_PROPERTY(bool canSave READ canSave NOTIFY canSaveChanged)
    Q_PROPERTY(QVariantMap pickableFields READ pickableFields NOTIFY choicesChanged)
    Q_PROPERTY(bool canPick READ canPick NOTIFY canPickChanged)
public:
    static constexpr int maxKeyLength = 32;

    // Saving adds the step to the store's selected test case.
    StepEditor(TestCaseStore &store, TapLocationMemory &tapLocation, WidgetPickParts picking, QObject *parent = nullptr);
    ~StepEditor() override;

    const StepEditorState &state() const { return m_state; }
    StepEditorForm form() const { return m_form; }

    void chooseAction(TevraTestAction action);
    void chooseElementType(TevraTestElementType elementType);
    void chooseCriteria(TevraTestCriteria criteria);
    void setCriteriaAndReset(TevraTestCriteria criteria);
    void resetEditor();
    void resetFields();
    bool canSave() const { return m_canSave; }

    // The views' side of the choices, by stored name; unknown names do nothing.
    Q_INVOKABLE void chooseActionNamed(const QString &name);
    Q_INVOKABLE void chooseElementTypeNamed(const QString &name);
    Q_INVOKABLE void chooseCriteriaNamed(const QString &name);
    Q_INVOKABLE void chooseVerifyCondition(const QString &name);
    // A field's new text: number fields keep what their pattern allows, text
    // fields their length limit; the state follows.
    Q_INVOKABLE void editField(const QString &name, const QString &text);
    // Adds the step to the selected test case when the values allow it.
    bool save();

    // The fields a pick in the app can fill, by name: "key" for a widget
    // key, "label" for a button's label.
    QVariantMap pickableFields() const;
    // Whether an app is connected to pick in.
    bool canPick() const;
    // "Pick from App" and "Browse Widgets" for a field of pickableFields.
    Q_INVOKABLE void pickFromApp(const QString &name);
    Q_INVOKABLE void browseWidgets(const QString &name);
    // Fills `name` with what a pick found and, for the form's key, chooses
    // the element type that matches the widget when the action offers it.
    // Returns why it could not (a key longer than the field takes).
    QString applyPick(const QString &name, const WidgetPick &pick);

    QVariantList actionChoices() const;
    QVariantList elementTypeChoices() const;
    QVariantList criteriaChoices() const;
    bool offersElementTypes() const { return !m_state.elementTypeOptions.isEmpty(); }
    bool offersCriteria() const { return !m_state.criteriaOptions.isEmpty(); }
    QString formName() const;
    QString keyLabel() const;
    QString keyGlyph() const;
    QString verifyLabel() const;
    QString verifyGlyph() const;
    bool offersHasContent() const;
    bool verifiesContent() const;
    QString keyCounter() const;
    QQmlPropertyMap *fields() { return &m_fields; }
    QString fieldText(const QString &name) const { return m_fields.value(name).toString(); }
    QVariantMap fieldLimits() const;

Q_SIGNALS:
    void choicesChanged();
    void fieldsChanged();
    void canSaveChanged();
    void canPickChanged();

private:
    // The choice operations without the follow-up of the form they lead to.
    void applyAction(TevraTestAction action);
    void applyElementType(TevraTestElementType elementType);
    void applyCriteriaAndReset(TevraTestCriteria criteria);
    void applyFieldReset();
    // After a choice: shows the form it leads to and makes that form's
    // automatic choices, then tells the views.
    void settleChoice();
    void refreshFormFields();
    void setFieldText(const QString &name, const QString &text);
    int maxLengthOf(const QString &name) const;
    void updateCanSave();

    void rememberTapLocation(const QString &name, const QString &text);
    std::optional<PickField> pickFieldOf(const QString &name) const;
    QString fieldLabelOf(const QString &name) const;
    void chooseElementTypeOfPick(TevraTestElementType elementType);

    TestCaseStore &m_store;
    TapLocationMemory &m_tapLocation;
    StepEditorState m_state;
    StepEditorForm m_form = StepEditorForm::none;
    QQmlPropertyMap m_fields;
    bool m_canSave = false;
    WidgetPickParts m_picking;
    QPointer<WidgetPickSheet> m_pickSheet;
};

// "Add Test Step": presents the dialog on the navigator with an editor of its
// own, which goes once the dialog has closed in any way; saving adds the
// step to the store's selected test case. Returns the dialog's sheet id.
int openStepEditor(TestCaseStore &store, TapLocationMemory &tapLocation, WidgetPickParts picking);

} // namespace tevra
