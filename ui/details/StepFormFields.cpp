/*
 * Turns the fields of the current form into list rows, computing each role on demand from the
 * form's field declarations, the draft, the shown texts and the pick errors. Choices are read from
 * the draft, while other fields show the text kept for them, so draft and texts have to be updated
 * together. Texts are keyed by field id and not by row, which lets them outlive a change of form.
 * Lookups by name find the field in the current form and then go through the same row data the
 * views read.
 */
#include "ui/details/StepFormFields.h"

#include "ui/details/TapLocationMemory.h"

#include <algorithm>

namespace tevra {

namespace {

// Without a stored choice the first option counts as chosen, and a field without options gives an
// empty string. The fallback is not written into the draft.
QString chosenOption(const StepFieldSpec &field, const StepDraft &draft)
{
    return draft.text(field.id).value_or(field.options.empty() ? QString()
                                                               : QString::fromLatin1(field.options.front().name));
}

QString kindName(StepFieldKind kind)
{
    switch (kind) {
    case StepFieldKind::key: return QStringLiteral("key");
    case StepFieldKind::text: return QStringLiteral("text");
    case StepFieldKind::number: return QStringLiteral("number");
    case StepFieldKind::coordinates: return QStringLiteral("coordinates");
    case StepFieldKind::choice: return QStringLiteral("choice");
    }
    // Reached only by a value outside the cases above; a new kind added without a case would end
    // up here with an empty name.
    return {};
}

QString pickName(StepPickTarget target)
{
    switch (target) {
    case StepPickTarget::none: return {};
    case StepPickTarget::key: return QStringLiteral("key");
    case StepPickTarget::label: return QStringLiteral("label");
    }
    return {};
}

QVariantList optionsOf(const StepFieldSpec &field, const StepDraft &draft)
{
    QVariantList options;
    const QString chosen = chosenOption(field, draft);
    for (const StepChoiceOption &option : field.options) {
        const QString name = QString::fromLatin1(option.name);
        // Options the draft rules out stay in the list with offered set to false, so a chosen one
        // can be checked and not offered at once.
        options.append(QVariantMap{{QStringLiteral("name"), name},
                                   {QStringLiteral("label"), QString::fromLatin1(option.label)},
                                   {QStringLiteral("offered"), optionOffered(option, draft)},
                                   {QStringLiteral("checked"), name == chosen}});
    }
    return options;
}

} // namespace

bool holdsNumber(const StepFieldSpec &field)
{
    return field.kind == StepFieldKind::number || field.kind == StepFieldKind::coordinates;
}

int StepFormFields::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a row of this flat list, and rows have no children.
    return parent.isValid() ? 0 : int(stepForm(m_form).fields.size());
}

QVariant StepFormFields::data(const QModelIndex &index, int role) const
{
    const auto fields = stepForm(m_form).fields;
    if (!index.isValid() || index.row() < 0 || std::size_t(index.row()) >= fields.size())
        return {};
    const StepFieldSpec &field = fields[std::size_t(index.row())];
    // Roles this model does not define, such as Qt::DisplayRole, match no case and get the empty
    // value at the end.
    switch (Role(role)) {
    case NameRole: return QString::fromLatin1(field.name);
    case KindRole: return kindName(field.kind);
    case LabelRole: return fieldLabel(field, m_draft);
    case CaptionRole: return fieldCaption(field, m_draft);
    case GlyphRole: return fieldGlyph(field, m_draft);
    case HintRole: return QString::fromLatin1(field.hint);
    case SuffixRole: return QString::fromLatin1(field.suffix);
    // A choice has its value in the draft alone; showForm() puts no text for it into m_texts.
    case ValueRole: return field.kind == StepFieldKind::choice ? chosenOption(field, m_draft) : m_texts.value(field.id);
    case LimitRole: return field.maxLength;
    case PickRole: return pickName(fieldPickTarget(field, m_draft));
    case ErrorRole: return m_errors.value(field.id);
    case ShownRole: return fieldShown(field, m_draft);
    case CounterRole:
        // The length is in UTF-16 units, as QString counts: "abc" with a limit of 40 reads "3 /
        // 40", and an emoji outside the basic plane adds two.
        return field.counted ? QStringLiteral("%1 / %2").arg(m_texts.value(field.id).size()).arg(field.maxLength)
                             : QString();
    case OptionsRole: return optionsOf(field, m_draft);
    case WidthRole: return field.width;
    case FillsRowRole: return field.kind != StepFieldKind::coordinates;
    case FocusedRole: return index.row() == 0;
    // Labelled text and number fields line their captions up in a column.
    case AlignedRole: return field.kind == StepFieldKind::text || field.kind == StepFieldKind::number;
    // A coordinate after another shares its row; a new point keeps apart.
    case ContinuesRowRole:
        // With two captioned coordinates in rows 0 and 1, row 0 starts the line and row 1
        // continues it. A coordinate with neither caption nor glyph starts a new line even after
        // another one. The glyph is dereferenced when there is no caption, so it must point at a
        // string, if only an empty one.
        return field.kind == StepFieldKind::coordinates && index.row() > 0
            && fields[std::size_t(index.row()) - 1].kind == StepFieldKind::coordinates && (field.caption || *field.glyph);
    }
    return {};
}

QHash<int, QByteArray> StepFormFields::roleNames() const
{
    return {{NameRole, "name"},       {KindRole, "kind"},       {LabelRole, "label"},      {CaptionRole, "caption"},
            {GlyphRole, "glyph"},     {HintRole, "hint"},       {SuffixRole, "suffix"},    {ValueRole, "value"},
            {LimitRole, "limit"},     {PickRole, "pick"},       {ErrorRole, "error"},      {ShownRole, "shown"},
            {CounterRole, "counter"}, {OptionsRole, "options"}, {WidthRole, "fieldWidth"}, {FillsRowRole, "fillsRow"},
            {FocusedRole, "focused"}, {AlignedRole, "aligned"},
            {ContinuesRowRole, "continuesRow"}};
}

QVariant StepFormFields::fieldData(const QString &name, Role role) const
{
    const StepFieldSpec *field = fieldNamed(name);
    return field ? data(indexOf(*field), role) : QVariant();
}

QString StepFormFields::fieldText(const QString &name) const
{
    // A field of the current form goes through data(), so an unset choice still gives its first
    // option. For other fields the loop below finds just the text kept in m_texts.
    if (const StepFieldSpec *field = fieldNamed(name))
        return data(indexOf(*field), ValueRole).toString();
    for (const StepFieldSpec *field : allStepFields()) {
        if (name == QLatin1StringView(field->name))
            return m_texts.value(field->id);
    }
    return {};
}

StepPickTarget StepFormFields::pickTarget(const QString &name) const
{
    const StepFieldSpec *field = fieldNamed(name);
    return field ? fieldPickTarget(*field, m_draft) : StepPickTarget::none;
}

bool StepFormFields::formPicks() const
{
    const auto fields = stepForm(m_form).fields;
    return std::any_of(fields.begin(), fields.end(), [this](const StepFieldSpec &field) {
        // The same test as AlignedRole, so the two have to change together. A coordinate that
        // takes a pick does not count here.
        const bool lined = field.kind == StepFieldKind::text || field.kind == StepFieldKind::number;
        return lined && fieldPickTarget(field, m_draft) != StepPickTarget::none;
    });
}

const StepFieldSpec *StepFormFields::fieldNamed(const QString &name) const
{
    return formField(stepForm(m_form), QStringView(name));
}

QModelIndex StepFormFields::indexOf(const StepFieldSpec &field) const
{
    // The row is the field's distance from the start of the form's field array. The reference must
    // therefore point into the current form's own array, as fieldNamed() returns it; a copy or
    // another form's field would give a meaningless row.
    return index(int(&field - stepForm(m_form).fields.data()));
}

void StepFormFields::showForm(StepFormId form)
{
    // rowCount() and data() both depend on m_form, so it may change only between the begin and end
    // of the reset.
    beginResetModel();
    m_form = form;
    for (const StepFieldSpec &field : stepForm(m_form).fields) {
        // Fields marked keepsText hold on to what was typed, where the draft's number could only
        // give back a reformatted text.
        if (field.keepsText || field.kind == StepFieldKind::choice)
            continue;
        m_texts.insert(field.id, holdsNumber(field) ? numberFieldText(m_draft.number(field.id))
                                                    : m_draft.text(field.id).value_or(QString()));
    }
    endResetModel();
}

void StepFormFields::fieldsChanged()
{
    // An empty form would make the last index row -1. Naming no roles tells the views that all of
    // them may have changed.
    if (rowCount() > 0)
        Q_EMIT dataChanged(index(0), index(rowCount() - 1));
}

void StepFormFields::setText(const StepFieldSpec &field, const QString &text)
{
    // Stored before the signal, as views may read it back at once. The draft's value is not
    // touched here. The field must belong to the current form, since indexOf() works out its row.
    m_texts.insert(field.id, text);
    const QModelIndex row = indexOf(field);
    Q_EMIT dataChanged(row, row, {ValueRole, CounterRole, ErrorRole});
}

void StepFormFields::takeCarried(const TapLocationMemory &carried)
{
    // Goes through the fields of all forms, so a field that is not shown yet is filled too. No
    // signal is sent, so rows already on show need fieldsChanged() afterwards.
    for (const StepFieldSpec *field : allStepFields()) {
        if (!field->carriesOver)
            continue;
        const TapLocationMemory::Entry entry = carried.entry(*field);
        m_texts.insert(field->id, entry.text);
        m_draft.set(field->id, entry.number);
    }
}

void StepFormFields::clearValues()
{
    for (const StepFieldSpec *field : allStepFields()) {
        if (field->carriesOver)
            continue;
        // With its value gone from the draft, a choice falls back to its first option.
        m_draft.values.erase(field->id);
        m_texts.remove(field->id);
        m_errors.remove(field->id);
    }
    fieldsChanged();
}

} // namespace tevra
