/*
 * Checks how WidgetTreeRows turns an inspector tree into the rows of a list, with no window and no
 * connection. The helpers build the tree as a flat vector in which parents and children refer to
 * each other by index; `reset` hands it over, and the tests then toggle rows or set a search and
 * compare the types shown. Nodes have to be added in preorder, parents before their children.
 */
#include <QTest>

#include "ui/details/WidgetBrowser.h"

using namespace tevra;

namespace {

// A node as the inspector describes it; children follow in preorder.
InspectorNode node(const QString &description, int parent, std::vector<InspectorNode> &nodes)
{
    // Key and type come from the program's own readWidgetDescription, so the rows get what it
    // makes of a description. A negative parent marks a root at depth 0; otherwise the parent has
    // to be in `nodes` already, as its depth is read. Nothing is linked here, `add` does that.
    InspectorNode made;
    made.description = description;
    made.key = readWidgetDescription(description).key;
    made.runtimeType = readWidgetDescription(description).type;
    made.parent = parent;
    made.depth = parent < 0 ? 0 : nodes[std::size_t(parent)].depth + 1;
    return made;
}

// Appends the node, enters it in its parent's children and returns its index for use as a later
// parent. Indices stay valid when push_back moves the vector's storage, which references wouldn't.
int add(std::vector<InspectorNode> &nodes, const QString &description, int parent, const QString &text = {})
{
    InspectorNode made = node(description, parent, nodes);
    made.textPreview = text;
    nodes.push_back(made);
    const int index = int(nodes.size()) - 1;
    if (parent >= 0)
        nodes[std::size_t(parent)].children.push_back(index);
    return index;
}

QStringList typesShown(const WidgetTreeRows &rows)
{
    QStringList types;
    for (int row = 0; row < rows.rowCount(); ++row)
        types << rows.nodeAt(row).runtimeType;
    return types;
}

} // namespace

class WidgetTreeRowsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // At first the tree opens down to every widget with a usable key, and no
    // further: keyless branches stay closed.
    void opensTheWayToKeyedWidgets()
    {
        std::vector<InspectorNode> nodes;
        const int root = add(nodes, QStringLiteral("[root]"), -1);
        const int column = add(nodes, QStringLiteral("Column"), root);
        const int button = add(nodes, QStringLiteral("ElevatedButton-[<'login_button'>]"), column);
        add(nodes, QStringLiteral("Text"), button, QStringLiteral("Log in"));
        const int keyless = add(nodes, QStringLiteral("Padding"), column);
        add(nodes, QStringLiteral("SizedBox"), keyless);
        const int hashed = add(nodes, QStringLiteral("Form-[GlobalKey#1a2b3]"), column);
        add(nodes, QStringLiteral("Text"), hashed);

        WidgetTreeRows rows;
        rows.reset({nodes});
        // Five of the eight nodes show. Column is open because the keyed button lies below it;
        // both Text nodes and the SizedBox stay hidden under closed rows.
        QCOMPARE(typesShown(rows), (QStringList{"[root]", "Column", "ElevatedButton", "Padding", "Form"}));
        QVERIFY(!rows.isExpanded(2)); // the keyed button itself stays closed
        // The argument is a row, not a node index: Padding is row 3 but node 4, since the Text
        // under the closed button takes no row.
        rows.toggle(3);
        QCOMPARE(typesShown(rows).mid(3, 2), (QStringList{"Padding", "SizedBox"}));
        rows.toggle(3);
        QCOMPARE(rows.rowCount(), 5);
    }

    // A search lists the matching widgets flat, by key, type or text, in
    // any case; nothing opens there.
    void searchesKeysTypesAndTexts_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("types");
        // Matches the key login_button but not the text "Log in", where the space breaks the
        // match; the "log in" row below is the reverse case.
        QTest::newRow("key") << "LOGIN" << QStringList{"ElevatedButton"};
        QTest::newRow("type") << "text" << QStringList{"Text", "TextField"};
        QTest::newRow("text") << "log in" << QStringList{"Text"};
        QTest::newRow("hash key text") << "#1a2b3" << QStringList{"Form"};
        QTest::newRow("nothing") << "basket" << QStringList{};
        // Blank text gives the ordinary tree, so the Text under the closed button is missing from
        // the list.
        QTest::newRow("blank is no search") << "  " << QStringList{"[root]", "Column", "ElevatedButton", "TextField", "Form"};
    }
    void searchesKeysTypesAndTexts()
    {
        QFETCH(QString, search);
        QFETCH(QStringList, types);
        std::vector<InspectorNode> nodes;
        const int root = add(nodes, QStringLiteral("[root]"), -1);
        const int column = add(nodes, QStringLiteral("Column"), root);
        const int button = add(nodes, QStringLiteral("ElevatedButton-[<'login_button'>]"), column);
        add(nodes, QStringLiteral("Text"), button, QStringLiteral("Log in"));
        add(nodes, QStringLiteral("TextField-[<'email'>]"), column);
        add(nodes, QStringLiteral("Form-[GlobalKey#1a2b3]"), column);

        WidgetTreeRows rows;
        rows.reset({nodes});
        rows.setSearch(search);
        QCOMPARE(typesShown(rows), types);
        // Left out for the blank search, where the tree is shown and its root is open.
        if (!search.trimmed().isEmpty()) {
            for (int row = 0; row < rows.rowCount(); ++row)
                QVERIFY(!rows.isExpanded(row));
        }
    }

    // However wide or deep the tree, the rows stay bounded and the rest is
    // counted; building them recurses nowhere.
    void staysBoundedForHugeTrees()
    {
        std::vector<InspectorNode> nodes;
        const int root = add(nodes, QStringLiteral("[root]"), -1);
        const int wide = add(nodes, QStringLiteral("Column-[<'wide'>]"), root);
        for (int i = 0; i < 20000; ++i)
            add(nodes, QStringLiteral("SizedBox-[<'box_%1'>]").arg(i), wide);
        // The chain is added after all the boxes, which keeps preorder although it hangs from the
        // root again. With the root at depth 0, the paddings take depths 1 to 1000 and the leaf
        // 1001.
        int parent = root;
        for (int depth = 0; depth < 1000; ++depth)
            parent = add(nodes, QStringLiteral("Padding"), parent);
        add(nodes, QStringLiteral("Text-[<'deep_leaf'>]"), parent);

        WidgetTreeRows rows;
        rows.reset({nodes});
        QCOMPARE(rows.rowCount(), WidgetTreeRows::kMaxRows);
        // Holds for all 21002 nodes because each branch leads to a keyed widget and so is open;
        // nodes under a closed row would be in neither count.
        QCOMPARE(rows.rowCount() + rows.hiddenCount(), int(nodes.size()));

        // The leaf lies behind the 20000 boxes, past the row limit, so the search has to go
        // through the nodes and not the rows shown.
        rows.setSearch(QStringLiteral("deep_leaf"));
        QCOMPARE(rows.rowCount(), 1);
        QCOMPARE(rows.nodeAt(0).depth, 1001);
        rows.setSearch(QStringLiteral("box_"));
        QCOMPARE(rows.rowCount(), WidgetTreeRows::kMaxRows);
        // Under a search the hidden count covers matches alone: "box_" is in the 20000 box keys,
        // but not in the type SizedBox.
        QCOMPARE(rows.hiddenCount(), 20000 - WidgetTreeRows::kMaxRows);
    }
};

// Needs no display, as just the row model is used.
QTEST_GUILESS_MAIN(WidgetTreeRowsTest)
#include "tst_widgettreerows.moc"
