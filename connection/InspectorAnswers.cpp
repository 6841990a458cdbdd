/*
 * Turns the JSON answers of Flutter's widget inspector into plain structs and answers questions
 * about keys, buttons and lists from them. Trees, parent chains and node lists pass each node
 * through the same reader, which also splits the description into type and key, so they agree on
 * what a key is. A node or list of the wrong shape throws InspectorFormatError, while a text or
 * size that cannot be found comes back as nullopt. Parent chains run root first, and the searches
 * in them start at the end, so the widget nearest the tapped one wins.
 */
#include "connection/InspectorAnswers.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace tevra {

using nlohmann::ordered_json;

namespace {

// Never returns, so code after a failed check may use the value as checked. `what` completes the
// sentence and must be a noun phrase.
[[noreturn]] void malformed(const char *what)
{
    throw InspectorFormatError(std::string("The app's widget inspector answered with ") + what);
}

// Missing and null both give an empty string, so callers cannot tell them from empty text; any
// other type throws with `what`.
QString optionalText(const ordered_json &object, const char *name, const char *what)
{
    const auto member = object.find(name);
    if (member == object.end() || member->is_null())
        return {};
    if (!member->is_string())
        malformed(what);
    return QString::fromStdString(member->get<std::string>());
}

// A widget's type without its type arguments: `Draggable<String>` is a Draggable.
QString plainType(const QString &runtimeType)
{
    const qsizetype angle = runtimeType.indexOf(QLatin1Char('<'));
    return angle < 0 ? runtimeType : runtimeType.left(angle);
}

// Built on the first call and shared afterwards. Names match whole and case-sensitively, so an
// app's own `MyTextField` is not found here even if it extends TextField.
const QHash<QString, TevraTestElementType> &elementTypesByWidget()
{
    using E = TevraTestElementType;
    static const QHash<QString, E> table{
        // Material buttons.
        {QStringLiteral("ElevatedButton"), E::button},
        {QStringLiteral("FilledButton"), E::button},
        {QStringLiteral("OutlinedButton"), E::button},
        {QStringLiteral("TextButton"), E::button},
        {QStringLiteral("IconButton"), E::button},
        {QStringLiteral("FloatingActionButton"), E::button},
        {QStringLiteral("MaterialButton"), E::button},
        {QStringLiteral("RawMaterialButton"), E::button},
        {QStringLiteral("BackButton"), E::button},
        {QStringLiteral("CloseButton"), E::button},
        {QStringLiteral("SegmentedButton"), E::button},
        {QStringLiteral("RaisedButton"), E::button},
        {QStringLiteral("FlatButton"), E::button},
        // Cupertino buttons.
        {QStringLiteral("CupertinoButton"), E::button},
        {QStringLiteral("CupertinoDialogAction"), E::button},
        {QStringLiteral("CupertinoActionSheetAction"), E::button},
        {QStringLiteral("CupertinoNavigationBarBackButton"), E::button},
        // Text entry.
        {QStringLiteral("TextField"), E::textField},
        {QStringLiteral("TextFormField"), E::textField},
        {QStringLiteral("CupertinoTextField"), E::textField},
        // Text.
        {QStringLiteral("Text"), E::text},
        {QStringLiteral("RichText"), E::text},
        // Lists and tables.
        {QStringLiteral("ListView"), E::listView},
        {QStringLiteral("GridView"), E::gridView},
        {QStringLiteral("Table"), E::table},
        {QStringLiteral("DataTable"), E::table},
    };
    return table;
}

// Keeps the type arguments, unlike plainType. readInspectorNode already fills runtimeType from the
// description; the fallback serves nodes built in another way.
QString typeShown(const InspectorNode &node)
{
    return node.runtimeType.isEmpty() ? readWidgetDescription(node.description).type : node.runtimeType;
}

} // namespace

// `Text-[<'a'>]` splits at index 4 into the type `Text` and the key `[<'a'>]`. The key is 7
// characters long with 3 of quoting on each side, so its value is mid(3, 1), `a`.
WidgetDescription readWidgetDescription(const QString &description)
{
    WidgetDescription read;
    // The type never holds "-[", the key always starts with "[".
    const qsizetype split = description.indexOf(QLatin1StringView("-["));
    // Without both marks the whole description is the type and the key stays Kind::none. The first
    // "-[" is the one that counts, because the text of a key may hold another.
    if (split < 0 || !description.endsWith(QLatin1Char(']'))) {
        read.type = description;
        return read;
    }
    read.type = description.left(split);
    const QString shown = description.mid(split + 1);
    read.key.shown = shown;
    // ValueKey<String>.toString: "[<'" + value + "'>]", the value unescaped.
    if (shown.startsWith(QLatin1StringView("[<'")) && shown.endsWith(QLatin1StringView("'>]")) && shown.size() >= 6) {
        // The size check above refuses `[<'>]`, where one quote would satisfy both tests and mid
        // would get the length -1, meaning everything to the end. `[<''>]` has 6 characters and
        // gives an empty value.
        read.key.kind = WidgetKey::Kind::text;
        read.key.value = shown.mid(3, shown.size() - 6);
    } else if (shown.contains(QLatin1Char('#'))) {
        // Tested after the text form, so a string key such as `[<'item#3'>]` stays a text key.
        read.key.kind = WidgetKey::Kind::changing;
    } else {
        read.key.kind = WidgetKey::Kind::otherValue;
    }
    return read;
}

// The reference points into `reply`, which must outlive it. A null result is passed on, since some
// readers accept it as "nothing" and readParentChain refuses it.
const ordered_json &extensionResult(const ordered_json &reply)
{
    if (!reply.is_object())
        malformed("an answer that is not an object");
    const auto result = reply.find("result");
    if (result == reply.end())
        malformed("an answer without a result");
    return *result;
}

// Only the description is required. `parent`, `depth` and `children` keep their defaults, for the
// caller to fill in where they have a meaning.
InspectorNode readInspectorNode(const ordered_json &node)
{
    if (!node.is_object())
        malformed("a widget node that is not an object");
    InspectorNode read;
    const auto description = node.find("description");
    if (description == node.end() || !description->is_string())
        malformed("a widget node without a description");
    read.description = QString::fromStdString(description->get<std::string>());
    read.runtimeType = optionalText(node, "widgetRuntimeType", "a widget type that is not text");
    read.valueId = optionalText(node, "valueId", "a widget id that is not text");
    read.textPreview = optionalText(node, "textPreview", "a text preview that is not text");
    // Missing or null leaves the flag false, and pickKeyFromChain then passes over a key on this
    // widget that cannot be named.
    const auto local = node.find("createdByLocalProject");
    if (local != node.end() && !local->is_null()) {
        if (!local->is_boolean())
            malformed("a createdByLocalProject that is not true or false");
        read.createdByLocalProject = local->get<bool>();
    }
    // The key is taken from the description, so that is parsed even when the type was sent
    // separately. A type that was sent wins over the parsed one.
    const WidgetDescription parts = readWidgetDescription(read.description);
    read.key = parts.key;
    if (read.runtimeType.isEmpty())
        read.runtimeType = parts.type;
    return read;
}

// Walks depth first with its own stack. For A with children B and C, where B holds D, the nodes
// come out as A 0, B 1, D 2, C 3. The stack holds pointers into `result`, which must not change
// meanwhile.
InspectorTree readInspectorTree(const ordered_json &result, std::size_t maxNodes)
{
    InspectorTree tree;
    if (result.is_null())
        return tree;
    struct Pending {
        const ordered_json *json;
        int parent;
    };
    std::vector<Pending> pending{{&result, -1}};
    while (!pending.empty()) {
        const Pending next = pending.back();
        pending.pop_back();
        // Checked before a node is added, so exactly maxNodes nodes pass and one more throws; a
        // cut-off tree is never returned.
        if (tree.nodes.size() >= maxNodes)
            malformed("a widget tree larger than this program shows");
        InspectorNode node = readInspectorNode(*next.json);
        node.parent = next.parent;
        const int index = int(tree.nodes.size());
        // The parent was stored before its children were pushed, so its index is valid and its
        // depth final. Links are indices because push_back may move the nodes in memory.
        if (next.parent >= 0) {
            node.depth = tree.nodes[std::size_t(next.parent)].depth + 1;
            tree.nodes[std::size_t(next.parent)].children.push_back(index);
        }
        tree.nodes.push_back(std::move(node));
        const auto children = next.json->find("children");
        if (children == next.json->end() || children->is_null())
            continue;
        if (!children->is_array())
            malformed("widget children that are not a list");
        // Pushed last to first, so the first child comes out next.
        for (auto child = children->rbegin(); child != children->rend(); ++child)
            pending.push_back({&*child, index});
    }
    return tree;
}

std::vector<InspectorNode> readParentChain(const ordered_json &result)
{
    if (!result.is_array())
        malformed("a parent chain that is not a list");
    std::vector<InspectorNode> chain;
    chain.reserve(result.size());
    for (const ordered_json &entry : result) {
        if (entry.is_null())
            continue;
        if (!entry.is_object())
            malformed("a parent chain entry that is not an object");
        const auto node = entry.find("node");
        if (node == entry.end())
            malformed("a parent chain entry without a node");
        chain.push_back(readInspectorNode(*node));
        // Counted from the nodes kept, so skipped null entries leave no gap: three kept nodes get
        // depths 0, 1, 2 and parents -1, 0, 1.
        chain.back().depth = int(chain.size()) - 1;
        chain.back().parent = chain.back().depth - 1;
    }
    // Also reached when every entry was null, so a chain returned from here has at least one node.
    if (chain.empty())
        malformed("an empty parent chain");
    return chain;
}

// The nodes are not linked to each other: each keeps parent -1 and depth 0. One bad entry throws
// and the whole list is lost.
std::vector<InspectorNode> readNodeList(const ordered_json &result)
{
    if (result.is_null())
        return {};
    if (!result.is_array())
        malformed("a widget list that is not a list");
    std::vector<InspectorNode> nodes;
    nodes.reserve(result.size());
    for (const ordered_json &node : result)
        nodes.push_back(readInspectorNode(node));
    return nodes;
}

namespace {

// The property named `name` in a getProperties answer; null when there is
// none (or no answer).
const ordered_json *findProperty(const ordered_json &result, const char *name)
{
    // The pointer returned leads into `result` and is valid only as long as that is. When a name
    // occurs twice, the first property wins.
    if (result.is_null())
        return nullptr;
    if (!result.is_array())
        malformed("widget properties that are not a list");
    for (const ordered_json &property : result) {
        if (!property.is_object())
            malformed("a widget property that is not an object");
        const auto found = property.find("name");
        // A name that is not text compares unequal, so such a property is skipped instead of
        // throwing.
        if (found != property.end() && *found == name)
            return &property;
    }
    return nullptr;
}

} // namespace

// An empty string is a real value and is returned as such; nullopt means there is no `data`
// property or its value is not text.
std::optional<QString> readTextData(const ordered_json &result)
{
    const ordered_json *property = findProperty(result, "data");
    if (!property)
        return std::nullopt;
    const auto value = property->find("value");
    if (value != property->end() && value->is_string())
        return QString::fromStdString(value->get<std::string>());
    return std::nullopt;
}

std::optional<QString> readEditableText(const ordered_json &result)
{
    const ordered_json *property = findProperty(result, "controller");
    if (!property)
        return std::nullopt;
    const auto description = property->find("description");
    if (description == property->end() || !description->is_string())
        return std::nullopt;
    // TextEditingValue.toString brackets the text with U+2524 and U+251C;
    // the text itself may hold either, so the value runs to the last ├
    // before ", selection:".
    const QString shown = QString::fromStdString(description->get<std::string>());
    const QString start = QStringLiteral("TextEditingValue(text: \u2524");
    const qsizetype from = shown.indexOf(start);
    if (from < 0)
        return std::nullopt;
    const qsizetype textStart = from + start.size();
    qsizetype end = shown.lastIndexOf(QStringLiteral("\u251C, selection:"));
    // A miss is -1 and so falls below textStart too; then the last ├ anywhere is tried. The
    // comparison is strict because an end equal to textStart is an empty field, which must give an
    // empty string and not nullopt.
    if (end < textStart)
        end = shown.lastIndexOf(QChar(0x251C));
    if (end < textStart)
        return std::nullopt;
    return shown.mid(textStart, end - textStart);
}

// When the key occurs more than once, the index nearest the end is returned. The kind is compared
// as well, since other kinds leave `value` empty and would match an empty `key`.
int keyedIndex(const std::vector<InspectorNode> &chain, const QString &key)
{
    for (int i = int(chain.size()) - 1; i >= 0; --i) {
        const WidgetKey &nodeKey = chain[std::size_t(i)].key;
        if (nodeKey.kind == WidgetKey::Kind::text && nodeKey.value == key)
            return i;
    }
    return -1;
}

// chain[below] itself is not examined: with below 3 in a chain of 5, nodes 2, 1 and 0 are tried. A
// value past the end is cut to the chain's size, and 0 or less gives -1.
int enclosingKeyedList(const std::vector<InspectorNode> &chain, int below)
{
    for (int i = std::min(below, int(chain.size())) - 1; i >= 0; --i) {
        const InspectorNode &node = chain[std::size_t(i)];
        const TevraTestElementType type = elementTypeForWidget(node.runtimeType.isEmpty() ? node.description : node.runtimeType);
        // A list without a text key does not end the search, so a keyed one further out is still
        // found. Tables do not count.
        if ((type == TevraTestElementType::listView || type == TevraTestElementType::gridView)
            && node.key.kind == WidgetKey::Kind::text)
            return i;
    }
    return -1;
}

// Goes through the whole tree instead of stopping at a match, so a caller can tell a unique key
// (1) from a repeated or absent one.
int countKey(const InspectorTree &tree, const QString &key)
{
    int count = 0;
    for (const InspectorNode &node : tree.nodes) {
        if (node.key.kind == WidgetKey::Kind::text && node.key.value == key)
            ++count;
    }
    return count;
}

// Unlike the node readers, this answers an unexpected shape with nullopt instead of throwing. One
// unusable side makes the whole size unusable.
std::optional<std::pair<double, double>> readLayoutSize(const ordered_json &result)
{
    if (!result.is_object())
        return std::nullopt;
    const auto size = result.find("size");
    if (size == result.end() || !size->is_object())
        return std::nullopt;
    // Flutter writes each side with toStringAsFixed(1); a number is taken too.
    const auto side = [&](const char *name) -> std::optional<double> {
        const auto value = size->find(name);
        if (value == size->end())
            return std::nullopt;
        double number = 0;
        if (value->is_number()) {
            number = value->get<double>();
        } else if (value->is_string()) {
            bool ok = false;
            number = QString::fromStdString(value->get<std::string>()).toDouble(&ok);
            if (!ok)
                return std::nullopt;
        } else {
            return std::nullopt;
        }
        if (!std::isfinite(number) || number <= 0)
            return std::nullopt;
        return number;
    };
    const std::optional<double> width = side("width");
    const std::optional<double> height = side("height");
    if (!width || !height)
        return std::nullopt;
    return std::pair{*width, *height};
}

// Type arguments are cut off first, so `SegmentedButton<int>` is found as a button. A type not in
// the table becomes `widget`.
TevraTestElementType elementTypeForWidget(const QString &runtimeType)
{
    return elementTypesByWidget().value(plainType(runtimeType), TevraTestElementType::widget);
}

namespace {

// A `reason` is set here only for an empty chain. Both pick functions test it and return before
// they search.
WidgetPick tappedOf(const std::vector<InspectorNode> &chain)
{
    WidgetPick pick;
    if (chain.empty()) {
        pick.reason = QStringLiteral("The app reported no selected widget.");
        return pick;
    }
    pick.tappedType = typeShown(chain.back());
    pick.tappedText = chain.back().textPreview;
    return pick;
}

} // namespace

// `key` and `elementType` are filled in only on success. When a key ends the search, `keyedType`
// and `reason` name the widget that carries it.
WidgetPick pickKeyFromChain(const std::vector<InspectorNode> &chain)
{
    WidgetPick pick = tappedOf(chain);
    if (!pick.reason.isEmpty())
        return pick;
    // Inside the switch, `continue` moves on to the next widget outwards, while `break` leaves
    // just the switch and reaches the "not a text key" answer below it.
    for (auto node = chain.rbegin(); node != chain.rend(); ++node) {
        switch (node->key.kind) {
        case WidgetKey::Kind::none:
            continue;
        case WidgetKey::Kind::text:
            if (node->key.value.isEmpty())
                continue; // a step cannot name an empty key
            // A text key is taken whatever createdByLocalProject says; the flag matters only for
            // keys that cannot be named.
            pick.key = node->key.value;
            pick.keyedType = typeShown(*node);
            pick.elementType = elementTypeForWidget(pick.keyedType);
            return pick;
        case WidgetKey::Kind::changing:
            // With a text key `save` on an outer widget and a GlobalKey on a framework widget
            // inside it, the GlobalKey is passed over and `save` is picked. On one of the app's
            // own widgets the GlobalKey would end the search.
            if (!node->createdByLocalProject)
                continue;
            pick.keyedType = typeShown(*node);
            pick.reason = QStringLiteral("The nearest key, %1 on %2, changes every time the app runs.").arg(node->key.shown, pick.keyedType);
            return pick;
        case WidgetKey::Kind::otherValue:
            if (!node->createdByLocalProject)
                continue;
            break;
        }
        pick.keyedType = typeShown(*node);
        pick.reason = QStringLiteral("The nearest key, %1 on %2, is not a text key.").arg(node->key.shown, pick.keyedType);
        return pick;
    }
    pick.reason = QStringLiteral("Neither it nor any widget around it has a key.");
    return pick;
}

// `keyedType` holds the button's type here, whether or not the button has a key, and `key` and
// `label` stay empty. *buttonIndex is written only on success, so check usable() before reading
// it.
WidgetPick pickButtonFromChain(const std::vector<InspectorNode> &chain, int *buttonIndex)
{
    WidgetPick pick = tappedOf(chain);
    if (!pick.reason.isEmpty())
        return pick;
    for (int index = int(chain.size()) - 1; index >= 0; --index) {
        const InspectorNode &node = chain[std::size_t(index)];
        if (elementTypeForWidget(typeShown(node)) != TevraTestElementType::button)
            continue;
        pick.keyedType = typeShown(node);
        pick.elementType = TevraTestElementType::button;
        if (buttonIndex)
            *buttonIndex = index;
        return pick;
    }
    pick.reason = QStringLiteral("It is not inside a button.");
    return pick;
}

} // namespace tevra
