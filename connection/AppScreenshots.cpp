#include "connection/AppScreenshots.h"

#include <QPointer>
#include <QtEndian>

#include <exception>
#include <optional>
#include <utility>

#include "connection/ConnectionErrors.h"
#include "connection/InspectorAnswers.h"
#include "connection/VmServiceSession.h"
#include "connection/WidgetInspector.h"
#include "core/Async.h"

namespace tevra {

using nlohmann::ordered_json;

namespace {

constexpr char kShotSignature[] = "\x89PNG\r\n\x1a\n";
constexpr qsizetype kShotSignatureSize = 8;
// Signature, then the IHDR chunk: length, type, width, height.
constexpr qsizetype kShotHeaderSize = kShotSignatureSize + 4 + 4 + 4 + 4;
// A window larger than any screen: the inspector fits the picture into it
// at one pixel per logical pixel, which is the window's own size.
constexpr double kUnknownWindowSide = 16384.0;

} // namespace

AppScreenshot readPng(QByteArray bytes)
{
    if (bytes.size() < kShotHeaderSize || !bytes.startsWith(QByteArray(kShotSignature, kShotSignatureSize))
        || bytes.mid(12, 4) != "IHDR")
        throw ScreenshotError("the screenshot is not a PNG image");
    const auto *data = reinterpret_cast<const uchar *>(bytes.constData());
    const quint32 width = qFromBigEndian<quint32>(data + 16);
    const quint32 height = qFromBigEndian<quint32>(data + 20);
    // PNG allows up to 2^31 - 1 on a side; an empty picture is no picture.
    if (width == 0 || height == 0 || width > 0x7fffffffu || height > 0x7fffffffu)
        throw ScreenshotError("the screenshot is not a PNG image");
    AppScreenshot shot;
    shot.png = std::move(bytes);
    shot.width = int(width);
    shot.height = int(height);
    return shot;
}

AppScreenshot decodeScreenshot(const ordered_json &value)
{
    if (!value.is_string())
        throw ScreenshotError("the screenshot answer holds no image");
    const std::string &text = value.get_ref<const std::string &>();
    // Four characters carry three bytes: refuse before decoding anything.
    if (qsizetype(text.size()) / 4 * 3 > kMaxScreenshotBytes + 3)
        throw ScreenshotError("the screenshot is larger than 50 MB");
    auto decoded = QByteArray::fromBase64Encoding(QByteArray::fromRawData(text.data(), qsizetype(text.size())),
                                                  QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        throw ScreenshotError("the screenshot is not valid base64");
    if (decoded.decoded.size() > kMaxScreenshotBytes)
        throw ScreenshotError("the screenshot is larger than 50 MB");
    // Detached from the JSON text it was decoded from.
    QByteArray png = decoded.decoded;
    png.detach();
    return readPng(std::move(png));
}

AppScreenshots::AppScreenshots(VmServiceSession &session, WidgetInspector &inspector)
    : m_session(session), m_inspector(inspector)
{
}

// The inspector's answer: a base64 PNG, or null when it rendered nothing.
QCoro::Task<ordered_json> AppScreenshots::fromInspector()
{
    const QString group = QString::fromLatin1(kScreenshotGroup);
    QPointer<AppScreenshots> self(this);
    const auto checkSelf = [&self] {
        if (!self)
            throw AbandonedError("The screenshot taker went away");
    };
    std::exception_ptr failure;
    ordered_json result;
    try {
        const QString content = co_await m_inspector.screenContentId(group);
        checkSelf();
        std::optional<std::pair<double, double>> size;
        try {
            size = co_await m_inspector.layoutSize(content, group);
        } catch (const InspectorUnavailable &) {
            throw;
        } catch (...) {
            // An app without the layout explorer still renders screenshots.
        }
        checkSelf();
        const auto [width, height] = size.value_or(std::pair{kUnknownWindowSide, kUnknownWindowSide});
        result = co_await m_inspector.screenshot(content, width, height);
    } catch (...) {
        failure = std::current_exception();
    }
    checkSelf();
    co_await m_inspector.disposeGroup(group);
    if (failure)
        std::rethrow_exception(failure);
    co_return result;
}

QCoro::Task<AppScreenshot> AppScreenshots::capture()
{
    QPointer<AppScreenshots> self(this);
    QString inspectorFailure;
    try {
        const ordered_json result = co_await fromInspector();
        if (!result.is_null())
            co_return decodeScreenshot(result);
        inspectorFailure = QStringLiteral("the widget inspector rendered nothing");
    } catch (const ScreenshotError &) {
        throw;
    } catch (const InspectorUnavailable &) {
        inspectorFailure = QStringLiteral("the app has no widget inspector (not a debug build)");
    } catch (...) {
        // The first line: an extension error carries its whole Dart stack.
        inspectorFailure = QStringLiteral("the widget inspector failed: ") + currentErrorText().section(QLatin1Char('\n'), 0, 0);
    }

    if (!self)
        throw AbandonedError("The screenshot taker went away");
    QString vmFailure;
    try {
        const ordered_json reply = co_await m_session.callOnVm(QStringLiteral("_flutter.screenshot"));
        const auto image = reply.is_object() ? reply.find("screenshot") : reply.end();
        if (image != reply.end() && !image->is_null())
            co_return decodeScreenshot(*image);
        vmFailure = QStringLiteral("the VM service answered no image");
    } catch (const ScreenshotError &) {
        throw;
    } catch (...) {
        vmFailure = QStringLiteral("the VM service could not take one: ") + currentErrorText();
    }
    throw ScreenshotError((inspectorFailure + QStringLiteral("; ") + vmFailure).toStdString());
}

} // namespace tevra
