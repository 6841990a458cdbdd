#pragma once

#include <QAbstractListModel>
#include <QStringList>

namespace tevra {

// The steps the recording panel offers for the widget tapped last, one row
// each: its name and whether it is the one chosen.
class RecordChoiceList : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        NameRole = Qt::UserRole + 1,
        ChosenRole,
    };

    using QAbstractListModel::QAbstractListModel;

    void setChoices(const QStringList &names, int chosen);
    void setChosen(int chosen);
    int chosen() const { return m_chosen; }
    int count() const { return int(m_names.size()); }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    QStringList m_names;
    int m_chosen = -1;
};

} // namespace tevra
