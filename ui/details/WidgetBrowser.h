#pragma once

#include <QAbstractListModel>
#include <QQmlEngine>
#include <QString>

#include <functional>
#include <vector>

#include "connection/InspectorAnswers.h"
#include "connection/WidgetInspector.h"

namespace tevra {

class LogStore;

// The rows "Browse Widgets" shows of a widget tree: without a search, the
// expanded part of the tree (at first every widget with a usable key and the
// widgets above it); with one, the widgets whose key, type or text holds
// it, flat. Never more than kMaxRows rows, however big the tree.
class WidgetTreeRows {
public:
    static constexpr int kMaxRows = 2000;

    void reset(InspectorTree tree);
    const InspectorTree &tree() const { return m_tree; }

    void setSearch(const QString &text);
    const QString &search() const { return m_search; }

    // Opens or closes a row's children (tree view only).
    void toggle(int row);

    int rowCount() const { return int(m_rows.size()); }
    const InspectorNode &nodeAt(int row) const { return m_tree.nodes[std::size_t(m_rows[std::size_t(row)])]; }
    bool isExpanded(int row) const;
    // Rows the bound left out.
    int hiddenCount() const { return m_hidden; }

private:
    void rebuild();

    InspectorTree m_tree;
    std::vector<bool> m_expanded;
    std::vector<int> m_rows;
    QString m_search;
    int m_hidden = 0;
};

// "Browse Widgets": the connected app's widget tree for one field of the
// step editor. Selecting a row marks the widget in the app; "Use" hands the
// row's pick (the nearest usable key, or the button's label) to `onUse`.
class WidgetBrowser : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made for each Browse Widgets panel as it opens")
    Q_PROPERTY(QString fieldLabel READ fieldLabel CONSTANT)
    Q_PROPERTY(QString search READ search WRITE setSearch NOTIFY searchChanged)
    Q_PROPERTY(bool loading READ isLoading NOTIFY statusChanged)
    Q_PROPERTY(QString message READ message NOTIFY statusChanged)
    Q_PROPERTY(int selectedRow READ selectedRow NOTIFY selectedRowChanged)
    Q_PROPERTY(int hiddenCount READ hiddenCount NOTIFY statusChanged)
public:
    enum Role {
        TypeRole = Qt::UserRole + 1,
        KeyRole,
        KeyUsableRole,
        TextRole,
        DepthRole,
        HasChildrenRole,
        ExpandedRole,
        SummaryRole,
    };

    struct Parts {
        WidgetInspector &inspector;
        LogStore &logs;
    };
    // Fills the field; returns why it could not.
    using UseCallback = std::function<QString(const WidgetPick &pick)>;
    WidgetBrowser(Parts parts, PickField field, QString fieldLabel, UseCallback onUse, QObject *parent = nullptr);
    ~WidgetBrowser() override;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    QString fieldLabel() const { return m_fieldLabel; }
    QString search() const { return m_rows.search(); }
    void setSearch(const QString &text);
    bool isLoading() const { return m_loading; }
    QString message() const { return m_message; }
    int selectedRow() const { return m_selectedRow; }
    int hiddenCount() const { return m_rows.hiddenCount(); }

    // Loads the tree (again).
    Q_INVOKABLE void refresh();
    Q_INVOKABLE void toggle(int row);
    // Marks the row's widget in the app.
    Q_INVOKABLE void select(int row);
    // Reads the row's pick and hands it on when it is usable.
    Q_INVOKABLE void use(int row);

    const WidgetTreeRows &rows() const { return m_rows; }

Q_SIGNALS:
    void searchChanged();
    void statusChanged();
    void selectedRowChanged();
    // The tree is shown (or could not be loaded).
    void loaded();
    // A row was used; the panel may close.
    void used();

private:
    QCoro::Task<> load(quint64 generation, QString afterwards);
    // Runs a call that names ids of the shown tree: a failure is told in
    // the panel, and ids the app no longer holds make it load the tree again.
    QCoro::Task<> onTreeIds(QCoro::Task<> call);
    QCoro::Task<> readUse(QString valueId);
    void setStatus(bool loading, QString message);
    void showRows(const std::function<void()> &change);
    void reportError(const QString &text);

    Parts m_parts;
    PickField m_field;
    QString m_fieldLabel;
    UseCallback m_onUse;
    WidgetTreeRows m_rows;
    bool m_loading = false;
    QString m_message;
    int m_selectedRow = -1;
    quint64 m_generation = 0;
};

} // namespace tevra
