#pragma once

#include <QAbstractListModel>
#include <QList>

#include <algorithm>

namespace tevra {

// A list model that follows a list value the store replaces as a whole. Each
// new value is compared with the rows shown, and the views hear only what
// changed: an append is one inserted row, a drag one moved row, a status one
// changed row. Keys may repeat (an old document can hold steps without ids);
// the rows end equal to the new value whatever the keys say.
class SyncedListModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

protected:
    template <typename T, typename KeyOf>
    void syncTo(QList<T> &rows, const QList<T> &next, KeyOf keyOf);

private:
    template <typename T, typename KeyOf>
    static bool sameKeys(const QList<T> &a, qsizetype aFrom, const QList<T> &b, qsizetype bFrom, qsizetype count,
                         KeyOf keyOf)
    {
        for (qsizetype i = 0; i < count; ++i) {
            if (keyOf(a[aFrom + i]) != keyOf(b[bFrom + i]))
                return false;
        }
        return true;
    }
};

template <typename T, typename KeyOf>
void SyncedListModel::syncTo(QList<T> &rows, const QList<T> &next, KeyOf keyOf)
{
    const qsizetype oldSize = rows.size();
    const qsizetype newSize = next.size();
    qsizetype prefix = 0;
    while (prefix < oldSize && prefix < newSize && keyOf(rows[prefix]) == keyOf(next[prefix]))
        ++prefix;
    qsizetype suffix = 0;
    while (suffix < oldSize - prefix && suffix < newSize - prefix
           && keyOf(rows[oldSize - 1 - suffix]) == keyOf(next[newSize - 1 - suffix]))
        ++suffix;
    const qsizetype oldMiddle = oldSize - prefix - suffix;
    const qsizetype newMiddle = newSize - prefix - suffix;

    if (oldMiddle == newMiddle && oldMiddle >= 2
        && sameKeys(rows, prefix + 1, next, prefix, oldMiddle - 1, keyOf)
        && keyOf(rows[prefix]) == keyOf(next[prefix + newMiddle - 1])) {
        // One row moved down.
        const qsizetype last = prefix + oldMiddle - 1;
        beginMoveRows({}, int(prefix), int(prefix), {}, int(last + 1));
        rows.move(prefix, last);
        endMoveRows();
    } else if (oldMiddle == newMiddle && oldMiddle >= 2
               && sameKeys(rows, prefix, next, prefix + 1, oldMiddle - 1, keyOf)
               && keyOf(rows[prefix + oldMiddle - 1]) == keyOf(next[prefix])) {
        // One row moved up.
        const qsizetype last = prefix + oldMiddle - 1;
        beginMoveRows({}, int(last), int(last), {}, int(prefix));
        rows.move(last, prefix);
        endMoveRows();
    } else {
        if (oldMiddle > 0) {
            beginRemoveRows({}, int(prefix), int(prefix + oldMiddle - 1));
            rows.remove(prefix, oldMiddle);
            endRemoveRows();
        }
        if (newMiddle > 0) {
            beginInsertRows({}, int(prefix), int(prefix + newMiddle - 1));
            for (qsizetype i = 0; i < newMiddle; ++i)
                rows.insert(prefix + i, next[prefix + i]);
            endInsertRows();
        }
    }

    // The keys line up now; whatever else differs is a changed row.
    for (qsizetype i = 0; i < newSize; ++i) {
        if (!(rows[i] == next[i])) {
            rows[i] = next[i];
            const QModelIndex changed = index(int(i));
            Q_EMIT dataChanged(changed, changed);
        }
    }
}

} // namespace tevra
