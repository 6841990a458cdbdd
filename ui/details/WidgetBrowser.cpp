/*
 * Shows a fetched widget tree as a flat list model that can be folded and searched, and sends
 * actions on a row back to the app. WidgetTreeRows holds the tree and a list of visible node
 * indexes, which rebuild() works out anew after a change of tree, search or folding. WidgetBrowser
 * wraps such changes in a model reset and starts its inspector calls as detached coroutines.
 * m_generation ties those calls to the tree they began with: one that resumes after a newer load,
 * or after the browser is gone, drops its result.
 */
#include "ui/details/WidgetBrowser.h"

#include <QPointer>

#include "connection/ConnectionErrors.h"
#include "core/Async.h"
#include "logging/LogStore.h"

namespace tevra {

namespace {

constexpr char kTreeChanged[] = "The app's widget tree changed; it has been loaded again.";

bool matches(const InspectorNode &node, const QString &search)
{
    return node.key.shown.contains(search, Qt::CaseInsensitive) || node.runtimeType.contains(search, Qt::CaseInsensitive) ||
           node.textPreview.contains(search, Qt::CaseInsensitive);
}

// Only a text key that is not empty counts. Other kinds still show in the key column, but they
// neither open the tree down to them nor get read out in the summary.
bool hasUsableKey(const InspectorNode &node)
{
    return node.key.kind == WidgetKey::Kind::text && !node.key.value.isEmpty();
}

} // namespace

// Takes over a new tree and drops the folding of the old one, but keeps the search, so a reload
// during a search lists the matches in the new tree.
void WidgetTreeRows::reset(InspectorTree tree)
{
    m_tree = std::move(tree);
    const std::size_t count = m_tree.nodes.size();
    // A node opens when a widget below it has a usable key. Children come
    // after their parent in preorder, so one backward pass settles it.
    std::vector<bool> keyBelowOrAt(count, false);
    m_expanded.assign(count, false);
    for (std::size_t index = count; index-- > 0;) {
        const InspectorNode &node = m_tree.nodes[index];
        for (const int child : node.children) {
            if (keyBelowOrAt[std::size_t(child)])
                m_expanded[index] = true;
        }
        // A node's own key opens its ancestors, not the node itself. In a chain 0, 1, 2 with a key
        // on 2 alone, node 2 stays closed while 1 and 0 open.
        keyBelowOrAt[index] = m_expanded[index] || hasUsableKey(node);
    }
    // The root opens even when no widget has a usable key; otherwise the view would start as a
    // single row.
    if (count > 0)
        m_expanded[0] = true;
    rebuild();
}

void WidgetTreeRows::setSearch(const QString &text)
{
    m_search = text.trimmed();
    rebuild();
}

void WidgetTreeRows::toggle(int row)
{
    // Search results are flat, so folding is ignored there. The range check has to come before
    // m_rows is indexed.
    if (!m_search.isEmpty() || row < 0 || row >= rowCount())
        return;
    const std::size_t index = std::size_t(m_rows[std::size_t(row)]);
    if (m_tree.nodes[index].children.empty())
        return;
    m_expanded[index] = !m_expanded[index];
    rebuild();
}

// The row must be in range; it is not checked here. During a search the answer is false whatever
// the stored folding, which comes back once the search is cleared.
bool WidgetTreeRows::isExpanded(int row) const
{
    return m_search.isEmpty() && m_expanded[std::size_t(m_rows[std::size_t(row)])];
}

void WidgetTreeRows::rebuild()
{
    m_rows.clear();
    m_hidden = 0;
    if (m_tree.nodes.empty())
        return;
    // Counting goes on past the bound so that the panel can tell how much is missing: 2500 matches
    // give 2000 rows and a hidden count of 500.
    const auto add = [this](int index) {
        if (int(m_rows.size()) < kMaxRows)
            m_rows.push_back(index);
        else
            ++m_hidden;
    };
    if (!m_search.isEmpty()) {
        for (std::size_t index = 0; index < m_tree.nodes.size(); ++index) {
            if (matches(m_tree.nodes[index], m_search))
                add(int(index));
        }
        return;
    }
    // Walks the open nodes from the root, node 0, with a stack of its own, so a deep tree does not
    // deepen the call stack. Nodes below a closed one are not visited and do not count as hidden.
    std::vector<int> pending{0};
    while (!pending.empty()) {
        const int index = pending.back();
        pending.pop_back();
        add(index);
        if (!m_expanded[std::size_t(index)])
            continue;
        const std::vector<int> &children = m_tree.nodes[std::size_t(index)].children;
        // Pushed last child first, because the stack hands back the latest entry: children 1 and 4
        // go in as 4, 1 and come out as 1, 4, which keeps the tree's order.
        for (auto child = children.rbegin(); child != children.rend(); ++child)
            pending.push_back(*child);
    }
}

WidgetBrowser::WidgetBrowser(Parts parts, PickField field, QString fieldLabel, UseCallback onUse, QObject *parent)
    : QAbstractListModel(parent), m_parts(parts), m_field(field), m_fieldLabel(std::move(fieldLabel)), m_onUse(std::move(onUse))
{
}

WidgetBrowser::~WidgetBrowser()
{
    // A QPointer to this object is cleared only in the QObject destructor, which runs after this
    // body. Raising the generation first makes a coroutine that resumes in between give up as
    // well.
    ++m_generation;
    startDetached(m_parts.inspector.releaseTree());
}

int WidgetBrowser::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows.rowCount();
}

QVariant WidgetBrowser::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.rowCount())
        return {};
    const InspectorNode &node = m_rows.nodeAt(index.row());
    switch (role) {
    case TypeRole:
        return node.runtimeType;
    // A text key gives its bare value, the form that goes into a field; other kinds give their
    // display form.
    case KeyRole:
        return node.key.kind == WidgetKey::Kind::text ? node.key.value : node.key.shown;
    case KeyUsableRole:
        return hasUsableKey(node);
    case TextRole:
        return node.textPreview;
    case DepthRole:
        return m_rows.search().isEmpty() ? node.depth : 0;
    case HasChildrenRole:
        // Search results are flat: nothing opens there.
        return m_rows.search().isEmpty() && !node.children.empty();
    case ExpandedRole:
        return m_rows.isExpanded(index.row());
    case SummaryRole:
    case Qt::DisplayRole: {
        // What a screen reader says of the row.
        QString summary = node.runtimeType;
        if (hasUsableKey(node))
            summary += QStringLiteral(", key %1").arg(node.key.value);
        if (!node.textPreview.isEmpty())
            summary += QStringLiteral(", \"%1\"").arg(node.textPreview);
        return summary;
    }
    default:
        return {};
    }
}

QHash<int, QByteArray> WidgetBrowser::roleNames() const
{
    return {
        {TypeRole, "type"},         {KeyRole, "key"},           {KeyUsableRole, "keyUsable"},  {TextRole, "text"},
        {DepthRole, "depth"},       {HasChildrenRole, "hasChildren"}, {ExpandedRole, "expanded"}, {SummaryRole, "summary"},
    };
}

// Runs a change of m_rows between the two reset calls, as views require. Row numbers mean
// something else afterwards, so the selection is dropped. statusChanged is sent because
// hiddenCount, which the change may alter, reports through it.
void WidgetBrowser::showRows(const std::function<void()> &change)
{
    beginResetModel();
    change();
    endResetModel();
    if (m_selectedRow != -1) {
        m_selectedRow = -1;
        Q_EMIT selectedRowChanged();
    }
    Q_EMIT statusChanged();
}

void WidgetBrowser::setSearch(const QString &text)
{
    // Compared in trimmed form, as m_rows stores it: typing a space after "ab" neither resets the
    // list nor loses the selection.
    if (text.trimmed() == m_rows.search())
        return;
    showRows([&] { m_rows.setSearch(text); });
    Q_EMIT searchChanged();
}

void WidgetBrowser::setStatus(bool loading, QString message)
{
    if (loading == m_loading && message == m_message)
        return;
    m_loading = loading;
    m_message = std::move(message);
    Q_EMIT statusChanged();
}

void WidgetBrowser::reportError(const QString &text)
{
    m_parts.logs.logMessage(QStringLiteral("Browsing widgets failed: %1").arg(text), LogLevel::error);
    setStatus(false, text);
}

void WidgetBrowser::refresh()
{
    // The generation goes up before the load starts, so an earlier load still under way finds
    // itself outdated and the latest refresh wins.
    startDetached(load(++m_generation, QString()));
}

// Expects the generation the caller has just raised. An outdated load leaves without touching the
// rows or status and without loaded(); a current one sends loaded() on failure too. The text in
// afterwards is shown only when the tree arrived.
QCoro::Task<> WidgetBrowser::load(quint64 generation, QString afterwards)
{
    QPointer<WidgetBrowser> self = this;
    setStatus(true, QString());
    try {
        InspectorTree tree = co_await m_parts.inspector.fetchTree();
        // The pointer is tested first, since reading m_generation needs a living object.
        if (!self || generation != m_generation)
            co_return;
        showRows([&] { m_rows.reset(std::move(tree)); });
        setStatus(false, afterwards);
    } catch (const AbandonedError &) {
        co_return;
    } catch (const InspectorUnavailable &error) {
        if (!self || generation != m_generation)
            co_return;
        setStatus(false, QString::fromUtf8(error.what()));
    } catch (...) {
        if (!self || generation != m_generation)
            co_return;
        reportError(currentErrorText());
    }
    if (self)
        Q_EMIT loaded();
}

void WidgetBrowser::toggle(int row)
{
    if (row < 0 || row >= m_rows.rowCount())
        return;
    showRows([&] { m_rows.toggle(row); });
}

void WidgetBrowser::select(int row)
{
    if (row < 0 || row >= m_rows.rowCount())
        return;
    m_selectedRow = row;
    Q_EMIT selectedRowChanged();
    // A widget without an id can still be selected in the list; it is just not marked in the app.
    const QString valueId = m_rows.nodeAt(row).valueId;
    if (!valueId.isEmpty())
        startDetached(onTreeIds(m_parts.inspector.highlight(valueId)));
}

QCoro::Task<> WidgetBrowser::onTreeIds(QCoro::Task<> call)
{
    QPointer<WidgetBrowser> self = this;
    const quint64 generation = m_generation;
    // C++ allows no co_await inside a catch handler, so the handler only notes that the ids
    // expired and the reload follows below.
    bool expired = false;
    try {
        co_await std::move(call);
    } catch (const AbandonedError &) {
        co_return;
    } catch (const std::exception &error) {
        expired = WidgetInspector::isExpiredId(error);
        if (self && generation == m_generation && !expired)
            reportError(currentErrorText());
    } catch (...) {
        if (self && generation == m_generation)
            reportError(currentErrorText());
    }
    // Skipped when another load has begun meanwhile, since that one already replaces the ids.
    if (expired && self && generation == m_generation)
        co_await load(++m_generation, QString::fromLatin1(kTreeChanged));
}

void WidgetBrowser::use(int row)
{
    if (row < 0 || row >= m_rows.rowCount())
        return;
    const QString valueId = m_rows.nodeAt(row).valueId;
    if (valueId.isEmpty()) {
        setStatus(false, QStringLiteral("The app gave this widget no id; pick another one."));
        return;
    }
    startDetached(onTreeIds(readUse(valueId)));
}

// Does not catch what readNode throws: use() runs it through onTreeIds(), which reports the error
// or reloads the tree.
QCoro::Task<> WidgetBrowser::readUse(QString valueId)
{
    QPointer<WidgetBrowser> self = this;
    const quint64 generation = m_generation;
    const WidgetPick pick = co_await m_parts.inspector.readNode(std::move(valueId), m_field);
    if (!self || generation != m_generation)
        co_return;
    m_parts.logs.logMessage(pickLogEntry(pick, m_field), LogLevel::info);
    if (!pick.usable()) {
        setStatus(false, QStringLiteral("%1: %2").arg(pick.tappedType, pick.reason));
        co_return;
    }
    // An empty text means the pick was taken, and so does a missing callback. Only then is used()
    // sent; with a problem text the panel stays and shows it.
    const QString problem = m_onUse ? m_onUse(pick) : QString();
    if (!problem.isEmpty()) {
        setStatus(false, problem);
        co_return;
    }
    Q_EMIT used();
}

} // namespace tevra
