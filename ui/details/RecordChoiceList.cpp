/*
 * Serves a flat list of names with one chosen row, resetting the model only when the names change.
 */
#include "ui/details/RecordChoiceList.h"

namespace tevra {

void RecordChoiceList::setChoices(const QStringList &names, int chosen)
{
    if (names == m_names) {
        setChosen(chosen);
        return;
    }
    beginResetModel();
    m_names = names;
    m_chosen = chosen;
    endResetModel();
}

void RecordChoiceList::setChosen(int chosen)
{
    if (chosen == m_chosen)
        return;
    const int before = m_chosen;
    m_chosen = chosen;
    // Both rows need repainting: moving from 0 to 2 clears one mark and sets the other. A value
    // outside the list, such as -1 for none, has no row to announce.
    for (const int row : {before, chosen}) {
        if (row >= 0 && row < count())
            Q_EMIT dataChanged(index(row), index(row), {ChosenRole});
    }
}

int RecordChoiceList::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a row, and rows have no children here.
    return parent.isValid() ? 0 : count();
}

QVariant RecordChoiceList::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    switch (role) {
    case NameRole:
        return m_names[index.row()];
    case ChosenRole:
        return index.row() == m_chosen;
    default:
        return {};
    }
}

QHash<int, QByteArray> RecordChoiceList::roleNames() const
{
    return {{NameRole, "name"}, {ChosenRole, "chosen"}};
}

} // namespace tevra
