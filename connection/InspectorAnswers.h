#pragma once

#include <QString>

#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "model/Enums.h"

namespace tevra {

// An answer of Flutter's widget inspector that does not have the shape a
// debug Flutter app sends (a member missing or of the wrong type).
class InspectorFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A widget's key as the inspector writes it, after the runtime type:
// `ElevatedButton-[<'login_button'>]`.
struct WidgetKey {
    enum class Kind {
        none,        // no key
        text,        // a ValueKey<String>: the key a step can name
        changing,    // GlobalKey, UniqueKey, ObjectKey: a hash that differs every run
        otherValue,  // a ValueKey of another type, or of a subclass of ValueKey
    };
    Kind kind = Kind::none;
    QString value; // the string, for Kind::text
    QString shown; // the key as the description writes it, "[<'x'>]"
};

// The runtime type and key in a widget's description (Widget.toStringShort).
struct WidgetDescription {
    QString type;
    WidgetKey key;
};
WidgetDescription readWidgetDescription(const QString &description);

// One widget of the inspector's tree. In a tree, nodes are kept in preorder:
// a node's parent comes before it, its children follow it.
struct InspectorNode {
    QString description;
    QString runtimeType;
    QString valueId;     // the inspector's id ("inspector-12"); may be empty
    QString textPreview; // a Text's string, when previews were asked for
    WidgetKey key;
    bool createdByLocalProject = false;
    int parent = -1;
    int depth = 0;
    std::vector<int> children;
};

struct InspectorTree {
    std::vector<InspectorNode> nodes; // nodes[0] is the root; empty for no tree
};

// The `result` member of a service extension's answer; throws when there is none.
const nlohmann::ordered_json &extensionResult(const nlohmann::ordered_json &reply);

// A node without its children.
InspectorNode readInspectorNode(const nlohmann::ordered_json &node);
// A whole tree (getRootWidgetTree and the older summary tree calls), read
// without recursion; a null result is an empty tree. Trees above maxNodes
// nodes are refused.
InspectorTree readInspectorTree(const nlohmann::ordered_json &result, std::size_t maxNodes = 200000);
// getParentChain's list of path nodes, from the root down to the node asked
// about; each entry's node, without children.
std::vector<InspectorNode> readParentChain(const nlohmann::ordered_json &result);
// The children of a getChildrenSummaryTree answer, without their children.
std::vector<InspectorNode> readNodeList(const nlohmann::ordered_json &result);
// A Text's string: the `data` property of a getProperties answer.
std::optional<QString> readTextData(const nlohmann::ordered_json &result);
// A text field's value from its getProperties answer: the text its
// `controller` property prints (`TextEditingController#1a2b3(TextEditingValue(
// text: ┤a@b.c├, selection: …))`); none when it has no controller shown.
std::optional<QString> readEditableText(const nlohmann::ordered_json &result);
// The `size` of a layout explorer node: {"width": "400.0", "height": "800.0"}
// (numbers as text, as Flutter writes them); none when it has no usable size.
std::optional<std::pair<double, double>> readLayoutSize(const nlohmann::ordered_json &result);

// The step editor's element type for a widget's runtime type.
TevraTestElementType elementTypeForWidget(const QString &runtimeType);

// What a pick in the app gives the step editor.
struct WidgetPick {
    QString key;                                      // a usable key, or empty
    std::optional<TevraTestElementType> elementType;  // of the keyed widget
    QString keyedType;                                // the keyed widget's runtime type
    QString label;                                    // for a label pick: the button's text
    QString tappedType;                               // what the user tapped
    QString tappedText;                               // its text, when it shows one
    QString reason;                                   // why nothing can be filled in
    bool usable() const { return reason.isEmpty(); }
};

// The key to fill in for the node at the end of `chain` (root first): the
// nearest string key from the tapped widget up. A key of the app's own
// widgets that cannot be named (a hash, a number) ends the search with the
// reason; keys inside framework widgets are passed over.
WidgetPick pickKeyFromChain(const std::vector<InspectorNode> &chain);

// For a label: the nearest button from the tapped widget up. The label
// itself is looked up by the caller (the button's Text).
WidgetPick pickButtonFromChain(const std::vector<InspectorNode> &chain, int *buttonIndex = nullptr);

// Where in `chain` the widget with the text key `key` sits, from the end;
// -1 when none does.
int keyedIndex(const std::vector<InspectorNode> &chain, const QString &key);
// The nearest list or grid above chain[below] with a text key; -1 for none.
int enclosingKeyedList(const std::vector<InspectorNode> &chain, int below);
// How many widgets of the tree carry the text key `key`.
int countKey(const InspectorTree &tree, const QString &key);

} // namespace tevra
