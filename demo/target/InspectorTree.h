#pragma once

#include <QPointF>
#include <QRectF>
#include <QString>

#include <map>
#include <memory>
#include <vector>

#include "WidgetTree.h"

namespace demo {

// One element of the demo app's element tree, as Flutter's widget inspector
// describes it: the widget's runtime type and key, where the widget was
// created, and the box its render object paints.
struct InspectorNode : std::enable_shared_from_this<InspectorNode> {
    QString widgetType;   // runtimeType: "ElevatedButton", "Draggable<String>"
    QString keyText;      // the key as Widget.toStringShort prints it; "" for none
    bool local = false;   // created by the app's own code, not the framework's
    bool stateful = false;
    bool paragraph = false;      // its render object is a RenderParagraph (Text, RichText)
    bool rendersItself = false;  // a RenderObjectElement: what a tap on the screen hits
    QString elementClass;        // "StatelessElement", "SingleChildRenderObjectElement"
    QString renderClass;         // the render object behind it: "RenderParagraph"
    QString text;                // Text and RichText: the string they show
    // A TextField: its controller, whose identity stays with the field, and
    // the value it holds (with the selection a step left, if any).
    bool editable = false;
    quint32 controllerHash = 0;
    QString editingText;
    bool edited = false;
    QString file;
    int line = 0;
    int column = 0;
    QRectF rect;
    quint64 serial = 0;
    quint32 identityHash = 0;
    InspectorNode *parent = nullptr;
    std::vector<std::shared_ptr<InspectorNode>> children;

    // Widget.toStringShort(): "Text" or "Text-[<'title_text'>]"; "[root]" on top.
    QString description() const;
    // The class name without type arguments, as a creation location names it.
    QString className() const;
    // From the root down to this element; a list item that scrolled away
    // stands alone.
    std::vector<InspectorNode *> chainFromRoot();
};
using NodePtr = std::shared_ptr<InspectorNode>;

struct FillerOptions {
    int nodes = 0; // keyless widgets under one extra Column
    int depth = 0; // nested keyless widgets above Text-[<'deep_leaf'>]
};

// Where a Text's string sits in its box: the label of a button or a tile is
// centred, a plain Text starts at the left.
QRectF textBox(const QRectF &box, const QString &text, bool centred);

// The element tree of the demo app: [root] → View → MyApp → MaterialApp →
// ScaffoldMessenger → Scaffold → Padding → Column → one subtree per widget of
// the screen shown, with the framework's own elements in between where
// Flutter has them (a button's Semantics, InkWell and Padding above its Text,
// a Text's RichText). Elements keep their identity while their screen
// changes, as Flutter's elements do across frames; list items are built when
// they scroll into view and dropped when they leave, like a lazy ListView.
// When another screen comes into view its widgets get new elements under the
// same Column, and the elements of the screen before leave the tree.
class InspectorTree {
public:
    InspectorTree(const WidgetTree &screen, FillerOptions filler);

    // Follows the screen after a step changed it.
    void refresh();
    const NodePtr &root() const { return m_root; }
    // The deepest element with a render object under a point, as Flutter's
    // hit test in select mode finds it; null outside the screen.
    NodePtr hitTest(QPointF point) const;

private:
    // How an element follows its widget: the whole box, a Text filling it, a
    // centred label, a text field's label at its top, or the text field itself
    // (its box and its controller's value).
    enum class Part { Box, PlainText, Label, FieldLabel, Field };
    struct Bound {
        NodePtr node;
        Part part = Part::Box;
    };
    // The elements one widget of the screen made.
    struct WidgetNodes {
        std::vector<Bound> bound;
        NodePtr itemParent;         // a list's SliverList
        std::map<int, NodePtr> items;
    };

    NodePtr appNode(const QString &type, const QString &key, const QString &elementClass, const QString &renderClass);
    NodePtr frameworkNode(const QString &type, const QString &file, int line, const QString &elementClass, const QString &renderClass);
    NodePtr newNode(const QString &type, const QString &elementClass, const QString &renderClass);
    static void adopt(const NodePtr &parent, const NodePtr &child);
    NodePtr textSubtree(const QString &key, WidgetNodes &nodes, Part part);
    NodePtr buildWidget(const WidgetTree::Widget &widget, WidgetNodes &nodes);
    NodePtr buildItem(const WidgetTree::Widget &list, int item);
    void addFiller(FillerOptions filler);
    void buildScreen();
    quint32 controllerHash(quint64 opening, size_t widget);
    void place(const WidgetTree::Widget &widget, WidgetNodes &nodes);

    const WidgetTree &m_screen;
    NodePtr m_root;
    NodePtr m_column;
    std::vector<NodePtr> m_screenTops;      // the Column's children for the screen shown
    std::vector<NodePtr> m_fillerTops;      // and those after them
    std::vector<WidgetNodes> m_widgetNodes; // one per widget of the screen shown
    quint64 m_builtShown = 0;               // WidgetTree::screensShown() when it was built
    quint64 m_nextSerial = 1;
    int m_nextLine = 24;
    // Where each screen's widgets start in the app's code, and the end of
    // what has been given out.
    std::map<int, int> m_screenLines;
    int m_lineHighWater = 0;
    // The controller of each text field, by opening of its screen and widget.
    std::map<std::pair<quint64, size_t>, quint32> m_controllerHashes;
};

} // namespace demo
