#pragma once

#include <QImage>
#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "InspectorTree.h"

namespace demo {

// What a failing extension callback throws. Flutter's binding catches it and
// answers ServiceExtensionResponse.error(extensionError, json.encode(
// {exception, stack, method})); the VM sends that as JSON-RPC error -32000.
struct ExtensionException {
    std::string exception;
    std::string stack;
};

// The app side of Flutter's widget inspector (WidgetInspectorService): the
// ext.flutter.inspector.* extensions over the demo element tree, with object
// ids handed out per object group, the selection, and select mode.
class InspectorService : public QObject {
    Q_OBJECT
public:
    // rootWidgetTree: the app's Flutter has getRootWidgetTree (3.24 and later).
    InspectorService(InspectorTree &tree, bool rootWidgetTree, QObject *parent = nullptr);

    // The full names of the extensions it registers.
    std::vector<std::string> extensions() const;
    bool provides(const std::string &method) const;
    // The map the extension's callback returns (the VM adds type and
    // method); throws ExtensionException as the callback would throw.
    nlohmann::ordered_json call(const std::string &method, const nlohmann::ordered_json &params);

    // Paints the screen for ext.flutter.inspector.screenshot: the part
    // `source` (logical points) scaled by `pixelRatio`, with `debugOutline`
    // outlined when not empty. A null image answers {"result":null}; it may
    // throw ExtensionException as a failing render does. Unset: null images.
    using ScreenRenderer = std::function<QImage(const QRectF &source, double pixelRatio, const QRectF &debugOutline)>;
    void setScreenRenderer(ScreenRenderer renderer) { m_renderer = std::move(renderer); }

    bool selectMode() const { return m_selectMode; }
    // The selected element while it is in the tree (InspectorSelection's
    // current is null once its render object is detached).
    NodePtr selected() const;
    // A tap on the screen while select mode is on (a click in the window, or
    // a tap a step sends): selects what it hits and tells the tools.
    void tapInSelectMode(QPointF point);
    // A drag while select mode is on: the selection follows the pointer to
    // where the drag ends, and is cleared when it ends off the screen; the
    // tools are not told (only a tap calls developer.inspect).
    void dragInSelectMode(QPointF end);

Q_SIGNALS:
    // A bool extension's state changed through a call that set it.
    void extensionStateChanged(const QString &extension, bool value);
    // developer.inspect(object): the @Instance of what was selected.
    void inspected(const nlohmann::ordered_json &inspectee);
    void selectionChanged();

private:
    // Flutter's InspectorSerializationDelegate, as far as it shapes answers.
    struct Delegate {
        std::string group;
        bool summaryTree = false;
        bool withPreviews = false;
        int subtreeDepth = 1;
        // No group (getLayoutExplorerNode without groupName): no valueIds.
        bool ids = true;
        // getLayoutExplorerNode's addAdditionalPropertiesCallback.
        bool layout = false;
    };
    // An object an id refers to: an element, or a property's value.
    struct Reference {
        std::string objectKey;
        NodePtr node;
        std::string typeName;
        int count = 1;
    };

    std::string toId(const std::string &objectKey, const NodePtr &node, const std::string &typeName, const std::string &group);
    const Reference *toObject(const std::optional<std::string> &id, const char *caller) const;
    void disposeGroup(const std::string &group);
    void disposeAllGroups();
    int locationId(const InspectorNode &node);

    nlohmann::ordered_json nodeJson(InspectorNode &node, const Delegate &delegate);
    nlohmann::ordered_json nodeJsonBrief(InspectorNode &node, const Delegate &delegate);
    nlohmann::ordered_json nodeListJson(const std::vector<InspectorNode *> &nodes, const Delegate &delegate);
    static Delegate delegateForNode(const InspectorNode &node, const Delegate &delegate);
    static std::vector<InspectorNode *> filterChildren(const InspectorNode &node, const Delegate &delegate);
    nlohmann::ordered_json propertiesJson(InspectorNode &node, const std::string &group);

    bool attached(const InspectorNode &node) const;
    nlohmann::ordered_json screenshot(const nlohmann::ordered_json &params);
    nlohmann::ordered_json layoutExplorerNode(const nlohmann::ordered_json &params);
    static nlohmann::ordered_json layoutProperties(const InspectorNode &node);
    nlohmann::ordered_json rootWidgetTree(const std::string &group, bool summaryTree, bool withPreviews, bool fullDetails);
    nlohmann::ordered_json parentChain(const std::optional<std::string> &id, const std::string &group);
    nlohmann::ordered_json selectedWidget(const std::optional<std::string> &previous, const std::string &group, bool summary, const char *caller);
    bool setSelection(const NodePtr &node);
    static nlohmann::ordered_json instanceReference(const InspectorNode &node, bool renderObject);

    InspectorTree &m_tree;
    bool m_rootWidgetTree;
    bool m_selectMode = false;
    NodePtr m_selected;
    std::map<std::string, std::string> m_objectToId;
    std::map<std::string, Reference> m_references; // by id
    std::map<std::string, std::set<std::string>> m_groups;
    int m_nextId = 0;
    std::map<std::string, int> m_locationIds;
    ScreenRenderer m_renderer;
};

} // namespace demo
