#include "DemoWindow.h"

#include <QMouseEvent>
#include <QPainter>

#include "VmServiceServer.h"

namespace demo {

namespace {

const QColor kInk(0x1d, 0x1b, 0x20);
const QColor kButton(0xe8, 0xde, 0xf8);
const QColor kButtonEdge(0x65, 0x55, 0x8f);
const QColor kFieldEdge(0x79, 0x74, 0x7e);
const QColor kListEdge(0xca, 0xc4, 0xd0);
const QColor kTileShade(0xf7, 0xf2, 0xfa);
const QColor kDragSource(0xff, 0xe0, 0xb2);
const QColor kBasket(0x38, 0x8e, 0x3c);
// Flutter's inspector paints its selection in translucent blue.
const QColor kSelectionFill(0x12, 0x8c, 0xff, 0x50);
const QColor kSelectionEdge(0x12, 0x8c, 0xff);

} // namespace

DemoWindow::DemoWindow(VmServiceServer &server) : m_server(server)
{
    setTitle(QStringLiteral("Demo Shop — demo-target"));
    const QSize size = m_server.screen().viewport().size().toSize();
    resize(size);
    setMinimumSize(size);
    setMaximumSize(size);
    connect(&m_server, &VmServiceServer::screenChanged, this, [this] { update(); });
    if (InspectorService *inspector = m_server.inspector()) {
        connect(inspector, &InspectorService::selectionChanged, this, [this] { update(); });
        connect(inspector, &InspectorService::extensionStateChanged, this, [this] { update(); });
    }
}

void DemoWindow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(QRectF(QPointF(0, 0), size()), Qt::white);
    QFont font = painter.font();
    font.setPixelSize(14);
    painter.setFont(font);
    paintWidgets(painter);
    painter.setPen(kInk);
    paintTexts(painter, *m_server.elements().root());
    paintSelection(painter);
}

void DemoWindow::paintWidgets(QPainter &painter) const
{
    for (const WidgetTree::Widget &widget : m_server.screen().widgets()) {
        const QRectF rect = widget.rect;
        if (widget.type == QLatin1String("button")) {
            painter.setPen(kButtonEdge);
            painter.setBrush(kButton);
            painter.drawRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), rect.height() / 2, rect.height() / 2);
        } else if (widget.type == QLatin1String("textField") || widget.type == QLatin1String("textArea")) {
            painter.setPen(kFieldEdge);
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
            painter.setPen(kInk);
            const QRectF content = rect.adjusted(8, 22, -8, -4);
            painter.drawText(content, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, widget.text);
        } else if (widget.isList()) {
            painter.save();
            painter.setClipRect(rect);
            const auto [first, end] = widget.builtItems();
            for (int item = first; item < end; ++item) {
                const QRectF tile = widget.itemRect(item);
                painter.fillRect(tile, item % 2 ? Qt::white : kTileShade);
                painter.setPen(kListEdge);
                painter.drawLine(tile.bottomLeft(), tile.bottomRight());
            }
            painter.restore();
            painter.setPen(kListEdge);
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(rect.adjusted(0.5, 0.5, -0.5, -0.5));
        } else if (widget.acceptsDrops) {
            QPen pen(kBasket, 2, Qt::DashLine);
            painter.setPen(pen);
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(rect.adjusted(1, 1, -1, -1), 8, 8);
        } else if (widget.type == QLatin1String("widget")) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(kDragSource);
            painter.drawRoundedRect(rect, 8, 8);
        }
    }
}

// Text is what the elements' RichTexts paint, inside the viewports above them.
void DemoWindow::paintTexts(QPainter &painter, const InspectorNode &node) const
{
    const bool clips = node.widgetType == QLatin1String("Viewport");
    if (clips) {
        painter.save();
        painter.setClipRect(node.rect, Qt::IntersectClip);
    }
    if (node.paragraph && node.rendersItself) {
        // A box cut to the text's width (a label) holds it centred.
        const bool label = node.rect.width() < 9.0 * double(node.text.size()) + 7;
        painter.drawText(node.rect, (label ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip, node.text);
    }
    for (const NodePtr &child : node.children)
        paintTexts(painter, *child);
    if (clips)
        painter.restore();
}

void DemoWindow::paintSelection(QPainter &painter) const
{
    const InspectorService *inspector = m_server.inspector();
    if (!inspector)
        return;
    if (const NodePtr selected = inspector->selected()) {
        painter.setPen(QPen(kSelectionEdge, 2));
        painter.setBrush(kSelectionFill);
        painter.drawRect(selected->rect.adjusted(1, 1, -1, -1));
    }
    if (inspector->selectMode()) {
        // Where Flutter shows the button that leaves select mode.
        const QRectF badge(8, height() - 36, 150, 28);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0x12, 0x8c, 0xff, 0xd0));
        painter.drawRoundedRect(badge, 14, 14);
        painter.setPen(Qt::white);
        painter.drawText(badge, Qt::AlignCenter, QStringLiteral("Select widget mode"));
    }
}

void DemoWindow::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    InspectorService *inspector = m_server.inspector();
    if (inspector && inspector->selectMode())
        inspector->tapInSelectMode(event->position());
    else
        m_server.tapAt(event->position());
}

} // namespace demo
