#pragma once

#include <QRasterWindow>

class QMouseEvent;
class QPaintEvent;
class QPainter;

namespace demo {

class VmServiceServer;

// The demo app's screen on the desktop: the widget tree drawn at the
// viewport's size, redrawn when steps change it. A click taps what is under
// the pointer; in the inspector's select mode it selects the element there
// instead, and the selection is outlined as Flutter's inspector does.
class DemoWindow : public QRasterWindow {
    Q_OBJECT
public:
    explicit DemoWindow(VmServiceServer &server);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void paintSelection(QPainter &painter) const;

    VmServiceServer &m_server;
};

} // namespace demo
