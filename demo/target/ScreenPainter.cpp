/*
 * Draws the demo screen and turns it into an image or PNG bytes. Shapes come from the widgets and
 * most text from the element tree, so paintScreen() runs two passes, shapes first and text on top.
 * Both passes use the boxes as they stand, so the tree has to be refreshed before painting.
 * renderScreen() wraps this with a size check, the mapping from the source area to pixels and an
 * optional outline.
 */
#include "ScreenPainter.h"

#include <QBuffer>
#include <QPainter>

#include <cmath>

#include "InspectorTree.h"
#include "WidgetTree.h"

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
// RenderBox.debugPaintSize outlines a box in cyan.
const QColor kDebugPaintSize(0x00, 0xff, 0xff);

// The largest picture a screenshot call gets (a side, and pixels in all).
constexpr qint64 kMaxSide = 16384;
// A picture of 16384 by 4096 just fits; 16384 by 16384 passes the side limit but not this one.
constexpr qint64 kMaxPixels = qint64(64) * 1024 * 1024;

// Leaves the pen and brush as the last widget set them, so the caller has to choose its own
// afterwards.
void paintWidgets(QPainter &painter, const WidgetTree &screen)
{
    for (const WidgetTree::Widget &widget : screen.widgets()) {
        const QRectF rect = widget.rect;
        if (widget.type == QLatin1StringView("button")) {
            painter.setPen(kButtonEdge);
            painter.setBrush(kButton);
            // The inset of half the pen's width keeps the outline inside the widget's box; a
            // radius of half the height makes the ends round.
            painter.drawRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), rect.height() / 2, rect.height() / 2);
        } else if (widget.type == QLatin1StringView("textField") || widget.type == QLatin1StringView("textArea")) {
            painter.setPen(kFieldEdge);
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
            painter.setPen(kInk);
            // The label's box ends 20 below the top, so the value starts at 22. It is drawn here
            // because no paragraph element holds it.
            const QRectF content = rect.adjusted(8, 22, -8, -4);
            painter.drawText(content, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, widget.text);
        } else if (widget.isList()) {
            painter.save();
            // Tiles at the edges can reach beyond the list. Intersecting keeps a clip the caller
            // may have set, and the border is drawn after the restore so that tiles do not cover
            // it.
            painter.setClipRect(rect, Qt::IntersectClip);
            const auto [first, end] = widget.builtItems();
            for (int item = first; item < end; ++item) {
                const QRectF tile = widget.itemRect(item);
                // The shade goes by item number, not by position, so it moves with the tile when
                // the list scrolls.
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
        } else if (widget.type == QLatin1StringView("widget")) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(kDragSource);
            painter.drawRoundedRect(rect, 8, 8);
        }
    }
}

// Text is what the elements' RichTexts paint, inside the viewports above them.
void paintTexts(QPainter &painter, const InspectorNode &node)
{
    const bool clips = node.widgetType == QLatin1StringView("Viewport");
    if (clips) {
        painter.save();
        painter.setClipRect(node.rect, Qt::IntersectClip);
    }
    // A Text and its RichText hold the same string; asking for both flags draws it once, from the
    // RichText.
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

} // namespace

void paintScreen(QPainter &painter, const WidgetTree &screen, const InspectorNode &root)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(screen.viewport(), Qt::white);
    QFont font = painter.font();
    font.setPixelSize(14);
    painter.setFont(font);
    paintWidgets(painter, screen);
    // paintTexts() sets no pen of its own and would otherwise use whatever the last widget left.
    painter.setPen(kInk);
    paintTexts(painter, root);
    painter.restore();
}

QImage renderScreen(const WidgetTree &screen, const InspectorNode &root, const QRectF &source, double pixelRatio, const QRectF &debugOutline)
{
    if (!std::isfinite(pixelRatio) || pixelRatio <= 0 || source.isEmpty())
        return {};
    const double width = std::ceil(source.width() * pixelRatio);
    const double height = std::ceil(source.height() * pixelRatio);
    // Written as a negated condition so that NaN is refused too, and checked on doubles before the
    // conversion to int.
    if (!(width >= 1 && height >= 1 && width <= kMaxSide && height <= kMaxSide && width * height <= double(kMaxPixels)))
        return {};
    QImage image(int(width), int(height), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return {};
    // A new QImage holds undefined pixels; what the screen does not cover stays transparent.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // Scaling comes first, so the shift is in screen units: with a source at (10, 20) and a ratio
    // of 2, the point (15, 20) lands on pixel (10, 0).
    painter.scale(pixelRatio, pixelRatio);
    painter.translate(-source.topLeft());
    paintScreen(painter, screen, root);
    if (!debugOutline.isEmpty()) {
        // paintScreen() restored the painter's state on its way out, so the hint has to be set
        // again.
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(kDebugPaintSize, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(debugOutline.adjusted(0.5, 0.5, -0.5, -0.5));
    }
    painter.end();
    return image;
}

QByteArray pngBytes(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // A null image writes nothing, so the result is then an empty array.
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace demo
