/*
 * Answers the inspector extension calls of a Flutter app from the demo's own element tree. call()
 * picks the extension by name, reads its parameters and returns JSON, or throws ExtensionException
 * with a Dart-like message and stack. Answers hand out ids through toId(), filed under a group;
 * later calls turn them back into elements with toObject() until the group is disposed of. A
 * Delegate travels down the serialisation and says which elements to write and how deep. The
 * selection is shared between calls and the pointer methods, and its changes are announced by
 * signals.
 */
#include "InspectorService.h"

#include <QHash>

#include <cmath>

#include "ScreenPainter.h"
#include "model/NumberText.h"

namespace demo {

using nlohmann::ordered_json;

namespace {

constexpr char kPrefix[] = "ext.flutter.inspector.";
constexpr char kInspectorFile[] = "package:flutter/src/widgets/widget_inspector.dart";

// A parameter as the VM hands it to the extension: text, or absent.
std::optional<std::string> inspectorParam(const ordered_json &params, const char *name)
{
    const auto it = params.find(name);
    if (it == params.end() || it->is_null())
        return std::nullopt;
    if (it->is_string())
        return it->get<std::string>();
    // A JSON true or 5 becomes the text "true" or "5", so callers compare and parse text whatever
    // type the client sent.
    return it->dump();
}

// The Dart stack an inspector callback fails in: the given frames of
// widget_inspector.dart, then the binding's wrapper.
std::string inspectorStack(std::initializer_list<std::pair<const char *, int>> frames)
{
    std::string stack;
    int index = 0;
    const auto frame = [&](const std::string &where, const std::string &file, int line) {
        std::string number = "#" + std::to_string(index++);
        // Pads "#0" and "#10" alike to eight characters, so the function names line up.
        number.resize(8, ' ');
        stack += number + where + " (" + file + ":" + std::to_string(line) + ":7)\n";
    };
    for (const auto &[where, line] : frames)
        frame(where, kInspectorFile, line);
    frame("BindingBase.registerServiceExtension.<anonymous closure>", "package:flutter/src/foundation/binding.dart", 958);
    return stack + "<asynchronous suspension>\n";
}

// _registerServiceExtensionWithArg asserts that objectGroup is there (a debug
// build runs asserts); the others read a required parameter with `!`.
std::string requireObjectGroup(const ordered_json &params)
{
    // An empty group name passes; a missing or null one throws.
    if (auto group = inspectorParam(params, "objectGroup"))
        return *group;
    throw ExtensionException{std::string("'") + kInspectorFile
                                 + "': Failed assertion: line 1001 pos 16: 'parameters.containsKey('objectGroup')': is not true.",
                             inspectorStack({{"WidgetInspectorService._registerServiceExtensionWithArg.<anonymous closure>", 1001}})};
}

std::string requireParam(const ordered_json &params, const char *name)
{
    if (auto value = inspectorParam(params, name))
        return *value;
    throw ExtensionException{"Null check operator used on a null value", inspectorStack({{"WidgetInspectorService._getRootWidgetTree", 1140}})};
}

// The screenshot extension asserts that its required parameters are there.
std::string requireScreenshotParam(const ordered_json &params, const char *name, int line)
{
    if (auto value = inspectorParam(params, name))
        return *value;
    throw ExtensionException{std::string("'") + kInspectorFile + "': Failed assertion: line " + std::to_string(line)
                                 + " pos 16: 'parameters.containsKey('" + name + "')': is not true.",
                             inspectorStack({{"WidgetInspectorService.initServiceExtensions.<anonymous closure>", line}})};
}

// Dart's double.parse: surrounding white space allowed, "Infinity" and "NaN"
// spelled so; anything else fails with a FormatException.
double dartDouble(const std::string &text, const char *caller, int line)
{
    const QByteArray trimmed = QByteArray::fromStdString(text).trimmed();
    if (trimmed == "NaN")
        return std::nan("");
    if (trimmed == "Infinity" || trimmed == "+Infinity" || trimmed == "-Infinity")
        return trimmed.startsWith('-') ? -INFINITY : INFINITY;
    bool ok = false;
    const double value = trimmed.toDouble(&ok);
    const bool spelledOut = trimmed.contains("inf") || trimmed.contains("INF") || trimmed.contains("nan") || trimmed.contains("NAN");
    if (!ok || spelledOut || trimmed.isEmpty())
        throw ExtensionException{"FormatException: Invalid double\n" + text, inspectorStack({{caller, line}})};
    return value;
}

// Dart's int.parse (radix 10).
int dartInt(const std::string &text, const char *caller, int line)
{
    bool ok = false;
    // A number outside the range of int clears ok as well and fails with the same message.
    const int value = QByteArray::fromStdString(text).trimmed().toInt(&ok);
    if (!ok)
        throw ExtensionException{"FormatException: Invalid radix-10 number (at character 1)\n" + text + "\n^\n", inspectorStack({{caller, line}})};
    return value;
}

// Gives the library path a class is reported under. Names missing from the table fall back on
// their prefix: a Render name goes to the proxy boxes, the others to the widgets framework.
QString libraryOf(const QString &className)
{
    static const std::map<QString, QString> libraries = {
        {QStringLiteral("RenderParagraph"), QStringLiteral("rendering/paragraph.dart")},
        {QStringLiteral("RenderFlex"), QStringLiteral("rendering/flex.dart")},
        {QStringLiteral("RenderPadding"), QStringLiteral("rendering/shifted_box.dart")},
        {QStringLiteral("RenderPositionedBox"), QStringLiteral("rendering/shifted_box.dart")},
        {QStringLiteral("RenderEditable"), QStringLiteral("rendering/editable.dart")},
        {QStringLiteral("RenderViewport"), QStringLiteral("rendering/viewport.dart")},
        {QStringLiteral("RenderSliverList"), QStringLiteral("rendering/sliver_list.dart")},
        {QStringLiteral("RenderView"), QStringLiteral("rendering/view.dart")},
        {QStringLiteral("RootElement"), QStringLiteral("widgets/binding.dart")},
        {QStringLiteral("SliverMultiBoxAdaptorElement"), QStringLiteral("widgets/sliver.dart")},
    };
    const auto it = libraries.find(className);
    if (it != libraries.end())
        return it->second;
    return className.startsWith(QLatin1StringView("Render")) ? QStringLiteral("rendering/proxy_box.dart") : QStringLiteral("widgets/framework.dart");
}

// StatefulElement's `state` property prints the State's identity.
QString stateDescription(const InspectorNode &node)
{
    // Scaffold's state class is public; for the others the underscore form is built, so Counter
    // gives _CounterState.
    const QString stateClass = node.className() == QLatin1StringView("Scaffold") ? QStringLiteral("ScaffoldState")
                                                                              : QStringLiteral("_%1State").arg(node.className());
    // The low 20 bits of the hash fill exactly five hex digits, with zeros in front: 0x2a is
    // printed as 0002a.
    return QStringLiteral("%1#%2").arg(stateClass).arg(node.identityHash & 0xfffff, 5, 16, QLatin1Char('0'));
}

// ValueNotifier.toString of a TextEditingController: describeIdentity, then
// TextEditingValue.toString with the text between ┤ and ├. A controller made
// with a text has no selection until a step puts the cursor at the end.
QString controllerDescription(const InspectorNode &node)
{
    // The offset counts UTF-16 units, as Dart strings do, so an edited "abc" has its cursor at 3.
    const QString selection = node.edited
                                  ? QStringLiteral("TextSelection.collapsed(offset: %1, affinity: TextAffinity.downstream, isDirectional: false)")
                                        .arg(node.editingText.size())
                                  : QStringLiteral("TextSelection.invalid");
    const QString identity = QStringLiteral("%1").arg(node.controllerHash & 0xfffff, 5, 16, QLatin1Char('0'));
    // One arg() call with three texts replaces them in a single pass, so a %1 typed into the field
    // stays as typed.
    return QStringLiteral("TextEditingController#%1(TextEditingValue(text: \u2524%2\u251C, selection: %3, composing: TextRange(start: -1, end: -1)))")
        .arg(identity, node.editingText, selection);
}

} // namespace

InspectorService::InspectorService(InspectorTree &tree, bool rootWidgetTree, QObject *parent)
    : QObject(parent), m_tree(tree), m_rootWidgetTree(rootWidgetTree)
{
}

std::vector<std::string> InspectorService::extensions() const
{
    std::vector<std::string> names;
    for (const char *name : {"show", "getRootWidgetTree", "getRootWidgetSummaryTreeWithPreviews", "getRootWidgetSummaryTree", "getSelectedWidget",
                             "getSelectedSummaryWidget", "getParentChain", "getProperties", "getChildrenSummaryTree", "setSelectionById",
                             "disposeGroup", "disposeAllGroups", "screenshot", "getLayoutExplorerNode"}) {
        // getRootWidgetTree is listed when the constructor was told to offer it; provides() goes
        // by this same list.
        if (m_rootWidgetTree || std::string(name) != "getRootWidgetTree")
            names.push_back(kPrefix + std::string(name));
    }
    return names;
}

bool InspectorService::provides(const std::string &method) const
{
    const auto names = extensions();
    return std::find(names.begin(), names.end(), method) != names.end();
}

// Expects a method that provides() accepts: the prefix is cut off unchecked, and a name that
// matches no branch ends up as getChildrenSummaryTree. Bad parameters leave as ExtensionException.
ordered_json InspectorService::call(const std::string &method, const ordered_json &params)
{
    const std::string name = method.substr(std::char_traits<char>::length(kPrefix));
    if (name == "show") {
        // registerBoolServiceExtension: any value but "true" means false,
        // and every call that carries `enabled` announces the state.
        if (const auto enabled = inspectorParam(params, "enabled")) {
            const bool value = *enabled == "true";
            if (value != m_selectMode) {
                m_selectMode = value;
                // Leaving select mode drops the selection, and the signal goes out just when there
                // was one.
                if (!value && m_selected) {
                    m_selected.reset();
                    Q_EMIT selectionChanged();
                }
            }
            Q_EMIT extensionStateChanged(QString::fromStdString(method), value);
        }
        // Read after the change, so the answer shows the new state, as text rather than a JSON
        // boolean.
        return {{"enabled", m_selectMode ? "true" : "false"}};
    }
    if (name == "getRootWidgetTree") {
        const std::string group = requireParam(params, "groupName");
        // An absent parameter equals neither text, so isSummaryTree and withPreviews default to
        // false and fullDetails to true.
        return {{"result", rootWidgetTree(group, inspectorParam(params, "isSummaryTree") == "true", inspectorParam(params, "withPreviews") == "true",
                                          inspectorParam(params, "fullDetails") != "false")}};
    }
    if (name == "getRootWidgetSummaryTreeWithPreviews")
        return {{"result", rootWidgetTree(requireParam(params, "groupName"), true, true, true)}};
    if (name == "getRootWidgetSummaryTree")
        return {{"result", rootWidgetTree(requireParam(params, "objectGroup"), true, false, true)}};
    if (name == "disposeGroup") {
        disposeGroup(requireParam(params, "objectGroup"));
        return {{"result", nullptr}};
    }
    if (name == "disposeAllGroups") {
        disposeAllGroups();
        return {{"result", nullptr}};
    }
    if (name == "screenshot")
        return screenshot(params);
    if (name == "getLayoutExplorerNode")
        return layoutExplorerNode(params);

    // The rest take an id as `arg` and the group the answer's ids go to.
    const std::string group = requireObjectGroup(params);
    const std::optional<std::string> arg = inspectorParam(params, "arg");
    if (name == "getSelectedWidget")
        return {{"result", selectedWidget(arg, group, false, "WidgetInspectorService._getSelectedWidget")}};
    if (name == "getSelectedSummaryWidget")
        return {{"result", selectedWidget(arg, group, true, "WidgetInspectorService._getSelectedSummaryWidget")}};
    if (name == "getParentChain")
        return {{"result", parentChain(arg, group)}};
    if (name == "setSelectionById") {
        // No id, or the id of a property's value, leaves the selection alone and answers false.
        const Reference *object = toObject(arg, "WidgetInspectorService.setSelectionById");
        return {{"result", object && object->node ? setSelection(object->node) : false}};
    }
    // getProperties and getChildrenSummaryTree: an id that is no element
    // (a property's value) has neither, and answers an empty list.
    const Reference *object = toObject(arg, name == "getProperties" ? "WidgetInspectorService._getProperties" : "WidgetInspectorService._getChildrenSummaryTree");
    if (!object || !object->node)
        return {{"result", ordered_json::array()}};
    if (name == "getProperties")
        return {{"result", propertiesJson(*object->node, group)}};
    // Depth 1 covers the children themselves: nodeListJson() lowers it to 0 for each, so they come
    // without children of their own.
    Delegate summary{group, true, false, 1};
    return {{"result", nodeListJson(filterChildren(*object->node, summary), summary)}};
}

// Hides a selection whose element has left the tree. m_selected keeps the node even then, so code
// that wants what is still mounted has to ask here.
NodePtr InspectorService::selected() const
{
    return m_selected && attached(*m_selected) ? m_selected : nullptr;
}

// _WidgetInspectorState's GestureDetector: onPanDown and onPanUpdate inspect
// where the pointer is, so the drag's last point decides; onPanEnd clears
// the selection when the pointer left the screen (beyond _kOffScreenMargin,
// one point).
void InspectorService::dragInSelectMode(QPointF end)
{
    // On a root 400 wide, x counts as on screen from 1 to 399.
    const QRectF onScreen = m_tree.root()->rect.adjusted(1, 1, -1, -1);
    const NodePtr hit = onScreen.contains(end) ? m_tree.hitTest(end) : nullptr;
    if (hit != m_selected) {
        m_selected = hit;
        // A drag changes the selection without sending inspected, which a tap does send.
        Q_EMIT selectionChanged();
    }
}

void InspectorService::tapInSelectMode(QPointF point)
{
    const NodePtr hit = m_tree.hitTest(point);
    // A tap on nothing keeps the selection, where a drag would clear it.
    if (!hit)
        return;
    // The tap selects the render object it hits; tools read the element
    // that made it with getSelectedWidget.
    if (m_selected != hit) {
        m_selected = hit;
        Q_EMIT selectionChanged();
    }
    // Sent for a repeated tap on the same element too, when selectionChanged is not.
    Q_EMIT inspected(instanceReference(*hit, true));
}

// Returns whether the selection changed, which becomes the answer of setSelectionById. The
// comparison is with selected(), so an m_selected that has left the tree counts as no selection.
bool InspectorService::setSelection(const NodePtr &node)
{
    if (node == selected())
        return false;
    // An element no longer mounted cannot be selected (InspectorSelection
    // drops a defunct element): the selection empties.
    if (!attached(*node)) {
        m_selected.reset();
        Q_EMIT selectionChanged();
        return true;
    }
    m_selected = node;
    Q_EMIT selectionChanged();
    Q_EMIT inspected(instanceReference(*node, false));
    return true;
}

// ---- Object ids (WidgetInspectorService.toId, toObject, disposeGroup) ----

std::string InspectorService::toId(const std::string &objectKey, const NodePtr &node, const std::string &typeName, const std::string &group)
{
    // The count of a reference is the number of groups that hold it. An object asked for twice in
    // group a and once in group b keeps one id with count 2; disposing of a leaves 1 and the id
    // valid, disposing of b removes it. Looking up the group creates it if needed.
    std::set<std::string> &members = m_groups[group];
    if (const auto known = m_objectToId.find(objectKey); known != m_objectToId.end()) {
        // insert() reports whether the id is new to this group; a repeat must not count, since
        // disposeGroup() subtracts once per group.
        if (members.insert(known->second).second)
            m_references[known->second].count += 1;
        return known->second;
    }
    const std::string id = "inspector-" + std::to_string(m_nextId++);
    m_objectToId[objectKey] = id;
    // Holds the node itself, so the id can still be resolved after the element has left the tree.
    // Values such as strings come with a null node.
    m_references[id] = Reference{objectKey, node, typeName, 1};
    members.insert(id);
    return id;
}

const InspectorService::Reference *InspectorService::toObject(const std::optional<std::string> &id, const char *caller) const
{
    // Three outcomes to tell apart: no id gives null, an unknown id throws, and a known one may
    // still have no node because it stands for a value. The pointer leads into m_references, so it
    // must not be used after the id is disposed of.
    if (!id)
        return nullptr;
    const auto it = m_references.find(*id);
    if (it == m_references.end())
        throw ExtensionException{"Id does not exist.", inspectorStack({{"WidgetInspectorService.toObject", 1115}, {caller, 1530}})};
    return &it->second;
}

void InspectorService::disposeGroup(const std::string &group)
{
    const auto members = m_groups.find(group);
    if (members == m_groups.end())
        return;
    for (const std::string &id : members->second) {
        auto reference = m_references.find(id);
        if (reference == m_references.end() || --reference->second.count > 0)
            continue;
        // Before the next line, because the key is read from the reference that line destroys.
        m_objectToId.erase(reference->second.objectKey);
        m_references.erase(reference);
    }
    m_groups.erase(members);
}

void InspectorService::disposeAllGroups()
{
    m_groups.clear();
    m_references.clear();
    m_objectToId.clear();
    // Numbering starts over, so the next object is inspector-0 again and an id kept from before
    // may then name something else.
    m_nextId = 0;
}

int InspectorService::locationId(const InspectorNode &node)
{
    const std::string location = node.file.toStdString() + ":" + std::to_string(node.line) + ":" + std::to_string(node.column);
    // The map's size before the insertion is the next free number: the first place in the source
    // gets 0, the second 1, and a known one keeps its number. Disposing of groups does not touch
    // these.
    return m_locationIds.try_emplace(location, int(m_locationIds.size())).first->second;
}

// ---- Serialisation (DiagnosticsNode.toJsonMap and toJsonMapIterative) ----

InspectorService::Delegate InspectorService::delegateForNode(const InspectorNode &node, const Delegate &delegate)
{
    // Outside the summary tree a depth-limited answer still goes on through
    // framework elements until it meets the app's own again.
    if (delegate.summaryTree || delegate.subtreeDepth > 1 || node.local) {
        Delegate deeper = delegate;
        deeper.subtreeDepth -= 1;
        return deeper;
    }
    // In the full tree at depth 1, a framework element keeps 1 and its children are written as
    // well, while an app element got 0 above and ends the branch.
    return delegate;
}

// Gives the children to show under a node. In the summary tree a framework child is replaced by
// its nearest app descendants, in place: one that holds A and B, followed by C, gives A, B, C. The
// pointers are borrowed from the tree and hold while it is unchanged.
std::vector<InspectorNode *> InspectorService::filterChildren(const InspectorNode &node, const Delegate &delegate)
{
    std::vector<InspectorNode *> children;
    for (const NodePtr &child : node.children) {
        if (!delegate.summaryTree || child->local) {
            children.push_back(child.get());
        } else {
            const auto below = filterChildren(*child, delegate);
            children.insert(children.end(), below.begin(), below.end());
        }
    }
    return children;
}

ordered_json InspectorService::nodeListJson(const std::vector<InspectorNode *> &nodes, const Delegate &delegate)
{
    ordered_json list = ordered_json::array();
    for (InspectorNode *node : nodes)
        list.push_back(nodeJson(*node, delegateForNode(*node, delegate)));
    return list;
}

// Writes one element and, while depth remains, those below it through nodeListJson(), which calls
// back here. Keys keep the order of insertion, so moving a line changes the text of the answer.
ordered_json InspectorService::nodeJson(InspectorNode &node, const Delegate &delegate)
{
    ordered_json json = {{"description", node.description().toStdString()}, {"type", "_ElementDiagnosticableTreeNode"}, {"style", "dense"}};
    // Tells of real children, even when the depth or the summary filter keeps them out of this
    // answer.
    if (!node.children.empty())
        json["hasChildren"] = true;
    json["allowWrap"] = false;
    // InspectorSerializationDelegate.additionalNodeProperties
    if (delegate.summaryTree)
        json["summaryTree"] = true;
    // The key is built from the serial, so an element gets the same id in each answer while a
    // group holds it.
    if (delegate.ids)
        json["valueId"] = toId("element:" + std::to_string(node.serial), node.shared_from_this(), node.elementClass.toStdString(), delegate.group);
    json["locationId"] = locationId(node);
    json["creationLocation"] = {{"file", node.file.toStdString()}, {"line", node.line}, {"column", node.column}, {"name", node.className().toStdString()}};
    if (node.local)
        json["createdByLocalProject"] = true;
    if (delegate.withPreviews && node.paragraph)
        json["textPreview"] = node.text.toStdString();
    if (delegate.layout) {
        // Copied key by key into the node; a sliver returns an empty object and adds nothing.
        const ordered_json layout = layoutProperties(node);
        for (const auto &[key, value] : layout.items())
            json[key] = value;
    }
    // An empty list is written when the filter leaves no child; without depth the key is missing
    // altogether.
    if (delegate.subtreeDepth > 0)
        json["children"] = nodeListJson(filterChildren(node, delegate), delegate);
    // _ElementDiagnosticableTreeNode.toJsonMap
    json["widgetRuntimeType"] = node.widgetType.toStdString();
    json["stateful"] = node.stateful;
    return json;
}

// The short form for fullDetails=false, with no locations or style. It hands the delegate down
// unchanged, so depth acts as a switch here and the walk goes on to the leaves.
ordered_json InspectorService::nodeJsonBrief(InspectorNode &node, const Delegate &delegate)
{
    // The runtime type is the description up to its first hyphen, so "Text-x" gives Text, and
    // [root] is named RootWidget.
    const QString description = node.description();
    ordered_json json = {{"description", description.toStdString()},
                         {"shouldIndent", true},
                         {"widgetRuntimeType", description == QLatin1StringView("[root]") ? "RootWidget" : description.split(QLatin1Char('-')).first().toStdString()}};
    json["valueId"] = toId("element:" + std::to_string(node.serial), node.shared_from_this(), node.elementClass.toStdString(), delegate.group);
    if (node.local)
        json["createdByLocalProject"] = true;
    if (delegate.withPreviews && node.paragraph)
        json["textPreview"] = node.text.toStdString();
    if (!node.children.empty() && delegate.subtreeDepth > 0) {
        ordered_json children = ordered_json::array();
        for (InspectorNode *child : filterChildren(node, delegate))
            children.push_back(nodeJsonBrief(*child, delegate));
        json["children"] = std::move(children);
    }
    return json;
}

// Lists the properties of one element, picked by what kind of widget it is; ids for their values
// go to the group. A widget of no special kind yields an empty list.
ordered_json InspectorService::propertiesJson(InspectorNode &node, const std::string &group)
{
    ordered_json list = ordered_json::array();
    // DiagnosticsProperty.toJsonMap after DiagnosticsNode.toJsonMap; only
    // properties at level info and above survive (the defaults are "fine").
    const auto property = [&](const std::string &name, const std::string &description, const std::string &type, const std::string &propertyType,
                              const std::string &objectKey, const std::string &typeName, const std::optional<std::string> &value, bool showName) {
        ordered_json json = {{"description", description}, {"type", type}, {"name", name}};
        if (!showName)
            json["showName"] = false;
        json["style"] = "singleLine";
        json["allowNameWrap"] = true;
        json["valueId"] = toId(objectKey, nullptr, typeName, group);
        json["missingIfNull"] = false;
        json["propertyType"] = propertyType;
        json["defaultLevel"] = "info";
        if (value) {
            json["value"] = *value;
            json["quoted"] = true; // StringProperty
        }
        return json;
    };
    // defaultValue: null goes before missingIfNull (DiagnosticsProperty.toJsonMap).
    const auto withNullDefault = [](const ordered_json &json) {
        // Rebuilt because ordered_json appends new keys at the end and this one has to sit in the
        // middle.
        ordered_json ordered;
        for (auto &[key, value] : json.items()) {
            if (key == "missingIfNull")
                ordered["defaultValue"] = "null";
            ordered[key] = value;
        }
        return ordered;
    };
    const std::string serial = std::to_string(node.serial);
    // TextField.debugFillProperties: DiagnosticsProperty<TextEditingController>(
    // 'controller', controller, defaultValue: null); a controller is no
    // Diagnosticable, so it is described by its toString.
    if (node.editable) {
        // Keyed by the controller's hash and not by its text, so the id survives edits.
        list.push_back(withNullDefault(property("controller", controllerDescription(node).toStdString(),
                                                "DiagnosticsProperty<TextEditingController>", "TextEditingController",
                                                "controller:" + std::to_string(node.controllerHash), "TextEditingController", std::nullopt, true)));
    }
    // Both kinds hold a paragraph; the one that renders itself is reported as rich text, with the
    // property named text instead of data.
    const bool isText = node.paragraph && !node.rendersItself;
    const bool isRichText = node.paragraph && node.rendersItself;
    if (isText) {
        const std::string data = node.text.toStdString();
        // For the text Hi the description is Hi in quotes and the value is Hi bare. The key is the
        // text, so equal texts share one id.
        list.push_back(property("data", "\"" + data + "\"", "StringProperty", "String", "string:" + data, "String", data, false));
    }
    if (isRichText) {
        const std::string text = node.text.toStdString();
        list.push_back(property("text", "\"" + text + "\"", "StringProperty", "String", "string:" + text, "String", text, true));
    }
    if (node.widgetType == QLatin1StringView("Padding"))
        list.push_back(property("padding", "EdgeInsets.all(8.0)", "DiagnosticsProperty<EdgeInsetsGeometry>", "EdgeInsetsGeometry", "padding:" + serial,
                                "EdgeInsets", std::nullopt, true));
    if (isText || isRichText) {
        const char *dependencies = isText ? "[DefaultSelectionStyle, DefaultTextStyle, MediaQuery]" : "[Directionality]";
        list.push_back(property("dependencies", dependencies, "DiagnosticsProperty<Set<InheritedElement>>", "Set<InheritedElement>",
                                "dependencies:" + serial, "_Set<InheritedElement>", std::nullopt, true));
    }
    if (node.stateful) {
        // The type name is the description before its hash: ScaffoldState#0002a gives
        // ScaffoldState.
        ordered_json state = property("state", stateDescription(node).toStdString(), "DiagnosticsProperty<State<StatefulWidget>>",
                                      "State<StatefulWidget>", "state:" + serial, stateDescription(node).section(QLatin1Char('#'), 0, 0).toStdString(),
                                      std::nullopt, true);
        // defaultValue: null, and a State is Diagnosticable.
        ordered_json ordered = withNullDefault(state);
        ordered["isDiagnosticableValue"] = true;
        list.push_back(std::move(ordered));
    }
    return list;
}

// ---- The extensions' answers ----

// WidgetInspectorService.screenshot and the extension around it: the id's
// element painted from its box (the root's and the View's box is the whole
// window), scaled to fit width × height but never above maxPixelRatio.
ordered_json InspectorService::screenshot(const ordered_json &params)
{
    constexpr char kClosure[] = "WidgetInspectorService.initServiceExtensions.<anonymous closure>";
    // Presence of all three is checked before the id is looked up, and that before the numbers are
    // parsed; the order decides which error a bad call gets.
    const std::string id = requireScreenshotParam(params, "id", 1296);
    const std::string widthText = requireScreenshotParam(params, "width", 1297);
    const std::string heightText = requireScreenshotParam(params, "height", 1298);
    const Reference *object = toObject(id, kClosure);
    const double width = dartDouble(widthText, kClosure, 1302);
    const double height = dartDouble(heightText, kClosure, 1303);
    const auto marginText = inspectorParam(params, "margin");
    const double margin = marginText ? dartDouble(*marginText, kClosure, 1304) : 0.0;
    const auto maxRatioText = inspectorParam(params, "maxPixelRatio");
    const double maxPixelRatio = maxRatioText ? dartDouble(*maxRatioText, kClosure, 1305) : 1.0;
    const bool debugPaint = inspectorParam(params, "debugPaint") == "true";

    // Only an element (or render object) has a picture, and only while it is
    // in the tree.
    if (!object || !object->node || !attached(*object->node) || !m_renderer)
        return {{"result", nullptr}};
    const InspectorNode &node = *object->node;
    QRectF bounds = node.rect;
    // Grows the picture on all four sides: margin 10 turns 100 by 50 into 120 by 70. A negative
    // margin shrinks it.
    if (margin != 0.0)
        bounds.adjust(-margin, -margin, margin, margin);
    // Written with a negation so that NaN sizes, from a NaN margin, are turned away too.
    if (!(bounds.width() > 0 && bounds.height() > 0))
        return {{"result", nullptr}};
    // The tighter side wins: a box of 400 by 800 asked for at 200 by 200 gives 0.5 and 0.25, so
    // 0.25. A small box is not enlarged beyond maxPixelRatio.
    const double pixelRatio = std::min(maxPixelRatio, std::min(width / bounds.width(), height / bounds.height()));
    // RenderBox.debugPaintSize outlines a box; the RenderView and slivers
    // paint no size.
    const bool box = node.renderClass != QLatin1StringView("RenderView") && !node.renderClass.startsWith(QLatin1StringView("RenderSliver"));
    // The outline follows the element's own box without the margin; an empty rectangle is passed
    // when no outline is wanted.
    const QImage image = m_renderer(bounds, pixelRatio, debugPaint && box ? node.rect : QRectF());
    if (image.isNull())
        return {{"result", nullptr}};
    return {{"result", pngBytes(image).toBase64().toStdString()}};
}

// _getLayoutExplorerNode: the summary tree from the id's element down
// subtreeDepth levels, each node with what its render object knows of its
// layout (addAdditionalPropertiesCallback).
ordered_json InspectorService::layoutExplorerNode(const ordered_json &params)
{
    const std::optional<std::string> id = inspectorParam(params, "id");
    const std::optional<std::string> depthText = inspectorParam(params, "subtreeDepth");
    if (!depthText)
        throw ExtensionException{"Null check operator used on a null value", inspectorStack({{"WidgetInspectorService._getLayoutExplorerNode", 1872}})};
    const int subtreeDepth = dartInt(*depthText, "WidgetInspectorService._getLayoutExplorerNode", 1872);
    const std::optional<std::string> group = inspectorParam(params, "groupName");
    const Reference *object = toObject(id, "WidgetInspectorService._idToDiagnosticsNode");
    // Nothing to lay out answers an empty object, not null as screenshot() does.
    if (!object || !object->node)
        return {{"result", ordered_json::object()}};
    // Without a group there is nowhere to file ids, so the empty name is a filler and the ids flag
    // turns valueId off.
    Delegate delegate{group.value_or(std::string()), true, false, subtreeDepth};
    delegate.ids = group.has_value();
    delegate.layout = true;
    // Depth 0 gives the element alone, 1 adds its nearest app descendants, and so on.
    return {{"result", nodeJson(*object->node, delegate)}};
}

// The callback's answer for one element: the RenderView has a size, a
// RenderBox is a box with a size, a sliver has neither. (Flutter also writes
// the render object itself, its parent's element and its constraints, and a
// box's flex or offset in its parent; the demo leaves those out.)
ordered_json InspectorService::layoutProperties(const InspectorNode &node)
{
    const auto size = [&node] {
        return ordered_json{{"width", tevra::numberTextUtf8(node.rect.width())}, {"height", tevra::numberTextUtf8(node.rect.height())}};
    };
    if (node.renderClass == QLatin1StringView("RenderView"))
        return {{"size", size()}};
    if (node.renderClass.startsWith(QLatin1StringView("RenderSliver")))
        return ordered_json::object();
    return {{"isBox", true}, {"size", size()}};
}

// A render object is attached while its element is in the tree: a list
// tile that scrolled away is not.
bool InspectorService::attached(const InspectorNode &node) const
{
    // Climbs to the topmost ancestor and compares it with the current root, so a removed subtree
    // must have its parent link cut to count as gone.
    const InspectorNode *top = &node;
    while (top->parent)
        top = top->parent;
    return top == m_tree.root().get();
}

ordered_json InspectorService::rootWidgetTree(const std::string &group, bool summaryTree, bool withPreviews, bool fullDetails)
{
    // A depth of a million serves as no limit; each level of nodeJson() uses up one.
    const Delegate delegate{group, summaryTree, withPreviews, 1000000};
    return fullDetails ? nodeJson(*m_tree.root(), delegate) : nodeJsonBrief(*m_tree.root(), delegate);
}

ordered_json InspectorService::parentChain(const std::optional<std::string> &id, const std::string &group)
{
    const Reference *object = toObject(id, "WidgetInspectorService._getParentChain");
    // With no id the message names the type Null; with a value's id it names that type, such as
    // String.
    if (!object || !object->node) {
        const std::string type = object ? object->typeName : "Null";
        throw ExtensionException{"Cannot get parent chain for node of type " + type, inspectorStack({{"WidgetInspectorService._getParentChain", 1540}})};
    }
    const Delegate delegate{group, false, false, 1};
    ordered_json path = ordered_json::array();
    const std::vector<InspectorNode *> chain = object->node->chainFromRoot();
    for (size_t i = 0; i < chain.size(); ++i) {
        InspectorNode &node = *chain[i];
        std::vector<InspectorNode *> children;
        // Stays null for the last entry, the element asked about, as no child follows on the path.
        ordered_json childIndex = nullptr;
        for (const NodePtr &child : node.children) {
            // The list's size before the push is the child's zero-based position: the third child
            // gives 2.
            if (i + 1 < chain.size() && child.get() == chain[i + 1])
                childIndex = children.size();
            children.push_back(child.get());
        }
        path.push_back({{"node", nodeJson(node, delegate)}, {"children", nodeListJson(children, delegate)}, {"childIndex", childIndex}});
    }
    return path;
}

ordered_json InspectorService::selectedWidget(const std::optional<std::string> &previous, const std::string &group, bool summary, const char *caller)
{
    // Flutter reads the previous selection as a DiagnosticsNode, but every
    // id it hands out is of an element or a value: any id fails the cast.
    if (const Reference *object = toObject(previous, caller)) {
        throw ExtensionException{"type '" + object->typeName + "' is not a subtype of type 'DiagnosticsNode?' in type cast",
                                 inspectorStack({{caller, 2020}})};
    }
    // selected() returns a temporary, but m_selected still holds the node, so the raw pointer
    // stays valid.
    InspectorNode *node = selected().get();
    // The summary selection is the nearest element the app's code created.
    while (summary && node && !node->local)
        node = node->parent;
    // Nothing selected, or no app element above the selection, answers null.
    if (!node)
        return nullptr;
    return nodeJson(*node, Delegate{group, false, false, 1});
}

ordered_json InspectorService::instanceReference(const InspectorNode &node, bool renderObject)
{
    const QString className = renderObject ? node.renderClass : node.elementClass;
    const QString library = QStringLiteral("package:flutter/src/") + libraryOf(className);
    // Element and render object of one node need distinct ids: serial 7 gives objects/14 and
    // objects/15, and no other serial reaches those. The XOR likewise makes the two hash codes
    // differ. Class ids fall between 1000 and 9999.
    return {{"type", "@Instance"},
            {"kind", "PlainInstance"},
            {"id", "objects/" + std::to_string(node.serial * 2 + (renderObject ? 1 : 0))},
            {"class",
             {{"type", "@Class"},
              {"id", "classes/" + std::to_string(1000 + qHash(className) % 9000)},
              {"name", className.toStdString()},
              {"library", {{"type", "@Library"}, {"id", "libraries/@" + std::to_string(qHash(library) % 100000000)}, {"name", ""}, {"uri", library.toStdString()}}}}},
            {"identityHashCode", renderObject ? node.identityHash ^ 0x2a5a5u : node.identityHash}};
}

} // namespace demo
