/*
 * Keeps the open sheets as a flat list model in opening order. push() appends and take() removes a
 * sheet from wherever it is; both wrap the change in the begin and end calls that keep views in
 * step, so m_entries must not be changed without them. data() turns an entry into the values QML
 * reads under the names from roleNames().
 */
#include "ui/shell/SheetStack.h"

#include <utility>

namespace tevra {

namespace {

QString presentationName(SheetPresentation presentation)
{
    switch (presentation) {
    case SheetPresentation::bottomSheet:
        return QStringLiteral("bottomSheet");
    case SheetPresentation::fullHeightBottomSheet:
        return QStringLiteral("fullHeightBottomSheet");
    case SheetPresentation::dialog:
        return QStringLiteral("dialog");
    }
    return {};
}

} // namespace

int SheetStack::rowCount(const QModelIndex &parent) const
{
    // Rows have no children, so a valid parent reports none.
    return parent.isValid() ? 0 : int(m_entries.size());
}

QVariant SheetStack::data(const QModelIndex &index, int role) const
{
    // Rejects rows out of range and indexes with a parent, which makes the subscript below valid.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Entry &entry = m_entries[index.row()];
    switch (role) {
    case SheetIdRole:
        return entry.sheetId;
    case ComponentUrlRole:
        // A component "BottomNotificationSheet" becomes
        // "qrc:/TevraTests/BottomNotificationSheet.qml".
        return QStringLiteral("qrc:/TevraTests/%1.qml").arg(entry.content.component);
    case PropertiesRole:
        return entry.content.properties;
    case DismissibleRole:
        return entry.dismissible;
    case PresentationRole:
        return presentationName(entry.presentation);
    case WidthFactorRole:
        return entry.widthFactor;
    default:
        return {};
    }
}

QHash<int, QByteArray> SheetStack::roleNames() const
{
    return {
        {SheetIdRole, "sheetId"},
        {ComponentUrlRole, "componentUrl"},
        {PropertiesRole, "contentProperties"},
        {DismissibleRole, "dismissible"},
        {PresentationRole, "presentation"},
        {WidthFactorRole, "widthFactor"},
    };
}

// The pointer leads into m_entries, so do not keep it across a push() or take().
const SheetStack::Entry *SheetStack::find(int sheetId) const
{
    for (const Entry &entry : m_entries)
        if (entry.sheetId == sheetId)
            return &entry;
    return nullptr;
}

void SheetStack::push(Entry entry)
{
    // The size before appending is the new row's index: with two sheets open, the third goes to
    // row 2.
    const int row = int(m_entries.size());
    beginInsertRows({}, row, row);
    m_entries.append(std::move(entry));
    endInsertRows();
}

std::optional<SheetStack::Entry> SheetStack::take(int sheetId)
{
    for (qsizetype row = 0; row < m_entries.size(); ++row) {
        if (m_entries[row].sheetId != sheetId)
            continue;
        beginRemoveRows({}, int(row), int(row));
        Entry entry = m_entries.takeAt(row);
        endRemoveRows();
        return entry;
    }
    return std::nullopt;
}

} // namespace tevra
