#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <stdexcept>

#include <nlohmann/json.hpp>
#include <qcoro/qcorotask.h>

namespace tevra {

class VmServiceSession;
class WidgetInspector;

// Why the app's screen could not be had; the text says it for the log.
class ScreenshotError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A picture of the app's screen: PNG bytes and their size in pixels.
struct AppScreenshot {
    QByteArray png;
    int width = 0;
    int height = 0;
};

// The largest screenshot taken in, decoded.
inline constexpr qsizetype kMaxScreenshotBytes = 50 * 1024 * 1024;

// The PNG carried by an answer's base64 text; throws ScreenshotError when
// it is not a string, not strict base64, larger than kMaxScreenshotBytes
// or not a PNG.
AppScreenshot decodeScreenshot(const nlohmann::ordered_json &value);
// The pixel size a PNG's header gives; throws ScreenshotError when the
// bytes do not begin as a PNG does.
AppScreenshot readPng(QByteArray bytes);

// Takes pictures of the connected app's screen: through the widget
// inspector's `screenshot` extension (the whole window, at its logical
// size), else through the VM service's `_flutter.screenshot`, which some
// renderers cannot answer.
class AppScreenshots : public QObject {
public:
    // The object group the inspector ids of a capture live in.
    static constexpr char kScreenshotGroup[] = "tevra-tests-screenshot";

    AppScreenshots(VmServiceSession &session, WidgetInspector &inspector);

    // The screen as the app shows it now; fails with ScreenshotError
    // saying why neither way gave one.
    QCoro::Task<AppScreenshot> capture();

private:
    QCoro::Task<nlohmann::ordered_json> fromInspector();

    VmServiceSession &m_session;
    WidgetInspector &m_inspector;
};

} // namespace tevra
