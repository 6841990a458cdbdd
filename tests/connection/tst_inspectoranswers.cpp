/*
 * Checks how the readers behind InspectorAnswers.h turn a Flutter widget inspector's JSON into
 * nodes, parent chains and trees, and what is then picked or counted from them. No app runs: small
 * helpers build the JSON, or a row holds it as text, and it goes through a reader before the
 * result is compared. Picks and key lookups work on the read nodes, so their tests go through
 * readParentChain or readInspectorTree too. Most cases are rows that a _data slot adds and the
 * slot of the same name fetches by column name. The rows share no state, so their order does not
 * matter.
 */
#include <QTest>

#include <initializer_list>
#include <string>

#include "connection/InspectorAnswers.h"

using namespace tevra;
using nlohmann::ordered_json;
using Kind = WidgetKey::Kind;
using E = TevraTestElementType;

namespace {

// One widget of a parent chain as getParentChain writes it; `local` for the
// app's own widgets.
struct Link {
    // The widget's type, followed by "-[...]" when it has a key; the tests set a widget's key
    // through this text alone.
    const char *description;
    // Decides what an unusable key does to a pick: on one of the app's own widgets it ends the
    // search, on a framework widget it is passed over.
    bool local = true;
    // Null leaves textPreview out of the JSON altogether.
    const char *preview = nullptr;
    // Null leaves widgetRuntimeType out, so that the reader has to take the type from the
    // description.
    const char *runtimeType = nullptr;
};

// Optional members are added only when the link sets them, so most chains also exercise the
// reader's defaults.
ordered_json nodeJson(const Link &link)
{
    ordered_json node = {{"description", link.description}, {"createdByLocalProject", link.local}};
    if (link.preview)
        node["textPreview"] = link.preview;
    if (link.runtimeType)
        node["widgetRuntimeType"] = link.runtimeType;
    return node;
}

// getParentChain's answer: every entry a path node holding the node and
// its children.
ordered_json chainJson(std::initializer_list<Link> links)
{
    // Made an array up front, so that an empty list of links would still give [] and not null.
    ordered_json chain = ordered_json::array();
    for (const Link &link : links)
        chain.push_back({{"node", nodeJson(link)}, {"children", ordered_json::array()}, {"childIndex", 0}});
    // The order of the links is kept: the root comes first and the tapped widget last.
    return chain;
}

// What the framework puts between a tapped Text and the button around it.
const Link kSemantics{"Semantics", false};
const Link kInkWell{"InkWell", false};
const Link kPadding{"Padding", false};
const Link kRoot{"[root]", false};
const Link kApp{"MyApp"};

ordered_json parse(const char *text)
{
    return ordered_json::parse(text);
}

// Lists the descriptions in the order the nodes are stored, which lets a test compare a whole
// preorder at once.
QStringList descriptions(const InspectorTree &tree)
{
    QStringList out;
    for (const InspectorNode &node : tree.nodes)
        out << node.description;
    return out;
}

// A text field's getProperties answer with its controller printed as
// TextEditingController.toString does, the text between ┤ and ├.
ordered_json fieldProperties(const QString &text, const char *selection)
{
    // Both values go into one arg call, which replaces the markers in a single pass. With two
    // chained calls, a "%2" inside the text would be taken for the selection's place.
    const QString controller = QStringLiteral("TextEditingController#1a2b3(TextEditingValue(text: \u2524%1\u251C, selection: %2, "
                                              "composing: TextRange(start: -1, end: -1)))")
                                   .arg(text, QLatin1StringView(selection));
    // The controller comes second, behind an unrelated property, so it has to be found by its name
    // and not by its position.
    return ordered_json::array({{{"description", "true"}, {"name", "enabled"}, {"value", true}},
                                {{"description", controller.toStdString()},
                                 {"type", "DiagnosticsProperty<TextEditingController>"},
                                 {"name", "controller"},
                                 {"defaultValue", "null"}}});
}

// The offset is the same whatever text it is paired with, even an empty one, so the expected text
// must not depend on it.
const char kCollapsed[] = "TextSelection.collapsed(offset: 5, affinity: TextAffinity.downstream, isDirectional: false)";

// A parent chain of these descriptions, root first, as read from getParentChain.
std::vector<InspectorNode> chainOf(const QStringList &descriptionsRootFirst)
{
    // Entries carry just the node, without the children and childIndex that chainJson writes, so
    // readParentChain has to do without those two.
    ordered_json chain = ordered_json::array();
    for (const QString &description : descriptionsRootFirst)
        chain.push_back({{"node", {{"description", description.toStdString()}, {"createdByLocalProject", true}}}});
    // Every node is marked as the app's own. A position in the given list is also the index in the
    // result, which the rows of expected indices rely on.
    return readParentChain(chain);
}

} // namespace

// Qt Test runs each private slot as a test, except those ending in _data, which it calls first to
// fill the rows for the slot of the same name. Column names are matched as strings at run time, so
// renaming one means changing its QFETCH or QTEST as well.
class InspectorAnswersTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Widget.toStringShort as Flutter writes it: the type, then "-" and the
    // key's own toString.
    void descriptionsSplitIntoTypeAndKey_data()
    {
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("type");
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("shown");
        // The value is the bare text between <' and '>, while shown keeps the whole bracket for
        // use in messages.
        QTest::newRow("string key") << "ElevatedButton-[<'login_button'>]" << "ElevatedButton" << Kind::text << "login_button"
                                    << "[<'login_button'>]";
        // The key's text may contain its own closing marks. Ending at the first '>] would give
        // "a"; the last one gives "a'>]b".
        QTest::newRow("key holding '>]") << "Text-[<'a'>]b'>]" << "Text" << Kind::text << "a'>]b" << "[<'a'>]b'>]";
        // Here the first "-[" is the one that counts: splitting at the last would give the type
        // "Text-[<'x".
        QTest::newRow("key holding -[") << "Text-[<'x-[y'>]" << "Text" << Kind::text << "x-[y" << "[<'x-[y'>]";
        // A hash sign inside a quoted key does not make it a changing key; compare the ObjectKey
        // row, where the hash stands outside quotes.
        QTest::newRow("key holding a hash sign") << "ListTile-[<'item#3'>]" << "ListTile" << Kind::text << "item#3"
                                                 << "[<'item#3'>]";
        QTest::newRow("key holding spaces and quotes") << "Text-[<'it's a key'>]" << "Text" << Kind::text << "it's a key"
                                                       << "[<'it's a key'>]";
        // Still a text key, with an empty value. The kind is what tells it from a widget without a
        // key, whose value is empty too.
        QTest::newRow("empty string key") << "Text-[<''>]" << "Text" << Kind::text << "" << "[<''>]";
        QTest::newRow("generic type") << "Draggable<String>-[<'drag_source'>]" << "Draggable<String>" << Kind::text
                                      << "drag_source" << "[<'drag_source'>]";
        // A key that is not plain text leaves value empty, so "3" can never be mistaken for the
        // text key '3'. It can still be read in shown.
        QTest::newRow("number key") << "ListTile-[<3>]" << "ListTile" << Kind::otherValue << "" << "[<3>]";
        QTest::newRow("string key of a subclass") << "Text-[String <'x'>]" << "Text" << Kind::otherValue << ""
                                                  << "[String <'x'>]";
        // Keys printed with a hash are of the changing kind: the digits differ from run to run, so
        // they cannot be used to find the widget again.
        QTest::newRow("GlobalKey") << "Form-[GlobalKey#1a2b3]" << "Form" << Kind::changing << "" << "[GlobalKey#1a2b3]";
        QTest::newRow("labeled GlobalKey") << "Scaffold-[LabeledGlobalKey<ScaffoldState>#0f3a1]" << "Scaffold"
                                           << Kind::changing << "" << "[LabeledGlobalKey<ScaffoldState>#0f3a1]";
        QTest::newRow("UniqueKey") << "Card-[#1a2b3]" << "Card" << Kind::changing << "" << "[#1a2b3]";
        QTest::newRow("ObjectKey") << "ListTile-[Product#9f00e]" << "ListTile" << Kind::changing << "" << "[Product#9f00e]";
        QTest::newRow("no key") << "Text" << "Text" << Kind::none << "" << "";
        QTest::newRow("generic type without key") << "ValueListenableBuilder<int>" << "ValueListenableBuilder<int>" << Kind::none
                                                  << "" << "";
        // Brackets alone are no key. Without a "-" before them the whole description is the type.
        QTest::newRow("the root") << "[root]" << "[root]" << Kind::none << "" << "";
        QTest::newRow("empty") << "" << "" << Kind::none << "" << "";
    }

    void descriptionsSplitIntoTypeAndKey()
    {
        QFETCH(QString, description);
        const WidgetDescription read = readWidgetDescription(description);
        // QTEST compares with the current row's column of the given name, so these columns need no
        // QFETCH.
        QTEST(read.type, "type");
        QTEST(read.key.kind, "kind");
        QTEST(read.key.value, "value");
        QTEST(read.key.shown, "shown");
    }

    void widgetTypesMapToElementTypes_data()
    {
        QTest::addColumn<QString>("runtimeType");
        QTest::addColumn<E>("expected");
        // One row per button type, so a type that is no longer recognised is reported by its own
        // name.
        for (const char *button : {"ElevatedButton", "FilledButton", "OutlinedButton", "TextButton", "IconButton",
                                   "FloatingActionButton", "MaterialButton", "CupertinoButton", "CupertinoDialogAction"})
            QTest::newRow(button) << QString::fromLatin1(button) << E::button;
        QTest::newRow("TextField") << "TextField" << E::textField;
        QTest::newRow("TextFormField") << "TextFormField" << E::textField;
        QTest::newRow("CupertinoTextField") << "CupertinoTextField" << E::textField;
        QTest::newRow("Text") << "Text" << E::text;
        QTest::newRow("RichText") << "RichText" << E::text;
        QTest::newRow("ListView") << "ListView" << E::listView;
        QTest::newRow("GridView") << "GridView" << E::gridView;
        QTest::newRow("Table") << "Table" << E::table;
        QTest::newRow("DataTable") << "DataTable" << E::table;
        // The type arguments are dropped before the lookup: SegmentedButton<Size> is looked up as
        // SegmentedButton.
        QTest::newRow("generic button") << "SegmentedButton<Size>" << E::button;
        QTest::newRow("generic widget") << "Draggable<String>" << E::widget;
        // With the next row this rules out matching by prefix or suffix: the whole name has to be
        // equal.
        QTest::newRow("a type that only starts like a button") << "TextButtonTheme" << E::widget;
        QTest::newRow("a type that only ends like one") << "MyText" << E::widget;
        QTest::newRow("the case matters") << "text" << E::widget;
        QTest::newRow("layout") << "Column" << E::widget;
        QTest::newRow("empty") << "" << E::widget;
    }

    void widgetTypesMapToElementTypes()
    {
        QFETCH(QString, runtimeType);
        QTEST(elementTypeForWidget(runtimeType), "expected");
    }

    // The key a pick fills in, found from the tapped widget up.
    void keyPicksSearchTheChainFromTheTappedEnd_data()
    {
        QTest::addColumn<ordered_json>("chain");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("keyedType");
        QTest::addColumn<E>("elementType");
        // An empty reason marks a row whose pick is usable. In the other rows the E::widget under
        // elementType is a filler that is not compared, since such a pick has no element type.
        QTest::addColumn<QString>("reason");
        const QString noReason;
        // Going up from Text, the nodes Padding, InkWell and Semantics have no key, so the search
        // ends at the button. The pick describes that button, not the Text that was tapped.
        QTest::newRow("Text inside a keyed button")
            << chainJson({kRoot, kApp, {"ElevatedButton-[<'login_button'>]"}, kSemantics, kInkWell, kPadding, {"Text", true, "Log in"}})
            << "login_button" << "ElevatedButton" << E::button << noReason;
        // The column's key 'form' is never reached, because the text field below it already has a
        // usable one.
        QTest::newRow("the nearest key wins") << chainJson({kRoot, {"Column-[<'form'>]"}, {"TextField-[<'email_field'>]"}, {"EditableText", false}})
                                              << "email_field" << "TextField" << E::textField << noReason;
        QTest::newRow("a keyed Text itself") << chainJson({kRoot, kApp, {"Text-[<'title_text'>]", true, "Demo Shop"}})
                                             << "title_text" << "Text" << E::text << noReason;
        // Both GlobalKeys belong to framework widgets, so the search goes on past them to the
        // list. The same kind of key on an app widget would end it.
        QTest::newRow("framework GlobalKeys passed over")
            << chainJson({kRoot, kApp, {"ListView-[<'product_list'>]"}, {"_OverlayEntryWidget-[LabeledGlobalKey<_OverlayEntryWidgetState>#5c2f1]", false},
                          {"Navigator-[GlobalObjectKey<NavigatorState> _WidgetsAppState#8e1a0]", false}, {"Text", true, "Product 3"}})
            << "product_list" << "ListView" << E::listView << noReason;
        QTest::newRow("framework number key passed over")
            << chainJson({kRoot, {"GridView-[<'grid'>]"}, {"KeyedSubtree-[<0>]", false}, {"Text", true, "Cell"}}) << "grid"
            << "GridView" << E::gridView << noReason;
        // An empty text key counts as no key, even on the app's own widget: the search goes on to
        // 'save' instead of giving a reason.
        QTest::newRow("an empty string key passed over")
            << chainJson({kRoot, {"OutlinedButton-[<'save'>]"}, {"Text-[<''>]", true, "Save"}}) << "save" << "OutlinedButton"
            << E::button << noReason;
        // keyedType keeps its type arguments, "Draggable<String>"; they are dropped for the
        // element type only.
        QTest::newRow("runtime type from the node, generics stripped for the element type")
            << chainJson({kRoot, {"Draggable<String>-[<'drag_source'>]", true, nullptr, "Draggable<String>"}, {"Text", true, "Apple"}})
            << "drag_source" << "Draggable<String>" << E::widget << noReason;
        // The search does not go on to the usable key 'page' further up, as that would name a
        // different widget from the one the app's author keyed. The key stays empty, while
        // keyedType still names the widget that stopped it.
        QTest::newRow("the app's own GlobalKey stops the search")
            << chainJson({kRoot, {"Column-[<'page'>]"}, {"Form-[GlobalKey#1a2b3]"}, {"TextFormField"}})
            << "" << "Form" << E::widget << "The nearest key, [GlobalKey#1a2b3] on Form, changes every time the app runs.";
        QTest::newRow("the app's own UniqueKey stops the search")
            << chainJson({kRoot, {"Column-[<'page'>]"}, {"Card-[#00ff1]"}, {"Text", true, "Hi"}}) << "" << "Card" << E::widget
            << "The nearest key, [#00ff1] on Card, changes every time the app runs.";
        // A number key is stable but not text, so it stops the search with another wording than a
        // changing key does.
        QTest::newRow("the app's own number key stops the search")
            << chainJson({kRoot, {"ListView-[<'product_list'>]"}, {"ListTile-[<3>]"}, {"Text", true, "Product 3"}}) << ""
            << "ListTile" << E::widget << "The nearest key, [<3>] on ListTile, is not a text key.";
        QTest::newRow("the app's own subclass key stops the search")
            << chainJson({kRoot, {"ListView-[<'list'>]"}, {"Text-[String <'x'>]", true, "x"}}) << "" << "Text" << E::widget
            << "The nearest key, [String <'x'>] on Text, is not a text key.";
        // With nothing to stop at, keyedType stays empty as well.
        QTest::newRow("no key anywhere") << chainJson({kRoot, kApp, {"Center"}, {"Text", true, "Hello"}}) << "" << "" << E::widget
                                         << "Neither it nor any widget around it has a key.";
    }

    void keyPicksSearchTheChainFromTheTappedEnd()
    {
        QFETCH(ordered_json, chain);
        // Fetched as a variable because it also decides below whether the pick should be usable.
        QFETCH(QString, reason);
        const std::vector<InspectorNode> read = readParentChain(chain);
        const WidgetPick pick = pickKeyFromChain(read);
        QTEST(pick.key, "key");
        QTEST(pick.keyedType, "keyedType");
        QCOMPARE(pick.reason, reason);
        // Usable and having a reason exclude each other: an empty reason must mean a usable pick,
        // and any other reason an unusable one.
        QCOMPARE(pick.usable(), reason.isEmpty());
        // elementType is an optional that holds a value for usable picks only, so usable() has to
        // be asked before it is dereferenced.
        if (pick.usable())
            QTEST(*pick.elementType, "elementType");
        else
            QVERIFY(!pick.elementType.has_value());
        // What was tapped is the chain's last node.
        QCOMPARE(pick.tappedType, read.back().runtimeType);
        QCOMPARE(pick.tappedText, read.back().textPreview);
    }

    void anEmptyChainPicksNothing()
    {
        const WidgetPick key = pickKeyFromChain({});
        QVERIFY(!key.usable());
        QVERIFY(key.key.isEmpty());
        // Any value that the search would not write will do here. It must still be 7 afterwards:
        // an empty chain leaves the caller's index untouched, so callers have to give it a start
        // value themselves.
        int index = 7;
        const WidgetPick button = pickButtonFromChain({}, &index);
        QVERIFY(!button.usable());
        QCOMPARE(index, 7);
    }

    // A label pick: the nearest button from the tapped widget up.
    void buttonPicksFindTheNearestButton_data()
    {
        QTest::addColumn<ordered_json>("chain");
        // Counted from the root at 0, although the search runs from the tapped end; -1 stands for
        // no button.
        QTest::addColumn<int>("buttonIndex");
        QTest::addColumn<QString>("buttonType");
        // The root is 0, MyApp 1 and the button 2. The four nodes below the button are passed
        // over.
        QTest::newRow("Text in a Material button")
            << chainJson({kRoot, kApp, {"ElevatedButton-[<'login_button'>]"}, kSemantics, kInkWell, kPadding, {"Text", true, "Log in"}})
            << 2 << "ElevatedButton";
        QTest::newRow("the button itself") << chainJson({kRoot, {"TextButton"}}) << 1 << "TextButton";
        // Unlike a key pick, a button pick needs no key. keyedType then simply names the button's
        // type.
        QTest::newRow("a Cupertino button without a key") << chainJson({kRoot, {"CupertinoButton"}, {"Text", true, "OK"}}) << 1
                                                          << "CupertinoButton";
        // The FloatingActionButton at 1 is a button too, but the IconButton at 2 is nearer to the
        // tapped Icon.
        QTest::newRow("the inner of two buttons") << chainJson({kRoot, {"FloatingActionButton"}, {"IconButton"}, {"Icon"}}) << 2
                                                  << "IconButton";
        QTest::newRow("a layout inside a button") << chainJson({kRoot, {"ElevatedButton"}, {"Column"}}) << 1 << "ElevatedButton";
        QTest::newRow("no button at all") << chainJson({kRoot, kApp, {"Text", true, "Hello"}}) << -1 << "";
    }

    void buttonPicksFindTheNearestButton()
    {
        QFETCH(ordered_json, chain);
        QFETCH(int, buttonIndex);
        QFETCH(QString, buttonType);
        // Starts at -1, the value expected when there is no button.
        int index = -1;
        // The chain is a temporary that is gone after this statement, so the pick has to own its
        // strings rather than point into the nodes.
        const WidgetPick pick = pickButtonFromChain(readParentChain(chain), &index);
        QCOMPARE(index, buttonIndex);
        QCOMPARE(pick.keyedType, buttonType);
        QCOMPARE(pick.usable(), buttonIndex >= 0);
        if (pick.usable())
            QCOMPARE(*pick.elementType, E::button);
        else
            QCOMPARE(pick.reason, QStringLiteral("It is not inside a button."));
        // The label is the caller's to find.
        QVERIFY(pick.label.isEmpty());
    }

    void nodesReadTheirOptionalMembers()
    {
        // Reads one node by itself, with every optional member set.
        const InspectorNode full = readInspectorNode(parse(
            R"({"description":"Text-[<'title_text'>]","widgetRuntimeType":"Text","valueId":"inspector-12","textPreview":"Demo Shop",
                "createdByLocalProject":true,"children":[{"description":"RichText"}]})"));
        QCOMPARE(full.runtimeType, QStringLiteral("Text"));
        QCOMPARE(full.valueId, QStringLiteral("inspector-12"));
        QCOMPARE(full.textPreview, QStringLiteral("Demo Shop"));
        QCOMPARE(full.key.value, QStringLiteral("title_text"));
        QVERIFY(full.createdByLocalProject);
        // The JSON has a child, but it is left unread: children holds indices into a tree's node
        // list, and a single node has no such list.
        QVERIFY(full.children.empty());

        // Missing and null members are the defaults; the type comes from the
        // description.
        const InspectorNode bare = readInspectorNode(
            parse(R"({"description":"Draggable<String>-[<'d'>]","valueId":null,"textPreview":null,"createdByLocalProject":null})"));
        // Taken from the description with the key cut off and the type arguments kept.
        QCOMPARE(bare.runtimeType, QStringLiteral("Draggable<String>"));
        QVERIFY(bare.valueId.isEmpty());
        QVERIFY(!bare.createdByLocalProject);
        // A parent of -1 means none, the same value a tree's root has.
        QCOMPARE(bare.parent, -1);
    }

    void aParentChainRunsFromTheRootDown()
    {
        ordered_json chain = chainJson({kRoot, kApp, {"Text", true, "Hi"}});
        // Put between the root and MyApp, so that a reader counting the entries instead of the
        // nodes would give MyApp the depth 2.
        chain.insert(chain.begin() + 1, nullptr); // entries that are null are passed over
        const std::vector<InspectorNode> read = readParentChain(chain);
        QCOMPARE(read.size(), std::size_t(3));
        for (int i = 0; i < 3; ++i) {
            // Depth and parent follow from the place among the nodes read: three nodes have the
            // depths 0, 1, 2 and the parents -1, 0, 1.
            QCOMPARE(read[std::size_t(i)].depth, i);
            QCOMPARE(read[std::size_t(i)].parent, i - 1);
        }
        QCOMPARE(read.back().textPreview, QStringLiteral("Hi"));
    }

    void nodeListsAndTextData()
    {
        const std::vector<InspectorNode> list =
            readNodeList(parse(R"([{"description":"Padding","valueId":"inspector-3","children":[{"description":"x"}]},{"description":"Text","textPreview":"Log in"}])"));
        QCOMPARE(list.size(), std::size_t(2));
        QCOMPARE(list[0].valueId, QStringLiteral("inspector-3"));
        // As with a single node, children in the JSON are not followed: the list has two nodes,
        // not three.
        QVERIFY(list[0].children.empty());
        // Null is an empty list here, whereas readParentChain refuses null.
        QVERIFY(readNodeList(nullptr).empty());

        // The property is found by its name, so textAlign standing before it makes no difference.
        QCOMPARE(readTextData(parse(R"([{"name":"textAlign","value":"start"},{"name":"data","value":"Log in"}])")),
                 std::optional<QString>(QStringLiteral("Log in")));
        // A data property whose value is null is no text, which is not the same as an empty one.
        QVERIFY(!readTextData(parse(R"([{"name":"data","value":null}])")).has_value());
        // A name that is a number, or missing, just makes the property one to pass over. An entry
        // that is not an object is refused instead.
        QVERIFY(!readTextData(parse(R"([{"name":7},{"value":"no name"}])")).has_value());
        QVERIFY(!readTextData(nullptr).has_value());
    }

    void extensionResultsAreTheResultMember()
    {
        // Compared as dumped text, so that nothing of the surrounding members, type and method,
        // may be left in the result.
        QCOMPARE(extensionResult(parse(R"({"result":{"description":"x"},"type":"_extensionType","method":"m"})")).dump(),
                 std::string(R"({"description":"x"})"));
        // A result that is null is a valid answer and is handed on; a missing result member is
        // refused.
        QVERIFY(extensionResult(parse(R"({"result":null})")).is_null());
    }

    // Trees are read without recursion, in preorder.
    void aWideTreeIsReadInPreorder()
    {
        constexpr int kItems = 10000;
        ordered_json items = ordered_json::array();
        // The inner braces make children an array of one object. One level less would make it the
        // object itself, which the reader refuses.
        for (int i = 0; i < kItems; ++i)
            items.push_back({{"description", "Item-[<'item_" + std::to_string(i) + "'>]"},
                             {"children", {{{"description", "Text"}, {"textPreview", "Item " + std::to_string(i)}}}}});
        const ordered_json root = {{"description", "[root]"}, {"children", std::move(items)}};

        const InspectorTree tree = readInspectorTree(root);
        // Every item brings one Text, and the root is one more: 2 * 10000 + 1 = 20001 nodes.
        QCOMPARE(tree.nodes.size(), std::size_t(2 * kItems + 1));
        QCOMPARE(tree.nodes[0].children.size(), std::size_t(kItems));
        for (int i = 0; i < kItems; ++i) {
            // In preorder each item is followed directly by its Text: item 0 is at 1 and its Text
            // at 2, item 3 is at 7 and its Text at 8.
            const std::size_t item = std::size_t(1 + 2 * i);
            const InspectorNode &itemNode = tree.nodes[item];
            const InspectorNode &text = tree.nodes[item + 1];
            QCOMPARE(itemNode.key.value, QStringLiteral("item_%1").arg(i));
            QCOMPARE(itemNode.parent, 0);
            QCOMPARE(itemNode.depth, 1);
            // The root's children are indices into nodes, so they go up in steps of two: 1, 3, 5
            // and so on.
            QCOMPARE(tree.nodes[0].children[std::size_t(i)], int(item));
            QCOMPARE(itemNode.children, std::vector<int>{int(item + 1)});
            QCOMPARE(text.parent, int(item));
            QCOMPARE(text.depth, 2);
            QCOMPARE(text.textPreview, QStringLiteral("Item %1").arg(i));
        }
    }

    // Far deeper than a recursive reader's stack would take.
    void aDeepChainIsReadWithoutRecursion_data()
    {
        QTest::addColumn<int>("depth");
        QTest::newRow("1,000 levels") << 1000;
        // Makes 150,001 nodes, read without passing a limit, so the default limit has to stay at
        // least that high.
        QTest::newRow("150,000 levels") << 150000;
    }

    void aDeepChainIsReadWithoutRecursion()
    {
        QFETCH(int, depth);
        ordered_json node = {{"description", "Text-[<'deep_leaf'>]"}};
        // Built from the leaf upwards, each round wrapping what is there so far in one more
        // parent. The last round, level 0, makes the root.
        for (int level = depth - 1; level >= 0; --level) {
            ordered_json parent = {{"description", level == 0 ? std::string("[root]") : "Padding"}, {"children", ordered_json::array()}};
            // Moved, not copied: a copy would go through the whole nested subtree again at every
            // level.
            parent["children"].push_back(std::move(node));
            node = std::move(parent);
        }
        const InspectorTree tree = readInspectorTree(node);
        // One node for each level and one for the leaf: a depth of 1000 gives 1001 nodes.
        QCOMPARE(tree.nodes.size(), std::size_t(depth) + 1);
        for (std::size_t i = 0; i < tree.nodes.size(); ++i) {
            QCOMPARE(tree.nodes[i].depth, int(i));
            // Converted before subtracting, so that the root gives -1; on the unsigned index the
            // subtraction would wrap around.
            QCOMPARE(tree.nodes[i].parent, int(i) - 1);
            // Each node has exactly one child, except the leaf at the end, which has none.
            QCOMPARE(tree.nodes[i].children.size(), std::size_t(i + 1 < tree.nodes.size() ? 1 : 0));
        }
        QCOMPARE(tree.nodes.back().key.value, QStringLiteral("deep_leaf"));
    }

    void preorderFollowsTheChildrenInOrder()
    {
        // Has a branch that goes deeper before its sibling follows, and both an empty and a null
        // children member, which mean the same.
        const ordered_json root = parse(R"({"description":"a","children":[
            {"description":"b","children":[{"description":"c"},{"description":"d","children":[{"description":"e"}]}]},
            {"description":"f","children":[]},
            {"description":"g","children":null}]})");
        const InspectorTree tree = readInspectorTree(root);
        QCOMPARE(descriptions(tree), (QStringList{"a", "b", "c", "d", "e", "f", "g"}));
        // By index: a 0, b 1, c 2, d 3, e 4, f 5, g 6. So e has the parent 3, while f and g go
        // back to 0.
        const std::vector<int> parents{-1, 0, 1, 1, 3, 0, 0};
        const std::vector<int> depths{0, 1, 2, 2, 3, 1, 1};
        for (std::size_t i = 0; i < tree.nodes.size(); ++i) {
            QCOMPARE(tree.nodes[i].parent, parents[i]);
            QCOMPARE(tree.nodes[i].depth, depths[i]);
        }
        // Direct children only, and not next to each other: the subtree of b takes up 2 to 4,
        // which puts f at 5.
        QCOMPARE(tree.nodes[0].children, (std::vector<int>{1, 5, 6}));
        QCOMPARE(tree.nodes[1].children, (std::vector<int>{2, 3}));
        // A null answer is a tree without nodes, not an error, so callers cannot count on nodes[0]
        // being there.
        QVERIFY(readInspectorTree(nullptr).nodes.empty());
    }

    void treesAboveTheLimitAreRefused_data()
    {
        QTest::addColumn<int>("nodes");
        QTest::addColumn<std::size_t>("maxNodes");
        QTest::addColumn<bool>("accepted");
        // The limit is inclusive, and the root counts towards it: 100 nodes are the root and 99
        // children.
        QTest::newRow("exactly the limit") << 100 << std::size_t(100) << true;
        QTest::newRow("one above") << 101 << std::size_t(100) << false;
        QTest::newRow("the default limit, far above") << 200001 << std::size_t(200000) << false;
        // The root is checked against the limit like any other node.
        QTest::newRow("a root with no room") << 1 << std::size_t(0) << false;
    }

    void treesAboveTheLimitAreRefused()
    {
        QFETCH(int, nodes);
        QFETCH(std::size_t, maxNodes);
        QFETCH(bool, accepted);
        ordered_json children = ordered_json::array();
        // Starts at 1 because the root is the first of the nodes.
        for (int i = 1; i < nodes; ++i)
            children.push_back({{"description", "Text"}});
        const ordered_json root = {{"description", "[root]"}, {"children", std::move(children)}};
        bool refused = false;
        try {
            // For a refused row the reader throws before anything is compared. If it returned a
            // tree instead, refused would stay false and the last check would fail.
            QCOMPARE(readInspectorTree(root, maxNodes).nodes.size(), std::size_t(nodes));
        } catch (const InspectorFormatError &) {
            refused = true;
        }
        QCOMPARE(refused, !accepted);
    }

    // A text field's value as its controller prints it; none where the
    // answer shows no controller.
    void editableTextComesFromTheController_data()
    {
        QTest::addColumn<ordered_json>("properties");
        QTest::addColumn<bool>("known");
        QTest::addColumn<QString>("text");
        QTest::newRow("an e-mail") << fieldProperties(QStringLiteral("a@b.c"), kCollapsed) << true << "a@b.c";
        // An empty field has a known value, the empty string. It must not look like a field whose
        // controller was not found.
        QTest::newRow("empty") << fieldProperties(QString(), kCollapsed) << true << "";
        // A controller without a selection prints another word after the text, so the end of the
        // text cannot be recognised by "TextSelection.collapsed".
        QTest::newRow("made with a text, no selection yet")
            << fieldProperties(QStringLiteral("Bring snacks"), "TextSelection.invalid") << true << "Bring snacks";
        // The text runs to the last ├, not the first one, which would cut this to "a".
        QTest::newRow("holding \u251C") << fieldProperties(QStringLiteral("a\u251Cb"), kCollapsed) << true << "a\u251Cb";
        QTest::newRow("holding both marks") << fieldProperties(QStringLiteral("\u2524x\u251C"), kCollapsed) << true << "\u2524x\u251C";
        // Even the closing mark together with ", selection: " may be typed into the field. Ending
        // at its first occurrence would give "x"; the last one gives the whole text.
        QTest::newRow("holding what follows the text")
            << fieldProperties(QStringLiteral("x\u251C, selection: y"), kCollapsed) << true << "x\u251C, selection: y";
        QTest::newRow("two lines") << fieldProperties(QStringLiteral("one\ntwo"), kCollapsed) << true << "one\ntwo";
        // The data property is what readTextData looks for; here it does not stand in for a
        // missing controller.
        QTest::newRow("no controller") << parse(R"([{"name":"enabled","value":true},{"name":"data","value":"x"}])") << false << "";
        QTest::newRow("a controller shown as null")
            << parse(R"([{"name":"controller","description":"null"}])") << false << "";
        // Nothing to read the text from, but not a malformed answer either: the result is no
        // value, and nothing is thrown.
        QTest::newRow("a controller without a description") << parse(R"([{"name":"controller","value":3}])") << false << "";
        QTest::newRow("a property without a name first")
            << [] {
                   ordered_json properties = fieldProperties(QStringLiteral("a@b.c"), kCollapsed);
                   // The object is spelled out because insert also has an overload that takes a
                   // brace list of elements.
                   properties.insert(properties.begin(), ordered_json::object({{"description", "x"}}));
                   return properties;
               }()
            << true << "a@b.c";
        QTest::newRow("no answer") << ordered_json(nullptr) << false << "";
    }

    void editableTextComesFromTheController()
    {
        QFETCH(ordered_json, properties);
        QFETCH(bool, known);
        QFETCH(QString, text);
        const std::optional<QString> read = readEditableText(properties);
        QCOMPARE(read.has_value(), known);
        // Rows without a known text leave the text column empty, and it is not compared.
        if (known)
            QCOMPARE(*read, text);
    }

    // Where the keyed widget sits in the chain, and the keyed list or grid
    // nearest above it.
    void theKeyedListAroundAWidget_data()
    {
        QTest::addColumn<QStringList>("chain");
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("keyedAt");
        // Checked only when the key is found; the -1 in rows with keyedAt -1 is there to fill the
        // column.
        QTest::addColumn<int>("listAt");
        // Indices count from the root: the ListView is 2 and the ListTile 6. The framework's nodes
        // between them have no keys and are passed over.
        const QStringList tile{"[root]", "MyApp", "ListView-[<'product_list'>]", "Scrollable", "Viewport", "SliverList",
                               "ListTile-[<'product_3'>]", "InkWell", "Padding", "Text"};
        QTest::newRow("tile in a keyed ListView") << tile << "product_3" << 6 << 2;
        // The search starts strictly above the given widget, so a list is never reported as its
        // own enclosing list.
        QTest::newRow("the list itself has none above") << tile << "product_list" << 2 << -1;
        QTest::newRow("tile in a keyed GridView")
            << QStringList{"[root]", "GridView-[<'grid'>]", "SliverGrid", "Card-[<'cell_1'>]", "Text"} << "cell_1" << 3 << 1;
        QTest::newRow("the nearest of nested lists")
            << QStringList{"[root]", "ListView-[<'outer'>]", "Column", "ListView-[<'inner'>]", "ListTile-[<'row'>]"} << "row" << 4 << 3;
        // A list without a key is of no use for finding it again, so the outer one at 1 is taken,
        // although ListView at 3 is nearer.
        QTest::newRow("an unkeyed list passed over")
            << QStringList{"[root]", "ListView-[<'outer'>]", "Column", "ListView", "ListTile-[<'row'>]"} << "row" << 4 << 1;
        // A number key does not count as a key here, but nor does it stop the search as it does in
        // a key pick. There is just no other list above.
        QTest::newRow("a list keyed by a number passed over")
            << QStringList{"[root]", "ListView-[<3>]", "ListTile-[<'row'>]"} << "row" << 2 << -1;
        QTest::newRow("a list below the keyed widget does not count")
            << QStringList{"[root]", "Card-[<'card'>]", "ListView-[<'inside'>]", "Text"} << "card" << 1 << -1;
        QTest::newRow("a Table is no list") << QStringList{"[root]", "Table-[<'table'>]", "Text-[<'cell'>]"} << "cell" << 2 << -1;
        QTest::newRow("no list") << QStringList{"[root]", "Column", "ElevatedButton-[<'login_button'>]", "Text"} << "login_button" << 2
                                 << -1;
        // Index 4, not 2, because the lookup starts from the tapped end. The list follows from
        // that: inner at 3, where the upper Card would have given 1.
        QTest::newRow("the same key twice: the one nearest the tap")
            << QStringList{"[root]", "ListView-[<'list'>]", "Card-[<'same'>]", "ListView-[<'inner'>]", "Text-[<'same'>]"} << "same"
            << 4 << 3;
        QTest::newRow("a key not in the chain") << tile << "product_4" << -1 << -1;
        // The comparison is made with text keys only, so a key of 3 in the app is not found by
        // asking for "3".
        QTest::newRow("a number key is not its text") << QStringList{"[root]", "ListTile-[<3>]"} << "3" << -1 << -1;
    }

    void theKeyedListAroundAWidget()
    {
        QFETCH(QStringList, chain);
        QFETCH(QString, key);
        QFETCH(int, keyedAt);
        const std::vector<InspectorNode> read = chainOf(chain);
        QCOMPARE(keyedIndex(read, key), keyedAt);
        if (keyedAt >= 0)
            QTEST(enclosingKeyedList(read, keyedAt), "listAt");
    }

    void listsAreLookedForAboveTheGivenPlaceOnly()
    {
        const std::vector<InspectorNode> chain = chainOf({"[root]", "ListView-[<'list'>]", "ListTile-[<'row'>]"});
        // Index 1 is the list itself, and above it is just the root.
        QCOMPARE(enclosingKeyedList(chain, 1), -1);
        QCOMPARE(enclosingKeyedList(chain, 0), -1);
        // What keyedIndex gives for a key it did not find, so its result can be passed on without
        // a check in between.
        QCOMPARE(enclosingKeyedList(chain, -1), -1);
        // Past the end: the whole chain.
        QCOMPARE(enclosingKeyedList(chain, 10), 1);
        // An index past the end must be cut down to the chain's size, which is zero here.
        QCOMPARE(enclosingKeyedList({}, 3), -1);
    }

    void keysAreCountedOverTheWholeTree_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("count");
        // One directly under the Column, one on the Card beside it and one two levels inside that
        // Card.
        QTest::newRow("three, at any depth") << "dup" << 3;
        QTest::newRow("once") << "single" << 1;
        QTest::newRow("not there") << "missing" << 0;
        QTest::newRow("a number key is not its text") << "3" << 0;
        // Keys of the changing kind are not counted, even when asked for by the exact text shown
        // in their brackets.
        QTest::newRow("a GlobalKey is no text key") << "GlobalKey#1a2b3" << 0;
        QTest::newRow("the case matters") << "DUP" << 0;
    }

    void keysAreCountedOverTheWholeTree()
    {
        QFETCH(QString, key);
        // With the default of null the children member is left out entirely, as in an answer for a
        // leaf.
        const auto node = [](const char *description, ordered_json children = nullptr) {
            ordered_json made = {{"description", description}};
            if (!children.is_null())
                made["children"] = std::move(children);
            return made;
        };
        // The lists are made with array() so that a list holding a single node stays an array of
        // one.
        const ordered_json column = node("Column", ordered_json::array({
            node("Text-[<'dup'>]"),
            node("Card-[<'dup'>]", ordered_json::array({node("Padding", ordered_json::array({node("Text-[<'dup'>]")}))})),
            node("ListTile-[<3>]"),
            node("Form-[GlobalKey#1a2b3]"),
            node("Text-[<'single'>]"),
        }));
        const InspectorTree tree = readInspectorTree(node("[root]", ordered_json::array({column})));
        QTEST(countKey(tree, key), "count");
        // A tree without nodes counts zero for every key asked for.
        QCOMPARE(countKey(InspectorTree{}, key), 0);
    }

    // Answers of the wrong shape are refused with InspectorFormatError,
    // wherever the fault sits.
    void malformedAnswersAreRefused_data()
    {
        // Names the function to call, matched in the test below; answer is the JSON it gets, as
        // text.
        QTest::addColumn<QString>("reader");
        QTest::addColumn<QString>("answer");
        QTest::newRow("tree: not an object") << "tree" << R"(["a"])";
        QTest::newRow("tree: a string") << "tree" << R"("[root]")";
        // The description is the one member a node cannot do without. The others may be missing or
        // null, but not of another type.
        QTest::newRow("tree: no description") << "tree" << R"({"valueId":"inspector-1"})";
        QTest::newRow("tree: description a number") << "tree" << R"({"description":3})";
        QTest::newRow("tree: description null") << "tree" << R"({"description":null})";
        QTest::newRow("tree: children an object") << "tree" << R"({"description":"a","children":{"description":"b"}})";
        QTest::newRow("tree: children a string") << "tree" << R"({"description":"a","children":"b"})";
        // A null child is refused, while a null entry in a parent chain is passed over.
        QTest::newRow("tree: a child null") << "tree" << R"({"description":"a","children":[null]})";
        QTest::newRow("tree: a child a number") << "tree" << R"({"description":"a","children":[{"description":"b"},1]})";
        // The fault sits three levels below the root, so every node has to be checked and not just
        // the first ones.
        QTest::newRow("tree: deep child without description")
            << "tree" << R"({"description":"a","children":[{"description":"b","children":[{"description":"c","children":[{}]}]}]})";
        QTest::newRow("tree: runtime type a number") << "tree" << R"({"description":"a","widgetRuntimeType":1})";
        QTest::newRow("tree: id an object") << "tree" << R"({"description":"a","valueId":{"id":1}})";
        QTest::newRow("tree: preview a list") << "tree" << R"({"description":"a","textPreview":["x"]})";
        // No conversion is made from text: "true" in quotes is not a boolean.
        QTest::newRow("tree: local as text") << "tree" << R"({"description":"a","createdByLocalProject":"true"})";
        QTest::newRow("chain: an object") << "chain" << R"({"node":{"description":"a"}})";
        QTest::newRow("chain: null") << "chain" << "null";
        // A chain has to contain at least the tapped widget, so an empty one is refused, and so is
        // one of nulls alone, as nothing is left after passing them over.
        QTest::newRow("chain: empty") << "chain" << "[]";
        QTest::newRow("chain: only nulls") << "chain" << "[null,null]";
        QTest::newRow("chain: entry a string") << "chain" << R"(["a"])";
        QTest::newRow("chain: entry without node") << "chain" << R"([{"children":[]}])";
        QTest::newRow("chain: node null") << "chain" << R"([{"node":null}])";
        // One bad node refuses the whole chain; the good one before it is not returned.
        QTest::newRow("chain: node without description") << "chain" << R"([{"node":{"description":"a"}},{"node":{}}])";
        QTest::newRow("list: an object") << "list" << R"({"description":"a"})";
        QTest::newRow("list: an entry without description") << "list" << R"([{"description":"a"},{"valueId":"b"}])";
        QTest::newRow("list: an entry a number") << "list" << "[1]";
        QTest::newRow("text: an object") << "text" << R"({"name":"data","value":"x"})";
        QTest::newRow("text: a property a string") << "text" << R"(["data"])";
        QTest::newRow("editable: an object") << "editable" << R"({"name":"controller","description":"x"})";
        QTest::newRow("editable: a string") << "editable" << R"("TextEditingController#1a2b3")";
        QTest::newRow("editable: a number") << "editable" << "5";
        QTest::newRow("editable: a property a string") << "editable" << R"(["controller"])";
        QTest::newRow("result: a list") << "result" << R"([{"result":1}])";
        // An object without a result member is refused, unlike one whose result is null.
        QTest::newRow("result: missing") << "result" << R"({"enabled":"true"})";
        QTest::newRow("result: a string") << "result" << R"("result")";
    }

    void malformedAnswersAreRefused()
    {
        QFETCH(QString, reader);
        QFETCH(QString, answer);
        // Parsed before the try block, so that a mistake in a row's JSON ends the test and is not
        // taken for a refusal by the reader.
        const ordered_json json = ordered_json::parse(answer.toStdString());
        bool thrown = false;
        try {
            // The results are dropped, since only the exception matters. Any name not listed goes
            // to extensionResult, so rows for a further reader need a branch of their own.
            if (reader == QLatin1StringView("tree"))
                readInspectorTree(json);
            else if (reader == QLatin1StringView("chain"))
                readParentChain(json);
            else if (reader == QLatin1StringView("list"))
                readNodeList(json);
            else if (reader == QLatin1StringView("text"))
                readTextData(json);
            else if (reader == QLatin1StringView("editable"))
                readEditableText(json);
            else
                extensionResult(json);
        } catch (const InspectorFormatError &error) {
            thrown = true;
            // Every refusal has to begin with the same words, whichever reader it comes from, so a
            // changed wording has to be changed in all of them.
            QVERIFY(QString::fromUtf8(error.what()).startsWith(QLatin1StringView("The app's widget inspector answered with ")));
        }
        // Catches a reader that returned normally, because then the checks in the catch block
        // never ran.
        QVERIFY(thrown);
    }
};

// Runs with a QCoreApplication, so no display is needed. The moc file is included after it because
// the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(InspectorAnswersTest)
#include "tst_inspectoranswers.moc"
