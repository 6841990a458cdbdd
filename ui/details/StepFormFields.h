#pragma once

#include <QAbstractListModel>
#include <QHash>
#include <QString>

#include "model/StepForms.h"

namespace tevra {

class TapLocationMemory;

// The fields of the step editor's current form as the views list them, one
// row each, with what the form catalogue declares of them and the texts
// typed into them. The editor decides which form it is and changes it.
class StepFormFields : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        NameRole = Qt::UserRole + 1,
        KindRole,
        LabelRole,
        CaptionRole,
        GlyphRole,
        HintRole,
        SuffixRole,
        ValueRole,
        LimitRole,
        PickRole,
        ErrorRole,
        ShownRole,
        CounterRole,
        OptionsRole,
        WidthRole,
        FillsRowRole,
        FocusedRole,
        AlignedRole,
        ContinuesRowRole,
    };

    explicit StepFormFields(QObject *parent = nullptr) : QAbstractListModel(parent) {}

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const StepDraft &draft() const { return m_draft; }
    StepFormId form() const { return m_form; }

    // What the views read of a field of the current form, by role; nothing
    // for a field the form does not have.
    QVariant fieldData(const QString &name, Role role) const;
    // The text a field shows, also while its form is not shown (the tap
    // location's, carried over from the last editor).
    QString fieldText(const QString &name) const;
    // What a pick fills the field with; none for a field the form lacks.
    StepPickTarget pickTarget(const QString &name) const;
    // Whether a lined-up field of the form takes a pick: the others keep
    // room for the pick buttons beside them.
    bool formPicks() const;

protected:
    const StepFieldSpec *fieldNamed(const QString &name) const;
    QModelIndex indexOf(const StepFieldSpec &field) const;
    // Shows another form, its fields starting from the draft's values.
    void showForm(StepFormId form);
    // Every row may read differently (a choice changed a label or a pick).
    void fieldsChanged();
    void setText(const StepFieldSpec &field, const QString &text);
    // The fields that carry over, as the last editor left them.
    void takeCarried(const TapLocationMemory &carried);
    // Forgets every value and text but those that carry over.
    void clearValues();

    StepDraft m_draft;
    StepFormId m_form = StepFormId::none;
    // The texts the fields show, which a number field's value alone cannot
    // give back ("12." is 12); and why the last pick into a field failed.
    QHash<StepFieldId, QString> m_texts;
    QHash<StepFieldId, QString> m_errors;
};

// A number field, or one coordinate of a point.
bool holdsNumber(const StepFieldSpec &field);

} // namespace tevra
