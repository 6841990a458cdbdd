/*
 * Drives the Flutter widget inspector in the connected app: select mode, reading what the user
 * tapped, and fetching trees, sizes and screenshots. Each inspector extension is reached through
 * call(), and a pick goes from the selected node to its parent chain to pickFromChain(). The ids
 * the app hands out belong to object groups, one for picks, one for the tree and one for counting,
 * and live until their group is disposed. Coroutines that use members after a wait first check a
 * QPointer to this object. highlight() and onStreamEvent() share a counter that tells the client's
 * own selections from the user's.
 */
#include "connection/WidgetInspector.h"

#include <QPointer>

#include <deque>
#include <utility>

#include "connection/JsonRpcClient.h"
#include "connection/VmServiceSession.h"
#include "core/Async.h"
#include "model/NumberText.h"

namespace tevra {

using nlohmann::ordered_json;

namespace {

constexpr char kExtensionPrefix[] = "ext.flutter.inspector.";
// JSON-RPC's code for an unknown method. call() turns it into InspectorUnavailable, on which
// summaryTree() tries an older extension.
constexpr int kMethodNotFound = -32601;
// How far below a button its label's Text is looked for, and how many calls
// that may take: a button's summary subtree is small.
constexpr int kLabelSearchDepth = 4;
constexpr int kLabelSearchCalls = 40;

QString extensionName(const char *name)
{
    return QString::fromLatin1(kExtensionPrefix) + QString::fromLatin1(name);
}

bool isTextWidget(const InspectorNode &node)
{
    return elementTypeForWidget(node.runtimeType) == TevraTestElementType::text;
}

} // namespace

QString tappedDescription(const WidgetPick &pick)
{
    if (pick.tappedText.isEmpty())
        return pick.tappedType;
    // The two-argument arg() fills both places in one pass, so a "%1" inside the tapped text is
    // left as it is.
    return QStringLiteral("%1 \"%2\"").arg(pick.tappedType, pick.tappedText);
}

QString pickLogEntry(const WidgetPick &pick, PickField field)
{
    if (pick.usable()) {
        return field == PickField::key ? QStringLiteral("Picked widget key: %1 (%2)").arg(pick.key, pick.keyedType)
                                       : QStringLiteral("Picked button label: %1 (%2)").arg(pick.label, pick.keyedType);
    }
    const QString what = field == PickField::key ? QStringLiteral("key") : QStringLiteral("button label");
    const QString tapped = tappedDescription(pick);
    // With neither type nor text known, the reason follows the colon directly. Otherwise a tapped
    // Text showing Save gives: no usable key: Text "Save". And then the reason.
    return tapped.isEmpty() ? QStringLiteral("Picked widget has no usable %1: %2").arg(what, pick.reason)
                            : QStringLiteral("Picked widget has no usable %1: %2. %3").arg(what, tapped, pick.reason);
}

InspectorUnavailable::InspectorUnavailable() : std::runtime_error("Widget picking needs your app in debug mode") {}

WidgetInspector::WidgetInspector(VmServiceSession &session) : m_session(session)
{
    connect(&m_session, &VmServiceSession::streamEvent, this, &WidgetInspector::onStreamEvent);
    // Both members describe one connection. A new one has not subscribed to Debug yet, and a count
    // left from the old one would swallow a real tap of the user.
    connect(&m_session, &VmServiceSession::connectionClosed, this, [this] {
        m_ownInspects = 0;
        m_debugListened = false;
    });
}

// Goes by the app's message alone, whatever the exception's type. An id stops existing once its
// object group is disposed.
bool WidgetInspector::isExpiredId(const std::exception &error)
{
    return QString::fromUtf8(error.what()).contains(QLatin1StringView("Id does not exist"));
}

QCoro::Task<ordered_json> WidgetInspector::call(QString name, ordered_json params)
{
    // `show` answers its state as the reply itself ({"enabled": "true"}),
    // like every on/off extension; the others wrap theirs in `result`.
    const bool whole = name == extensionName("show");
    ordered_json reply;
    try {
        // `name` is moved away here, which is why the comparison with "show" comes first.
        reply = co_await m_session.callOnUiIsolate(std::move(name), std::move(params));
    } catch (const RpcError &error) {
        // The app does not have this extension, as in a build that is not a debug build. Other
        // errors keep their type for the caller.
        if (error.code() == kMethodNotFound)
            throw InspectorUnavailable();
        throw;
    }
    if (whole)
        co_return reply;
    // Moved, not copied: copying a deep tree would recurse as deep.
    (void)extensionResult(reply);
    co_return std::move(reply["result"]);
}

QCoro::Task<bool> WidgetInspector::isAvailable()
{
    const QStringList extensions = co_await m_session.uiIsolateExtensions();
    // Both are needed for a pick: `show` to enter select mode, getParentChain to turn the selected
    // widget into a key or label.
    co_return extensions.contains(extensionName("show")) && extensions.contains(extensionName("getParentChain"));
}

QCoro::Task<> WidgetInspector::beginSelectMode()
{
    QPointer<WidgetInspector> self = this;
    // Both streams are subscribed before `show` is sent, so that neither its state change nor a
    // quick first tap is missed.
    co_await m_session.listenToStream(QStringLiteral("Debug"));
    // Set only once the subscription has succeeded, since highlight() relies on it to expect an
    // Inspect event.
    if (self)
        m_debugListened = true;
    co_await m_session.listenToStream(QStringLiteral("Extension"));
    if (!self)
        co_return;
    ordered_json params = ordered_json::object();
    // Service extension parameters travel as text, so this is the string "true" and not a JSON
    // boolean.
    params["enabled"] = "true";
    co_await call(extensionName("show"), std::move(params));
}

// Leaves select mode first, then releases the ids of the picks. Both steps swallow their errors,
// so an app that has gone away does not make ending fail.
QCoro::Task<> WidgetInspector::endSelectMode()
{
    QPointer<WidgetInspector> self = this;
    co_await leaveSelectMode();
    if (!self)
        co_return;
    co_await disposeGroup(QString::fromLatin1(kPickGroup));
}

QCoro::Task<> WidgetInspector::leaveSelectMode()
{
    if (!m_session.isConnected())
        co_return;
    try {
        ordered_json params = ordered_json::object();
        params["enabled"] = "false";
        co_await call(extensionName("show"), std::move(params));
    } catch (...) {
        // Nothing to do about an app that cannot leave select mode.
    }
}

QCoro::Task<std::optional<InspectorNode>> WidgetInspector::selectedNode(QString group)
{
    // The summary widget, one that the app's own code created, is preferred. The plain selection
    // is asked for only when that answer is null, and nullopt means that both were.
    for (const char *name : {"getSelectedSummaryWidget", "getSelectedWidget"}) {
        ordered_json params = ordered_json::object();
        params["objectGroup"] = group.toStdString();
        const ordered_json result = co_await call(extensionName(name), std::move(params));
        if (!result.is_null())
            co_return readInspectorNode(result);
    }
    co_return std::nullopt;
}

QCoro::Task<WidgetPick> WidgetInspector::readSelection(PickField field)
{
    const QString group = QString::fromLatin1(kPickGroup);
    std::optional<InspectorNode> node = co_await selectedNode(group);
    if (!node) {
        // Nothing selected is an ordinary outcome: the caller gets a pick that holds only the
        // reason.
        WidgetPick pick;
        pick.reason = QStringLiteral("The app reported no selected widget.");
        co_return pick;
    }
    co_return co_await pickFor(std::move(*node), field, group);
}

QCoro::Task<WidgetPick> WidgetInspector::readNode(QString valueId, PickField field)
{
    // A node with nothing but its id is enough, because parentChain() reads no other member. The
    // ids this lookup creates join the tree's group and go when releaseTree() runs.
    InspectorNode node;
    node.valueId = std::move(valueId);
    co_return co_await pickFor(std::move(node), field, QString::fromLatin1(kTreeGroup));
}

// The chain runs from the root down to `node` and is never returned empty. pickFromChain() depends
// on that when it takes chain.back() as the tapped widget.
QCoro::Task<std::vector<InspectorNode>> WidgetInspector::parentChain(const InspectorNode &node, QString group)
{
    if (node.valueId.isEmpty())
        throw InspectorFormatError("The app's widget inspector answered with a selected widget without an id");
    ordered_json params = ordered_json::object();
    params["arg"] = node.valueId.toStdString();
    params["objectGroup"] = group.toStdString();
    std::vector<InspectorNode> chain = readParentChain(co_await call(extensionName("getParentChain"), std::move(params)));
    if (chain.empty())
        throw InspectorFormatError("The app's widget inspector answered with an empty parent chain");
    co_return chain;
}

QCoro::Task<ordered_json> WidgetInspector::properties(const InspectorNode &node, QString group)
{
    ordered_json params = ordered_json::object();
    params["arg"] = node.valueId.toStdString();
    params["objectGroup"] = group.toStdString();
    co_return co_await call(extensionName("getProperties"), std::move(params));
}

QCoro::Task<WidgetPick> WidgetInspector::pickFor(InspectorNode node, PickField field, QString group)
{
    // pickFromChain() takes the chain by reference, so the chain has to stay in this frame until
    // that coroutine has finished.
    const std::vector<InspectorNode> chain = co_await parentChain(node, group);
    co_return co_await pickFromChain(chain, field, group);
}

// Gathers what can be told about one tap: a key, or else a button label, then the shown text, the
// enclosing keyed list and how many widgets share the key. nullopt means that no widget is
// selected. The chain is fetched once and used for all of these.
QCoro::Task<std::optional<TappedWidget>> WidgetInspector::readTapped()
{
    QPointer<WidgetInspector> self = this;
    const QString group = QString::fromLatin1(kPickGroup);
    TappedWidget tapped;
    std::optional<InspectorNode> node = co_await selectedNode(group);
    if (!node)
        co_return std::nullopt;
    const std::vector<InspectorNode> chain = co_await parentChain(*node, group);
    if (!self)
        throw AbandonedError("The widget inspector went away");
    tapped.pick = co_await pickFromChain(chain, PickField::key, group);
    if (!self)
        throw AbandonedError("The widget inspector went away");
    if (!tapped.pick.usable()) {
        // A button the app gave no usable key may still be named by its label.
        const WidgetPick byLabel = co_await pickFromChain(chain, PickField::label, group);
        if (byLabel.usable()) {
            tapped.label = byLabel.label;
            // Only the types are taken from the label pick. The key pick's own reason stays, so
            // the caller can still tell why there is no key.
            tapped.pick.keyedType = byLabel.keyedType;
            tapped.pick.elementType = byLabel.elementType;
        }
        co_return tapped;
    }
    const int keyed = keyedIndex(chain, tapped.pick.key);
    if (keyed >= 0) {
        const InspectorNode &keyedNode = chain[std::size_t(keyed)];
        // The keyed widget may be above the tapped one. Its own text is read if it is a Text or a
        // text field with an id; otherwise the tapped widget's text is used, so a tap on the Text
        // "Save" inside a keyed button gives "Save".
        if (isTextWidget(keyedNode)) {
            tapped.text = co_await textOf(keyedNode, group);
        } else if (tapped.pick.elementType == TevraTestElementType::textField && !keyedNode.valueId.isEmpty()) {
            tapped.text = readEditableText(co_await properties(keyedNode, group));
        } else if (!tapped.pick.tappedText.isEmpty()) {
            tapped.text = tapped.pick.tappedText;
        }
        if (!self)
            throw AbandonedError("The widget inspector went away");
        if (const int list = enclosingKeyedList(chain, keyed); list >= 0) {
            const InspectorNode &listNode = chain[std::size_t(list)];
            tapped.listKey = listNode.key.value;
            // A node may come without a runtimeType; its description then stands in for the
            // widget's name.
            tapped.listType = elementTypeForWidget(listNode.runtimeType.isEmpty() ? listNode.description : listNode.runtimeType);
        }
    }
    // The whole tree's ids go into a group of their own, released at once
    // and without waiting: kept in the pick group, thousands of them would
    // make every later release of that group (each step recorded and run)
    // slow in the app.
    const QString countGroup = QString::fromLatin1(kCountGroup);
    const InspectorTree tree = co_await summaryTree(countGroup);
    if (self)
        startDetached(disposeGroup(countGroup));
    // The picked widget is itself one holder of the key, so the count is at least 1 even if the
    // summary tree leaves that widget out and countKey() finds 0.
    tapped.sameKeyCount = std::max(1, countKey(tree, tapped.pick.key));
    co_return tapped;
}

// Needs a chain that is not empty and that outlives the coroutine. A key is found in the chain
// alone, with a call to the app only for the text of a tapped Text; a label takes two steps, first
// the button in the chain and then the text in it.
QCoro::Task<WidgetPick> WidgetInspector::pickFromChain(const std::vector<InspectorNode> &chain, PickField field, QString group)
{
    if (field == PickField::key) {
        WidgetPick pick = pickKeyFromChain(chain);
        if (pick.tappedText.isEmpty() && isTextWidget(chain.back()))
            pick.tappedText = co_await textOf(chain.back(), group);
        co_return pick;
    }

    int buttonIndex = -1;
    WidgetPick pick = pickButtonFromChain(chain, &buttonIndex);
    if (!pick.usable()) {
        if (pick.tappedText.isEmpty() && isTextWidget(chain.back()))
            pick.tappedText = co_await textOf(chain.back(), group);
        co_return pick;
    }
    std::optional<InspectorNode> text;
    // A tapped Text below the button is the label. In a chain of five with the button at index 2,
    // 4 > 2 holds and the last entry is taken. After a tap on an icon or on the button's edge, the
    // button's subtree is searched instead.
    if (isTextWidget(chain.back()) && int(chain.size()) - 1 > buttonIndex)
        text = chain.back();
    else
        text = co_await textBelow(chain[std::size_t(buttonIndex)], group);
    if (text)
        pick.label = co_await textOf(*text, group);
    // Reached both when no Text was found and when the Text is empty. The button's type is kept so
    // that the reason can name it.
    if (pick.label.isEmpty()) {
        pick.reason = QStringLiteral("The %1 around it shows no text.").arg(pick.keyedType);
        co_return pick;
    }
    // The label was read from this same Text, so no second call is needed.
    if (pick.tappedText.isEmpty() && isTextWidget(chain.back()))
        pick.tappedText = pick.label;
    co_return pick;
}

// The text in the node's properties wins over the preview. The preview is used when the node has
// no id to ask with or its properties hold no text.
QCoro::Task<QString> WidgetInspector::textOf(const InspectorNode &node, QString group)
{
    const QString preview = node.textPreview;
    if (node.valueId.isEmpty())
        co_return preview;
    ordered_json params = ordered_json::object();
    params["arg"] = node.valueId.toStdString();
    params["objectGroup"] = group.toStdString();
    const std::optional<QString> data = readTextData(co_await call(extensionName("getProperties"), std::move(params)));
    co_return data.value_or(preview);
}

QCoro::Task<std::optional<InspectorNode>> WidgetInspector::textBelow(InspectorNode button, QString group)
{
    // Breadth first, so the Text nearest the button wins. Depths count from
    // the button: a node of a parent chain carries its depth in the chain.
    button.depth = 0;
    std::deque<InspectorNode> pending{std::move(button)};
    int calls = 0;
    while (!pending.empty() && calls < kLabelSearchCalls) {
        InspectorNode next = std::move(pending.front());
        pending.pop_front();
        // Nodes at depths 0 to 3 are asked for their children, so a Text is found at most four
        // levels below the button.
        if (next.valueId.isEmpty() || next.depth >= kLabelSearchDepth)
            continue;
        ordered_json params = ordered_json::object();
        params["arg"] = next.valueId.toStdString();
        params["objectGroup"] = group.toStdString();
        // Only requests count towards the limit; nodes skipped above cost nothing.
        ++calls;
        std::vector<InspectorNode> children = readNodeList(co_await call(extensionName("getChildrenSummaryTree"), std::move(params)));
        for (InspectorNode &child : children) {
            if (isTextWidget(child))
                co_return std::move(child);
            child.depth = next.depth + 1;
            pending.push_back(std::move(child));
        }
    }
    co_return std::nullopt;
}

QCoro::Task<InspectorTree> WidgetInspector::fetchTree()
{
    QPointer<WidgetInspector> self = this;
    // The old tree is released before the new one is requested. Both use the same group, so
    // releasing it afterwards would drop the new ids as well.
    co_await releaseTree();
    if (!self)
        throw AbandonedError("The widget inspector went away");
    co_return co_await summaryTree(QString::fromLatin1(kTreeGroup));
}

// Tries up to three extensions, each only if the app lists it. InspectorUnavailable moves on to
// the next one, while other failures, such as a tree that cannot be read, go to the caller at
// once. The ids in the tree belong to `groupName`, and releasing them is left to the caller.
QCoro::Task<InspectorTree> WidgetInspector::summaryTree(QString groupName)
{
    QPointer<WidgetInspector> self = this;
    const QStringList extensions = co_await m_session.uiIsolateExtensions();
    if (!self)
        throw AbandonedError("The widget inspector went away");
    const std::string group = groupName.toStdString();
    // Newest first; an app may list a call it does not answer.
    if (extensions.contains(extensionName("getRootWidgetTree"))) {
        ordered_json params = ordered_json::object();
        params["groupName"] = group;
        params["isSummaryTree"] = "true";
        params["withPreviews"] = "true";
        params["fullDetails"] = "false";
        try {
            co_return readInspectorTree(co_await call(extensionName("getRootWidgetTree"), std::move(params)));
        } catch (const InspectorUnavailable &) {
        }
    }
    if (extensions.contains(extensionName("getRootWidgetSummaryTreeWithPreviews"))) {
        ordered_json params = ordered_json::object();
        params["groupName"] = group;
        try {
            co_return readInspectorTree(co_await call(extensionName("getRootWidgetSummaryTreeWithPreviews"), std::move(params)));
        } catch (const InspectorUnavailable &) {
        }
    }
    if (!extensions.contains(extensionName("getRootWidgetSummaryTree")))
        throw InspectorUnavailable();
    ordered_json params = ordered_json::object();
    // This older call names its group parameter objectGroup, where the two above use groupName.
    params["objectGroup"] = group;
    co_return readInspectorTree(co_await call(extensionName("getRootWidgetSummaryTree"), std::move(params)));
}

// The returned id belongs to `group` and works only until that group is disposed. The nodes are
// stored in one list and refer to their children by index.
QCoro::Task<QString> WidgetInspector::screenContentId(QString group)
{
    const InspectorTree tree = co_await summaryTree(group);
    // The root stands for the whole binding; what it renders is its first child.
    if (tree.nodes.empty() || tree.nodes.front().children.empty())
        throw InspectorFormatError("The app's widget tree has no root widget");
    const InspectorNode &content = tree.nodes[std::size_t(tree.nodes.front().children.front())];
    if (content.valueId.isEmpty())
        throw InspectorFormatError("The app's root widget has no id");
    co_return content.valueId;
}

QCoro::Task<std::optional<std::pair<double, double>>> WidgetInspector::layoutSize(QString valueId, QString group)
{
    ordered_json params = ordered_json::object();
    params["id"] = valueId.toStdString();
    params["groupName"] = group.toStdString();
    // Depth 0 asks for the node itself without its children, as only its size is read.
    params["subtreeDepth"] = "0";
    co_return readLayoutSize(co_await call(extensionName("getLayoutExplorerNode"), std::move(params)));
}

QCoro::Task<nlohmann::ordered_json> WidgetInspector::screenshot(QString valueId, double width, double height)
{
    ordered_json params = ordered_json::object();
    params["id"] = valueId.toStdString();
    params["width"] = numberText(width).toStdString();
    params["height"] = numberText(height).toStdString();
    params["margin"] = "0.0";
    // Width and height are the limits the picture must fit in. A ratio of at most 1.0 lets the app
    // shrink the widget to fit but not enlarge it.
    params["maxPixelRatio"] = "1.0";
    params["debugPaint"] = "false";
    co_return co_await call(extensionName("screenshot"), std::move(params));
}

// Lets the app forget the objects of a group, after which their ids no longer work. Errors are
// swallowed because readTapped() starts this without waiting for it, and no result depends on it.
QCoro::Task<> WidgetInspector::disposeGroup(QString group)
{
    if (!m_session.isConnected())
        co_return;
    try {
        ordered_json params = ordered_json::object();
        params["objectGroup"] = group.toStdString();
        co_await call(extensionName("disposeGroup"), std::move(params));
    } catch (...) {
    }
}

// Selecting a widget from here makes the app post the same Inspect event as a tap by the user. The
// event may arrive before the reply, so it is counted before the call, and onStreamEvent() takes
// one off instead of reporting a user's selection.
QCoro::Task<> WidgetInspector::highlight(QString valueId)
{
    ordered_json params = ordered_json::object();
    params["arg"] = valueId.toStdString();
    params["objectGroup"] = kTreeGroup;
    QPointer<WidgetInspector> self = this;
    // The Inspect event comes only to a connection that listens to Debug.
    const bool owed = m_debugListened;
    if (owed)
        ++m_ownInspects;
    bool selected = false;
    try {
        const ordered_json result = co_await call(extensionName("setSelectionById"), std::move(params));
        selected = result == true || result == "true";
    } catch (...) {
        // No event is expected after a failed call. The check for a positive count is needed
        // because a closed connection may have reset it to 0 during the wait.
        if (self && owed && m_ownInspects > 0)
            --m_ownInspects;
        throw;
    }
    // The app posts no event for a widget that was selected already.
    if (self && owed && !selected && m_ownInspects > 0)
        --m_ownInspects;
}

// After this the ids of the fetched tree no longer work. Without a connection there is nothing to
// release, and a failed release does not stop fetchTree() from asking for a new tree.
QCoro::Task<> WidgetInspector::releaseTree()
{
    if (!m_session.isConnected())
        co_return;
    try {
        ordered_json params = ordered_json::object();
        params["objectGroup"] = kTreeGroup;
        co_await call(extensionName("disposeGroup"), std::move(params));
    } catch (...) {
    }
}

void WidgetInspector::onStreamEvent(const QString &streamId, const ordered_json &event)
{
    const auto kind = event.find("kind");
    if (kind == event.end() || !kind->is_string())
        return;
    if (streamId == QLatin1StringView("Debug") && *kind == "Inspect") {
        // With a count of 1, the first Inspect event lowers it to 0 and is dropped, and the next
        // one is reported as the user's.
        if (m_ownInspects > 0) {
            --m_ownInspects;
            return;
        }
        Q_EMIT userSelected();
        return;
    }
    if (streamId != QLatin1StringView("Extension") || *kind != "Extension")
        return;
    const auto extensionKind = event.find("extensionKind");
    const auto data = event.find("extensionData");
    if (extensionKind == event.end() || *extensionKind != "Flutter.ServiceExtensionStateChanged" || data == event.end() ||
        !data->is_object())
        return;
    const auto extension = data->find("extension");
    const auto value = data->find("value");
    // The event is posted for any extension whose state changed, so only the one for `show` says
    // something about select mode.
    if (extension == data->end() || *extension != extensionName("show").toStdString() || value == data->end())
        return;
    // The value may be a boolean or text. Any text other than "true" counts as off, and other
    // types are ignored.
    if (value->is_boolean())
        Q_EMIT selectModeChanged(value->get<bool>());
    else if (value->is_string())
        Q_EMIT selectModeChanged(*value == "true");
}

} // namespace tevra
