#pragma once

#include <QByteArray>
#include <QImage>
#include <QRectF>

class QPainter;

namespace demo {

class WidgetTree;
struct InspectorNode;

// The demo app's screen painting, shared by the window and the screenshots,
// so that a screenshot holds what the window shows.
//
// Paints the screen in logical coordinates (one unit a point, the viewport at
// 0,0): the white viewport, the widgets, and the texts of the elements.
// Needs a QGuiApplication (fonts) on any platform, offscreen included.
void paintScreen(QPainter &painter, const WidgetTree &screen, const InspectorNode &root);

// The screen painted into an image: `source` (logical coordinates; it may
// reach beyond the viewport, which stays transparent there) scaled by
// `pixelRatio`, ceil(source size × pixelRatio) pixels as Flutter's
// OffsetLayer.toImage makes it. `debugOutline`, when not empty, is outlined
// as RenderBox.debugPaintSize outlines a box. A null image when the size is
// not usable (empty, negative, or too big).
QImage renderScreen(const WidgetTree &screen, const InspectorNode &root, const QRectF &source, double pixelRatio,
                    const QRectF &debugOutline = {});

// PNG bytes of an image, as ui.ImageByteFormat.png encodes it.
QByteArray pngBytes(const QImage &image);

} // namespace demo
