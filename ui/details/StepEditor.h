#pragma once

#include <QQmlEngine>
#include <QString>
#include <QVariantList>

#include "ui/details/StepFieldPicker.h"
#include "ui/details/StepFormFields.h"

namespace tevra {

class TapLocationMemory;
class TestCaseStore;

// The "Add Test Step" dialog's editor, one for each open dialog: holds the
// step being put together, decides which choices and which form are
// offered, and lists that form's fields (StepFormFields). The views name a
// field by its name and report edits through editField(name, text).
class StepEditor : public StepFormFields {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made for each step editor dialog as it opens")
    Q_PROPERTY(QVariantList actionChoices READ actionChoices NOTIFY choicesChanged)
    Q_PROPERTY(QVariantList elementTypeChoices READ elementTypeChoices NOTIFY choicesChanged)
    Q_PROPERTY(QVariantList criteriaChoices READ criteriaChoices NOTIFY choicesChanged)
    Q_PROPERTY(bool offersElementTypes READ offersElementTypes NOTIFY choicesChanged)
    Q_PROPERTY(bool offersCriteria READ offersCriteria NOTIFY choicesChanged)
    Q_PROPERTY(QString form READ formName NOTIFY choicesChanged)
    Q_PROPERTY(QString heading READ heading NOTIFY choicesChanged)
    Q_PROPERTY(bool formPicks READ formPicks NOTIFY choicesChanged)
    Q_PROPERTY(bool canSave READ canSave NOTIFY canSaveChanged)
    Q_PROPERTY(bool canPick READ canPick NOTIFY canPickChanged)
public:
    // Saving adds the step to the store's selected test case; `carried`
    // keeps the fields that carry over from one editor to the next.
    StepEditor(TestCaseStore &store, TapLocationMemory &carried, WidgetPickParts picking, QObject *parent = nullptr);
    ~StepEditor() override;

    const QList<TevraTestElementType> &elementTypeOptions() const { return m_elementTypeOptions; }
    const QList<TevraTestCriteria> &criteriaOptions() const { return m_criteriaOptions; }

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
    // An option of a choice field of the form (Verify's "Has Content"); one
    // the form does not offer does nothing.
    Q_INVOKABLE void chooseOption(const QString &field, const QString &option);
    // A field's new text: number fields keep what their pattern allows, text
    // fields their length limit; the draft follows. A field the form does not
    // show does nothing.
    Q_INVOKABLE void editField(const QString &name, const QString &text);
    // Adds the step to the selected test case when the values allow it.
    bool save();

    // Whether an app is connected to pick in.
    bool canPick() const { return m_picker.canPick(); }
    // "Pick from App" and "Browse Widgets" for a field that takes a pick.
    Q_INVOKABLE void pickFromApp(const QString &name);
    Q_INVOKABLE void browseWidgets(const QString &name);
    // Fills `name` with what a pick found and, for a field that names the
    // step's widget, chooses the element type that matches the widget when
    // the action offers it. Returns why it could not (a key longer than the
    // field takes).
    QString applyPick(const QString &name, const WidgetPick &pick);

    QVariantList actionChoices() const;
    QVariantList elementTypeChoices() const;
    QVariantList criteriaChoices() const;
    bool offersElementTypes() const { return !m_elementTypeOptions.isEmpty(); }
    bool offersCriteria() const { return !m_criteriaOptions.isEmpty(); }
    QString formName() const { return QString::fromLatin1(stepForm(m_form).name); }
    QString heading() const { return QString::fromLatin1(stepForm(m_form).heading); }

Q_SIGNALS:
    void choicesChanged();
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
    void updateCanSave();
    StepFieldPicker::Apply pickInto(const QString &name);

    TestCaseStore &m_store;
    TapLocationMemory &m_carried;
    QList<TevraTestElementType> m_elementTypeOptions;
    QList<TevraTestCriteria> m_criteriaOptions;
    bool m_canSave = false;
    StepFieldPicker m_picker;
};

// "Add Test Step": presents the dialog on the navigator with an editor of its
// own, which goes once the dialog has closed in any way; saving adds the
// step to the store's selected test case. Returns the dialog's sheet id.
int openStepEditor(TestCaseStore &store, TapLocationMemory &carried, WidgetPickParts picking);

} // namespace tevra
