/*
 * Builds and keeps a tree of elements that mirrors the widgets of the screen shown, and finds the
 * element under a point. The constructor makes the fixed chain from the root to the Column,
 * buildScreen() hangs one subtree per widget under it, and addFiller() puts extra nodes behind
 * those. While building, WidgetNodes records which elements follow a widget and how; refresh()
 * then has place() copy boxes and strings along that record, so it has to run after a change of
 * the screen. Children are owned by shared pointers, while parent is a plain pointer that is
 * cleared when a subtree is dropped. hitTest() works on the boxes as the last refresh() left them.
 */
#include "InspectorTree.h"

#include <QRandomGenerator>

#include <algorithm>

namespace demo {

namespace {

// The app's own widgets are created in lib/main.dart; the framework's inside
// the Flutter SDK, whose paths hold "packages/flutter/" (which is how Flutter
// tells them apart when no project directories are set).
constexpr char kAppFile[] = "file:///demo/lib/main.dart";
const QString kFrameworkFiles = QStringLiteral("file:///opt/flutter/packages/flutter/lib/src/");

// A GlobalKey prints its identity hash: five hex digits that change every run.
QString shortHash()
{
    // The bound is exclusive, so the largest value is fffff, and the zero fill keeps small ones at
    // five digits: 42 prints as "0002a".
    return QStringLiteral("%1").arg(QRandomGenerator::global()->bounded(0x100000), 5, 16, QLatin1Char('0'));
}

QString valueKey(const QString &key)
{
    // An empty key gives an empty string, which description() takes as "no key" and prints without
    // the dash.
    return key.isEmpty() ? QString() : QStringLiteral("[<'%1'>]").arg(key);
}

} // namespace

QString InspectorNode::description() const
{
    if (widgetType == QLatin1StringView("RootWidget"))
        return QStringLiteral("[root]");
    return keyText.isEmpty() ? widgetType : widgetType + QLatin1Char('-') + keyText;
}

QString InspectorNode::className() const
{
    // "DragTarget<String>" has its angle bracket at index 10 and gives "DragTarget"; a type
    // without one is returned whole.
    const qsizetype angle = widgetType.indexOf(QLatin1Char('<'));
    return angle < 0 ? widgetType : widgetType.left(angle);
}

std::vector<InspectorNode *> InspectorNode::chainFromRoot()
{
    // Collected from this element upwards and then reversed. The walk ends at the first null
    // parent, which is the root or the top of a subtree that was dropped.
    std::vector<InspectorNode *> chain;
    for (InspectorNode *node = this; node; node = node->parent)
        chain.push_back(node);
    std::reverse(chain.begin(), chain.end());
    return chain;
}

QRectF textBox(const QRectF &box, const QString &text, bool centred)
{
    // The width is an estimate of 9 per character plus 6, not a font measurement, and never
    // exceeds the box. "Add" centred in a box of 200 by 48 at the origin gets 33 by 20 at (83.5,
    // 14). paintTexts() recognises labels by this same formula, so the two have to change
    // together.
    const double width = std::min(box.width(), 9.0 * double(text.size()) + 6);
    const double height = std::min(box.height(), 20.0);
    const double y = box.y() + (box.height() - height) / 2;
    const double x = centred ? box.center().x() - width / 2 : box.x();
    return QRectF(x, y, width, height);
}

InspectorTree::InspectorTree(const WidgetTree &screen, FillerOptions filler) : m_screen(screen)
{
    // The root's element class lacks the suffix newNode() looks for, so the flag is set by hand.
    // hitTest() starts with the root as its hit and relies on it being a valid answer.
    m_root = frameworkNode(QStringLiteral("RootWidget"), QStringLiteral("widgets/binding.dart"), 1290, QStringLiteral("RootElement"),
                           QStringLiteral("RenderView"));
    m_root->rendersItself = true;
    const NodePtr view = frameworkNode(QStringLiteral("View"), QStringLiteral("widgets/binding.dart"), 1311, QStringLiteral("StatefulElement"),
                                       QStringLiteral("RenderView"));
    view->stateful = true;
    const NodePtr app = appNode(QStringLiteral("MyApp"), {}, QStringLiteral("StatelessElement"), QStringLiteral("RenderView"));
    const NodePtr material = appNode(QStringLiteral("MaterialApp"), {}, QStringLiteral("StatefulElement"), QStringLiteral("RenderView"));
    material->stateful = true;
    const NodePtr messenger = frameworkNode(QStringLiteral("ScaffoldMessenger"), QStringLiteral("material/app.dart"), 1058,
                                            QStringLiteral("StatefulElement"), QStringLiteral("RenderPadding"));
    messenger->stateful = true;
    const NodePtr scaffold = appNode(QStringLiteral("Scaffold"), QStringLiteral("[LabeledGlobalKey<ScaffoldState>#%1]").arg(shortHash()),
                                     QStringLiteral("StatefulElement"), QStringLiteral("RenderPadding"));
    scaffold->stateful = true;
    const NodePtr padding = appNode(QStringLiteral("Padding"), {}, QStringLiteral("SingleChildRenderObjectElement"), QStringLiteral("RenderPadding"));
    const NodePtr column = appNode(QStringLiteral("Column"), {}, QStringLiteral("MultiChildRenderObjectElement"), QStringLiteral("RenderFlex"));
    adopt(m_root, view);
    adopt(view, app);
    adopt(app, material);
    adopt(material, messenger);
    adopt(messenger, scaffold);
    adopt(scaffold, padding);
    adopt(padding, column);
    for (const NodePtr &node : {m_root, view, app, material, messenger, scaffold, padding, column})
        node->rect = screen.viewport();
    m_column = column;

    m_lineHighWater = m_nextLine;
    buildScreen();
    // Comes after buildScreen() because that call clears the Column's children, and the filler is
    // appended behind the first screen's widgets. Later rebuilds put it back from m_fillerTops.
    addFiller(filler);
    // The filler used up lines too; counting them here keeps a screen shown later from starting on
    // the same ones.
    m_lineHighWater = std::max(m_lineHighWater, m_nextLine);
    // Until now the widgets' elements have no boxes or strings, and lists have no tiles. The
    // screen count still matches, so this only places them and builds nothing twice.
    refresh();
}

// The Column's children for the screen shown, built anew: the elements of
// the screen before leave the tree (an id that still refers to one keeps it,
// unmounted, as Flutter's object groups do), and the filler stays last.
void InspectorTree::buildScreen()
{
    // A node held elsewhere outlives its place in the tree. With its parent cleared,
    // chainFromRoot() on it stops at the old top instead of climbing into a Column that no longer
    // lists it.
    for (const NodePtr &top : m_screenTops)
        top->parent = nullptr;
    m_screenTops.clear();
    m_widgetNodes.clear();
    m_builtShown = m_screen.screensShown();

    // A widget is created on a line of the app's code: the same each time
    // its screen is built.
    const int screen = m_screen.shownScreen();
    // A screen seen before gets its old starting line back, a new one starts at the high-water
    // mark. If screen 0 began at 39, returning to it rewinds the counter to 39, and its widgets
    // get the same lines as long as they are built in the same order.
    m_nextLine = m_screenLines.try_emplace(screen, m_lineHighWater).first->second;
    const std::vector<WidgetTree::Widget> &widgets = m_screen.widgets();
    m_widgetNodes.resize(widgets.size());
    for (size_t i = 0; i < widgets.size(); ++i) {
        const WidgetTree::Widget &widget = widgets[i];
        NodePtr top = buildWidget(widget, m_widgetNodes[i]);
        // The first text of a screen is a centred title, as apps write it.
        if (i == 0 && widget.type == QLatin1StringView("text")) {
            // The Center is made after its Text, so its line is the later of the two although it
            // sits above it in the tree.
            NodePtr center = appNode(QStringLiteral("Center"), {}, QStringLiteral("SingleChildRenderObjectElement"),
                                     QStringLiteral("RenderPositionedBox"));
            adopt(center, top);
            // The Center takes over the widget's whole box, so the Text and RichText below it
            // switch to a centred box cut to their string. Without this the title would be laid
            // out from the left edge.
            for (Bound &bound : m_widgetNodes[i].bound) {
                if (bound.part == Part::PlainText)
                    bound.part = Part::Label;
            }
            m_widgetNodes[i].bound.push_back({center, Part::Box});
            top = center;
        }
        for (const Bound &bound : m_widgetNodes[i].bound) {
            if (bound.part == Part::Field)
                bound.node->controllerHash = controllerHash(m_screen.shownOpening(), i);
        }
        m_screenTops.push_back(top);
    }
    // The counter may have been rewound for a known screen, so the mark only ever grows; otherwise
    // the next new screen could be given lines already in use.
    m_lineHighWater = std::max(m_lineHighWater, m_nextLine);

    // adopt() only appends, so the old list has to be emptied first, or the filler would appear
    // twice after a rebuild.
    m_column->children.clear();
    for (const NodePtr &top : m_screenTops)
        adopt(m_column, top);
    for (const NodePtr &filler : m_fillerTops)
        adopt(m_column, filler);
}

// A screen's state holds the controllers of its fields: while the screen
// stays open (other screens above it included) a field keeps its controller
// and the controller its identity (describeIdentity's hash).
quint32 InspectorTree::controllerHash(quint64 opening, size_t widget)
{
    // The key is the opening of the screen plus the widget's index. A rebuild within the same
    // opening finds the old hash, while a new opening of the same screen draws another.
    const auto known = m_controllerHashes.find({opening, widget});
    if (known != m_controllerHashes.end())
        return known->second;
    quint32 hash = 0;
    // Draws again while the value is already taken, so two controllers never share a hash,
    // including those of openings that have since ended.
    do {
        hash = QRandomGenerator::global()->bounded(0x100000u);
    } while (std::any_of(m_controllerHashes.begin(), m_controllerHashes.end(), [hash](const auto &entry) { return entry.second == hash; }));
    m_controllerHashes.emplace(std::pair{opening, widget}, hash);
    return hash;
}

NodePtr InspectorTree::newNode(const QString &type, const QString &elementClass, const QString &renderClass)
{
    auto node = std::make_shared<InspectorNode>();
    node->widgetType = type;
    node->elementClass = elementClass;
    node->renderClass = renderClass;
    // The suffix covers the single-child and multi-child classes; the sliver's element class does
    // not end that way and is named separately. hitTest() returns only nodes with this flag, and
    // paintTexts() draws only those.
    node->rendersItself = elementClass.endsWith(QLatin1StringView("RenderObjectElement")) || elementClass == QLatin1StringView("SliverMultiBoxAdaptorElement");
    // Goes by the render class, so a Text counts as a paragraph just as its RichText does,
    // although only the RichText renders itself.
    node->paragraph = renderClass == QLatin1StringView("RenderParagraph");
    // The serial is unique within this tree and grows in order of creation. The identity hash
    // below is random and can repeat, so it does not identify a node by itself.
    node->serial = m_nextSerial++;
    node->identityHash = QRandomGenerator::global()->bounded(1u << 30);
    return node;
}

NodePtr InspectorTree::appNode(const QString &type, const QString &key, const QString &elementClass, const QString &renderClass)
{
    NodePtr node = newNode(type, elementClass, renderClass);
    node->keyText = key;
    node->local = true;
    node->file = QString::fromLatin1(kAppFile);
    // Each app node moves the counter on by 3, also when the caller overwrites the line
    // afterwards. Framework nodes carry fixed lines and leave the counter alone.
    node->line = m_nextLine;
    node->column = 14;
    m_nextLine += 3;
    return node;
}

NodePtr InspectorTree::frameworkNode(const QString &type, const QString &file, int line, const QString &elementClass, const QString &renderClass)
{
    NodePtr node = newNode(type, elementClass, renderClass);
    node->file = kFrameworkFiles + file;
    node->line = line;
    node->column = 12;
    return node;
}

void InspectorTree::adopt(const NodePtr &parent, const NodePtr &child)
{
    // Sets both directions of the link. The child is not taken out of an earlier parent's list, so
    // callers clear that list themselves.
    child->parent = parent.get();
    parent->children.push_back(child);
}

// A Text the app wrote, and the RichText the framework's Text.build makes.
NodePtr InspectorTree::textSubtree(const QString &key, WidgetNodes &nodes, Part part)
{
    NodePtr text = appNode(QStringLiteral("Text"), key, QStringLiteral("StatelessElement"), QStringLiteral("RenderParagraph"));
    NodePtr rich = frameworkNode(QStringLiteral("RichText"), QStringLiteral("widgets/text.dart"), 712, QStringLiteral("MultiChildRenderObjectElement"),
                                 QStringLiteral("RenderParagraph"));
    adopt(text, rich);
    // Both elements are bound to the same part, so place() gives them the same box and string. The
    // key goes on the Text only.
    nodes.bound.push_back({text, part});
    nodes.bound.push_back({rich, part});
    return text;
}

NodePtr InspectorTree::buildWidget(const WidgetTree::Widget &widget, WidgetNodes &nodes)
{
    // An explicit key text wins over the plain key, even when it is empty; only when there is none
    // is the plain key wrapped as a value key.
    const QString key = widget.keyText.value_or(valueKey(widget.key));
    const auto typeOr = [&widget](const char *fallback) { return widget.widgetType.isEmpty() ? QString::fromLatin1(fallback) : widget.widgetType; };
    // Binds a node to the widget's whole box and hands it back, so that creation and binding fit
    // in one expression.
    const auto box = [&nodes](const NodePtr &node) {
        nodes.bound.push_back({node, Part::Box});
        return node;
    };

    // An element that renders nothing itself names the render class of the nearest one below that
    // does: the button reports the Semantics' class and the InkWell the Padding's. The label is
    // the only part smaller than the button, so a point beside it hits the inner Padding.
    if (widget.type == QLatin1StringView("button")) {
        NodePtr button = box(appNode(typeOr("ElevatedButton"), key, QStringLiteral("StatefulElement"), QStringLiteral("RenderSemanticsAnnotations")));
        button->stateful = true;
        const QString file = QStringLiteral("material/button_style_button.dart");
        NodePtr semantics = box(frameworkNode(QStringLiteral("Semantics"), file, 398, QStringLiteral("SingleChildRenderObjectElement"),
                                              QStringLiteral("RenderSemanticsAnnotations")));
        NodePtr ink = box(frameworkNode(QStringLiteral("InkWell"), file, 421, QStringLiteral("StatelessElement"), QStringLiteral("RenderPadding")));
        NodePtr padding = box(frameworkNode(QStringLiteral("Padding"), file, 446, QStringLiteral("SingleChildRenderObjectElement"),
                                            QStringLiteral("RenderPadding")));
        adopt(button, semantics);
        adopt(semantics, ink);
        adopt(ink, padding);
        adopt(padding, textSubtree({}, nodes, Part::Label));
        return button;
    }
    // Does not use textSubtree() because the widget may name its own type here. The string fills
    // the widget's box unless buildScreen() turns it into the screen's title.
    if (widget.type == QLatin1StringView("text")) {
        NodePtr text = appNode(typeOr("Text"), key, QStringLiteral("StatelessElement"), QStringLiteral("RenderParagraph"));
        NodePtr rich = frameworkNode(QStringLiteral("RichText"), QStringLiteral("widgets/text.dart"), 712,
                                     QStringLiteral("MultiChildRenderObjectElement"), QStringLiteral("RenderParagraph"));
        adopt(text, rich);
        nodes.bound.push_back({text, Part::PlainText});
        nodes.bound.push_back({rich, Part::PlainText});
        return text;
    }
    // Returns the outer Padding, not the field: the key, the editing value and the controller hash
    // belong to the TextField one level down.
    if (widget.type == QLatin1StringView("textField") || widget.type == QLatin1StringView("textArea")) {
        NodePtr padding = box(appNode(QStringLiteral("Padding"), {}, QStringLiteral("SingleChildRenderObjectElement"), QStringLiteral("RenderPadding")));
        NodePtr field = appNode(typeOr("TextField"), key, QStringLiteral("StatefulElement"), QStringLiteral("RenderEditable"));
        field->stateful = true;
        field->editable = true;
        nodes.bound.push_back({field, Part::Field});
        NodePtr decorator = box(frameworkNode(QStringLiteral("InputDecorator"), QStringLiteral("material/text_field.dart"), 1581,
                                              QStringLiteral("StatefulElement"), QStringLiteral("RenderEditable")));
        decorator->stateful = true;
        NodePtr label = frameworkNode(QStringLiteral("Text"), QStringLiteral("material/input_decorator.dart"), 2309, QStringLiteral("StatelessElement"),
                                      QStringLiteral("RenderParagraph"));
        NodePtr labelRich = frameworkNode(QStringLiteral("RichText"), QStringLiteral("widgets/text.dart"), 712,
                                          QStringLiteral("MultiChildRenderObjectElement"), QStringLiteral("RenderParagraph"));
        adopt(label, labelRich);
        nodes.bound.push_back({label, Part::FieldLabel});
        nodes.bound.push_back({labelRich, Part::FieldLabel});
        NodePtr editable = box(frameworkNode(QStringLiteral("EditableText"), QStringLiteral("material/text_field.dart"), 1502,
                                             QStringLiteral("StatefulElement"), QStringLiteral("RenderEditable")));
        editable->stateful = true;
        NodePtr renderEditable = box(frameworkNode(QStringLiteral("_Editable"), QStringLiteral("widgets/editable_text.dart"), 5384,
                                                   QStringLiteral("MultiChildRenderObjectElement"), QStringLiteral("RenderEditable")));
        adopt(padding, field);
        adopt(field, decorator);
        adopt(decorator, label);
        // The order of these two decides taps. hitTest() tries the last child first, and the
        // EditableText covers the whole widget, so a point on the label finds the _Editable rather
        // than the label's RichText.
        adopt(decorator, editable);
        adopt(editable, renderEditable);
        return padding;
    }
    // Tested before acceptsDrops, so a list that also takes drops is still built as a list. No
    // tiles are made here; place() puts them under itemParent, and that pointer being set is how
    // it knows a list.
    if (widget.isList()) {
        NodePtr list = box(appNode(typeOr("ListView"), key, QStringLiteral("StatelessElement"), QStringLiteral("RenderViewport")));
        const QString file = QStringLiteral("widgets/scroll_view.dart");
        NodePtr scrollable = box(frameworkNode(QStringLiteral("Scrollable"), file, 519, QStringLiteral("StatefulElement"), QStringLiteral("RenderViewport")));
        scrollable->stateful = true;
        NodePtr viewport = box(frameworkNode(QStringLiteral("Viewport"), file, 540, QStringLiteral("MultiChildRenderObjectElement"),
                                             QStringLiteral("RenderViewport")));
        NodePtr sliver = box(frameworkNode(QStringLiteral("SliverList"), file, 1589, QStringLiteral("SliverMultiBoxAdaptorElement"),
                                           QStringLiteral("RenderSliverList")));
        adopt(list, scrollable);
        adopt(scrollable, viewport);
        adopt(viewport, sliver);
        nodes.itemParent = sliver;
        return list;
    }
    // Tested before the plain "widget" type, so a widget that accepts drops becomes a target and
    // not a drag source.
    if (widget.acceptsDrops) {
        NodePtr target = box(appNode(typeOr("DragTarget<String>"), key, QStringLiteral("StatefulElement"), QStringLiteral("RenderMetaData")));
        target->stateful = true;
        NodePtr meta = box(frameworkNode(QStringLiteral("MetaData"), QStringLiteral("widgets/drag_target.dart"), 912,
                                         QStringLiteral("SingleChildRenderObjectElement"), QStringLiteral("RenderMetaData")));
        adopt(target, meta);
        adopt(meta, textSubtree({}, nodes, Part::Label));
        return target;
    }
    if (widget.type == QLatin1StringView("widget")) {
        NodePtr source = box(appNode(typeOr("Draggable<String>"), key, QStringLiteral("StatefulElement"), QStringLiteral("RenderPointerListener")));
        source->stateful = true;
        NodePtr listener = box(frameworkNode(QStringLiteral("Listener"), QStringLiteral("widgets/drag_target.dart"), 537,
                                             QStringLiteral("SingleChildRenderObjectElement"), QStringLiteral("RenderPointerListener")));
        adopt(source, listener);
        adopt(listener, textSubtree({}, nodes, Part::Label));
        return source;
    }
    NodePtr other = box(appNode(typeOr("Container"), key, QStringLiteral("StatelessElement"), QStringLiteral("RenderParagraph")));
    // Whether there is a Text is settled when the screen is built: place() changes strings but
    // adds no elements outside lists.
    if (!widget.shownText().isEmpty())
        adopt(other, textSubtree({}, nodes, Part::Label));
    return other;
}

NodePtr InspectorTree::buildItem(const WidgetTree::Widget &list, int item)
{
    // The bindings textSubtree() records are thrown away, since place() reaches a tile's elements
    // by walking down from it. That walk follows first children, so a tile has to stay a single
    // chain.
    WidgetNodes unused;
    NodePtr tile = appNode(QStringLiteral("ListTile"), valueKey(list.itemKeyPrefix + QString::number(item)), QStringLiteral("StatelessElement"),
                           QStringLiteral("RenderPadding"));
    // Every tile comes from the same line of the item builder.
    tile->line = 60;
    NodePtr ink = frameworkNode(QStringLiteral("InkWell"), QStringLiteral("material/list_tile.dart"), 1021, QStringLiteral("StatelessElement"),
                                QStringLiteral("RenderPadding"));
    NodePtr padding = frameworkNode(QStringLiteral("Padding"), QStringLiteral("material/list_tile.dart"), 1046,
                                    QStringLiteral("SingleChildRenderObjectElement"), QStringLiteral("RenderPadding"));
    NodePtr text = textSubtree({}, unused, Part::Label);
    text->line = 61;
    adopt(tile, ink);
    adopt(ink, padding);
    adopt(padding, text);
    return tile;
}

void InspectorTree::addFiller(FillerOptions filler)
{
    // Filler is bound to no widget, so refresh() never touches it and its boxes and strings are
    // set here once and for all.
    const NodePtr &column = m_column;
    // Below the screen, where nothing paints over the demo widgets.
    const QRectF offscreen(0, m_screen.viewport().bottom() + 400, m_screen.viewport().width(), 20);
    if (filler.nodes > 0) {
        NodePtr fillerColumn = appNode(QStringLiteral("Column"), {}, QStringLiteral("MultiChildRenderObjectElement"), QStringLiteral("RenderFlex"));
        fillerColumn->rect = offscreen;
        // Read after the extra Column took its own line, so the boxes share the line that follows
        // it.
        const int line = m_nextLine;
        for (int i = 0; i < filler.nodes; ++i) {
            NodePtr box = appNode(QStringLiteral("SizedBox"), {}, QStringLiteral("SingleChildRenderObjectElement"), QStringLiteral("RenderConstrainedBox"));
            box->line = line; // one List.generate call makes them all
            box->rect = offscreen;
            adopt(fillerColumn, box);
        }
        adopt(column, fillerColumn);
        m_fillerTops.push_back(fillerColumn);
    }
    if (filler.depth > 0) {
        NodePtr parent = column;
        const int line = m_nextLine;
        bool first = true;
        for (int i = 0; i < filler.depth; ++i) {
            NodePtr padding = appNode(QStringLiteral("Padding"), {}, QStringLiteral("SingleChildRenderObjectElement"), QStringLiteral("RenderPadding"));
            padding->line = line; // a recursive builder
            padding->rect = offscreen;
            adopt(parent, padding);
            // Only the outermost Padding is a child of the Column and has to be put back by
            // buildScreen(); the others hang below it. A depth of 3 gives three nested Paddings
            // with the leaf in the innermost.
            if (first)
                m_fillerTops.push_back(padding);
            first = false;
            parent = padding;
        }
        WidgetNodes unused;
        NodePtr leaf = textSubtree(valueKey(QStringLiteral("deep_leaf")), unused, Part::Label);
        leaf->text = QStringLiteral("Deep leaf");
        leaf->children.front()->text = leaf->text;
        leaf->rect = leaf->children.front()->rect = offscreen;
        adopt(parent, leaf);
    }
}

void InspectorTree::refresh()
{
    // A changed count means another screen came into view, so the records no longer belong to
    // these widgets and are rebuilt before anything is placed.
    if (m_screen.screensShown() != m_builtShown)
        buildScreen();
    for (size_t i = 0; i < m_widgetNodes.size() && i < m_screen.widgets().size(); ++i)
        place(m_screen.widgets()[i], m_widgetNodes[i]);
}

void InspectorTree::place(const WidgetTree::Widget &widget, WidgetNodes &nodes)
{
    const QString shown = widget.shownText();
    for (const Bound &bound : nodes.bound) {
        InspectorNode &node = *bound.node;
        switch (bound.part) {
        case Part::Box:
            node.rect = widget.rect;
            break;
        case Part::PlainText:
            node.rect = widget.rect;
            node.text = shown;
            break;
        case Part::Label:
            node.rect = textBox(widget.rect, shown, true);
            node.text = shown;
            break;
        case Part::FieldLabel:
            // Sits 8 in from the left and 4 down, 16 high. The width loses 16 but stops at zero,
            // so a field 10 wide gets an empty box, not a negative one.
            node.rect = QRectF(widget.rect.x() + 8, widget.rect.y() + 4, std::max(0.0, widget.rect.width() - 16), 16);
            node.text = widget.label;
            break;
        case Part::Field:
            node.rect = widget.rect;
            node.editingText = widget.text;
            node.edited = widget.edited;
            break;
        }
    }
    if (!nodes.itemParent)
        return;

    const auto [first, end] = widget.builtItems();
    std::map<int, NodePtr> built;
    // The range excludes its end. When a list moves from items 3 to 6 on to 5 to 8, tiles 5 and 6
    // keep their nodes, 7 and 8 are built, and 3 and 4 are left out.
    for (int item = first; item < end; ++item) {
        auto kept = nodes.items.find(item);
        built[item] = kept != nodes.items.end() ? kept->second : buildItem(widget, item);
    }
    for (auto &[item, tile] : nodes.items) {
        if (!built.contains(item))
            tile->parent = nullptr; // scrolled away: the element is gone
    }
    // The loop above needs the old map to find the tiles that left, so it is replaced only now.
    // The map is ordered, which makes the children run in item order.
    nodes.items = std::move(built);
    nodes.itemParent->children.clear();
    for (auto &[item, tile] : nodes.items) {
        adopt(nodes.itemParent, tile);
        // Kept tiles are placed again as well, because scrolling moves their boxes.
        const QRectF itemRect = widget.itemRect(item);
        const QString label = widget.itemLabelPrefix + QString::number(item);
        for (InspectorNode *node = tile.get(); node; node = node->children.empty() ? nullptr : node->children.front().get()) {
            if (node->paragraph) {
                // The text is inset by 16 on both sides and starts at the left: "Item 7" in a tile
                // 300 wide gets a box 60 wide, 16 from the tile's edge.
                node->rect = textBox(itemRect.adjusted(16, 0, -16, 0), label, false);
                node->text = label;
            } else {
                node->rect = itemRect;
            }
        }
    }
}

NodePtr InspectorTree::hitTest(QPointF point) const
{
    if (!m_root->rect.contains(point))
        return nullptr;
    // Goes down one path without backtracking and remembers the last node on it that renders
    // itself. A child is looked at only if its parent's box holds the point, so the part of a tile
    // that sticks out of its list cannot be hit.
    InspectorNode *node = m_root.get();
    InspectorNode *hit = node;
    while (true) {
        InspectorNode *next = nullptr;
        // Later children paint above earlier ones.
        for (auto it = node->children.rbegin(); it != node->children.rend(); ++it) {
            if ((*it)->rect.contains(point)) {
                next = it->get();
                break;
            }
        }
        if (!next)
            break;
        node = next;
        if (node->rendersItself)
            hit = node;
    }
    // Works because newNode() creates the nodes with make_shared; the caller gets shared ownership
    // and can keep the node after it leaves the tree.
    return hit->shared_from_this();
}

} // namespace demo
