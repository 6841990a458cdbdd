// The readers of Flutter's widget inspector answers.
#include <string_view>

#include "connection/AppScreenshots.h"
#include "connection/InspectorAnswers.h"
#include "fuzz/FuzzTargets.h"
#include "model/JsonText.h"

namespace tevra::fuzz {

using nlohmann::ordered_json;

namespace {

// A description's parts put together again give the description.
void checkDescription(const InspectorNode &node)
{
    // Every part is judged against the raw description, so a reader that drops or invents a
    // character is caught whichever branch applies.
    const WidgetDescription read = readWidgetDescription(node.description);
    if (read.key.kind == WidgetKey::Kind::none) {
        if (read.type != node.description || !read.key.shown.isEmpty())
            violated("a description without a key is not its type");
        return;
    }
    // Example: type Text and shown [<'a'>] must join to Text-[<'a'>].
    if (read.type + QLatin1Char('-') + read.key.shown != node.description)
        violated("a description's type and key do not make the description");
    // The shown form is rebuilt from the value: a gives [<'a'>]. There is a single arg call, so a
    // %1 inside the value stays as it is.
    if (read.key.kind == WidgetKey::Kind::text && QStringLiteral("[<'%1'>]").arg(read.key.value) != read.key.shown)
        violated("a string key's value is not what its text shows");
    if (read.key.kind != WidgetKey::Kind::text && !read.key.value.isEmpty())
        violated("a key that is not a string key has a value");
}

// The tree is a flat list in which parent and children hold indexes into the same list. An empty
// tree passes.
void checkTree(const InspectorTree &tree)
{
    // No child is counted twice: a list is strictly increasing, and a child must name the node
    // listing it as its parent. The total therefore tells whether every node but the root is
    // listed.
    std::size_t childLinks = 0;
    for (std::size_t i = 0; i < tree.nodes.size(); ++i) {
        const InspectorNode &node = tree.nodes[i];
        checkDescription(node);
        if (i == 0) {
            if (node.parent != -1 || node.depth != 0)
                violated("the root has a parent or a depth");
        } else {
            // Parents come first, so the parent's own depth has been checked by now. violated does
            // not return, which keeps the index used for the depth check in range.
            if (node.parent < 0 || std::size_t(node.parent) >= i)
                violated("a node's parent does not come before it");
            if (node.depth != tree.nodes[std::size_t(node.parent)].depth + 1)
                violated("a node is not one level below its parent");
        }
        // Starting from the node's own index makes every child come after it; the strict
        // comparison also refuses duplicates. For node 2, children 3 and 5 pass, 3 and 3 do not.
        int previous = int(i);
        for (const int child : node.children) {
            if (child <= previous || std::size_t(child) >= tree.nodes.size())
                violated("a node's children are out of range or out of order");
            if (tree.nodes[std::size_t(child)].parent != int(i))
                violated("a child names another parent");
            previous = child;
        }
        // Preorder: a node's first child follows it at once.
        if (!node.children.empty() && std::size_t(node.children.front()) != i + 1)
            violated("a tree is not in preorder");
        childLinks += node.children.size();
    }
    // Three nodes need two links. The empty tree is left out first because size() - 1 would wrap
    // around for it.
    if (!tree.nodes.empty() && childLinks != tree.nodes.size() - 1)
        violated("a tree's nodes are not all reachable from the root");
}

// A chain runs from the root down: node 0 has parent -1 and depth 0, node 2 has parent 1 and depth
// 2.
void checkChain(const std::vector<InspectorNode> &chain)
{
    if (chain.empty())
        violated("a parent chain was read empty");
    for (std::size_t i = 0; i < chain.size(); ++i) {
        checkDescription(chain[i]);
        if (chain[i].depth != int(i) || chain[i].parent != int(i) - 1)
            violated("a parent chain's node is out of place");
    }

    const WidgetPick key = pickKeyFromChain(chain);
    // Exactly one of the two must hold: a usable pick has no reason, and an unusable one says why.
    if (key.usable() != key.reason.isEmpty())
        violated("a pick is usable and has a reason, or neither");
    if (key.usable()) {
        // The optional is tested before it is dereferenced, so a missing element type is reported
        // as a broken rule.
        if (key.key.isEmpty() || !key.elementType || *key.elementType != elementTypeForWidget(key.keyedType))
            violated("a usable key pick lacks its key or element type");
    } else if (!key.key.isEmpty() || key.elementType) {
        violated("an unusable key pick fills something in");
    }

    // Preset to -1, the value that must still be there when no button is found.
    int index = -1;
    const WidgetPick button = pickButtonFromChain(chain, &index);
    if (button.usable()) {
        if (index < 0 || std::size_t(index) >= chain.size())
            violated("a button pick names a node outside the chain");
        if (elementTypeForWidget(button.keyedType) != TevraTestElementType::button)
            violated("a button pick is no button");
    } else if (index != -1) {
        violated("an unusable button pick names a node");
    }
}

// Every reader the widget inspector uses on one answer; only a refusal of
// its shape may come out of them.
void readAll(const ordered_json &answer)
{
    // Each reader has its own try, so a refusal by one does not keep the answer from the next. Any
    // other exception type leaves the function and ends the run. violated aborts instead of
    // throwing, so these handlers cannot swallow a broken rule.
    try {
        checkTree(readInspectorTree(answer, 100000));
    } catch (const InspectorFormatError &) {
    }
    try {
        checkChain(readParentChain(answer));
    } catch (const InspectorFormatError &) {
    }
    try {
        for (const InspectorNode &node : readNodeList(answer)) {
            checkDescription(node);
            if (!node.children.empty())
                violated("a listed node has children");
        }
    } catch (const InspectorFormatError &) {
    }
    try {
        // The result is dropped: the call only shows that nothing but a format refusal is thrown.
        readTextData(answer);
    } catch (const InspectorFormatError &) {
    }
    // This reader reports a missing size by an empty optional and runs outside any try, so
    // whatever it throws escapes. The negated test would also catch a NaN, which a comparison with
    // <= 0 would let through.
    if (const auto size = readLayoutSize(answer); size && !(size->first > 0 && size->second > 0))
        violated("a layout size that is not positive");
    // A screenshot answer: the inspector's result text, or the VM's object.
    for (const ordered_json *image : {&answer, answer.is_object() && answer.contains("screenshot") ? &answer["screenshot"] : &answer}) {
        // Without a screenshot member both rounds decode the whole answer. The loop asks contains
        // first because the const operator[] of the JSON library requires the key to exist.
        try {
            const AppScreenshot shot = decodeScreenshot(*image);
            if (shot.width <= 0 || shot.height <= 0 || !shot.png.startsWith("\x89PNG\r\n\x1a\n")
                || shot.png.size() > kMaxScreenshotBytes)
                violated("a screenshot was taken in that is no PNG");
        } catch (const ScreenshotError &) {
        }
    }
}

} // namespace

int inspectorAnswer(const std::uint8_t *data, std::size_t size)
{
    // The JSON-RPC client parses each frame with parseJsonText; the
    // inspector reads the extension's answer and its result member.
    const std::optional<ordered_json> parsed = parseJsonText(std::string_view(reinterpret_cast<const char *>(data), size));
    // Text that is no JSON is an ordinary outcome, so the run ends quietly.
    if (!parsed)
        return 0;
    // The whole answer goes to the readers first, so they also meet shapes that extensionResult
    // would refuse.
    readAll(*parsed);
    try {
        readAll(extensionResult(*parsed));
    } catch (const InspectorFormatError &) {
    }
    return 0;
}

} // namespace tevra::fuzz
