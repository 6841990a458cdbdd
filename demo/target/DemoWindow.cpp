/*
 * Draws the demo screen in a desktop window and turns left clicks into taps. The state lives
 * behind the server: a click goes to it or to its inspector, their signals ask for a repaint, and
 * paintEvent() draws the tree and then the selection from what they hold at that moment.
 */
#include "DemoWindow.h"

#include <QMouseEvent>
#include <QPainter>

#include "ScreenPainter.h"
#include "VmServiceServer.h"

namespace demo {

namespace {

// Flutter's inspector paints its selection in translucent blue.
const QColor kSelectionFill(0x12, 0x8c, 0xff, 0x50);
const QColor kSelectionEdge(0x12, 0x8c, 0xff);

} // namespace

DemoWindow::DemoWindow(VmServiceServer &server) : m_server(server)
{
    setTitle(QStringLiteral("Demo Shop — demo-target"));
    const QSize size = m_server.screen().viewport().size().toSize();
    resize(size);
    // Fixed to the viewport's size, so a point in the window is the same point in the widget tree
    // and clicks need no conversion.
    setMinimumSize(size);
    setMaximumSize(size);
    connect(&m_server, &VmServiceServer::screenChanged, this, [this] { update(); });
    // Null when the server offers no inspector; painting and clicks test for it too.
    if (InspectorService *inspector = m_server.inspector()) {
        connect(inspector, &InspectorService::selectionChanged, this, [this] { update(); });
        connect(inspector, &InspectorService::extensionStateChanged, this, [this] { update(); });
    }
}

void DemoWindow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The same painting the screenshots hold; the selection is the window's own.
    paintScreen(painter, m_server.screen(), *m_server.elements().root());
    painter.setRenderHint(QPainter::Antialiasing);
    QFont font = painter.font();
    font.setPixelSize(14);
    painter.setFont(font);
    paintSelection(painter);
}

void DemoWindow::paintSelection(QPainter &painter) const
{
    const InspectorService *inspector = m_server.inspector();
    if (!inspector)
        return;
    if (const NodePtr selected = inspector->selected()) {
        painter.setPen(QPen(kSelectionEdge, 2));
        painter.setBrush(kSelectionFill);
        // The two-pixel pen is centred on the line, so pulling the rectangle in by one keeps the
        // outline within the element: a width of 100 is drawn from 1 to 99 and inked from 0 to
        // 100.
        painter.drawRect(selected->rect.adjusted(1, 1, -1, -1));
    }
    if (inspector->selectMode()) {
        // Where Flutter shows the button that leaves select mode.
        const QRectF badge(8, height() - 36, 150, 28);
        // 28 high and starting 36 above the bottom edge, the badge leaves a gap of 8 below and to
        // its left.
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
