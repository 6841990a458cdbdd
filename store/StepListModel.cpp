/*
 * Turns a list of test steps into a flat Qt model that QML delegates and plain item views can
 * read. A view asks for a row and a role, and data() works the answer out from the step on each
 * call, so no label or glyph is cached here. follow() brings the rows in line with a new list of
 * steps. A new role needs a case in data() and, for QML to reach it, a name in roleNames().
 */
#include "store/StepListModel.h"

#include "model/DisplayText.h"
#include "model/Enums.h"
#include "model/StepIcons.h"

namespace tevra {

int StepListModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is itself a step, and steps have no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant StepListModel::data(const QModelIndex &index, int role) const
{
    // Also turns away a row past the end or an index of another model, so the lookup below stays
    // in range.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const TestStep &step = m_rows[index.row()];
    switch (role) {
    case Qt::DisplayRole:
    case ActionLabelRole:
        return actionLabel(step.action());
    case StepIdRole:
        return step.stepId();
    case ActionRole:
        return nameOf(step.action());
    case ElementTypeLabelRole:
        return elementTypeLabel(step.elementType());
    case CriteriaLabelRole:
        return criteriaLabel(step.criteria());
    case DetailTextRole:
        return stepDetailText(step);
    case UnitTextRole:
        return stepUnitText(step.action());
    case DetailChipsRole:
        return stepDetailChips(step);
    case EnabledRole:
        return step.enabled();
    case StatusRole:
        return nameOf(step.status());
    case ElementTypeRole:
        return nameOf(step.elementType());
    case CriteriaRole:
        return nameOf(step.criteria());
    case ShowsDetailRole:
        // The subject test must come first, as the next one dereferences it. A subject whose text
        // comes out empty gives false too.
        return step.subject() && subjectHasValue(*step.subject()) && !stepDetailText(step).isEmpty();
    case ActionGlyphRole:
        return actionGlyph(step.action());
    case ElementTypeGlyphRole:
        return elementTypeGlyph(step.elementType());
    case CriteriaGlyphRole:
        return criteriaGlyph(step.criteria());
    case StatusGlyphRole:
        return stepStatusGlyph(step.status());
    case StatusLabelRole:
        return stepStatusLabel(step.status());
    default:
        return {};
    }
}

QHash<int, QByteArray> StepListModel::roleNames() const
{
    return {
        {Qt::DisplayRole, "display"},
        {StepIdRole, "stepId"},
        {ActionRole, "action"},
        {ActionLabelRole, "actionLabel"},
        {ElementTypeLabelRole, "elementTypeLabel"},
        {CriteriaLabelRole, "criteriaLabel"},
        {DetailTextRole, "detailText"},
        {UnitTextRole, "unitText"},
        {DetailChipsRole, "detailChips"},
        // Not "enabled", which a delegate would shadow its own with.
        {EnabledRole, "stepEnabled"},
        {StatusRole, "status"},
        {ElementTypeRole, "elementType"},
        {CriteriaRole, "criteria"},
        {ShowsDetailRole, "showsDetail"},
        {ActionGlyphRole, "actionGlyph"},
        {ElementTypeGlyphRole, "elementTypeGlyph"},
        {CriteriaGlyphRole, "criteriaGlyph"},
        {StatusGlyphRole, "statusGlyph"},
        {StatusLabelRole, "statusLabel"},
    };
}

void StepListModel::follow(const QList<TestStep> &steps)
{
    // The key is the id alone, so a changed status leaves a step's identity as it was.
    syncTo(m_rows, steps, [](const TestStep &step) { return step.stepId(); });
}

} // namespace tevra
