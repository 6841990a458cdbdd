/*
 * Builds icon URLs from names: tinted ones carry name and colour to the image provider, plain ones
 * point at the SVG in the resources. Neither checks that the icon exists.
 */
#include "ui/controls/Icons.h"

#include "ui/controls/QmlBackends.h"
#include "ui/controls/TintedIconProvider.h"

namespace tevra {

Icons::Icons(QObject *parent) : QObject(parent) {}

Icons *Icons::create(QQmlEngine *engine, QJSEngine *)
{
    return providedBackend<Icons>(engine);
}

QUrl Icons::tinted(const QString &name, const QColor &color)
{
    // Opaque red becomes "ff0000", half-transparent red "80ff0000". The leading "#" is cut off
    // below because it would start a URL fragment.
    const QString hex = color.alpha() == 255 ? color.name(QColor::HexRgb) : color.name(QColor::HexArgb);
    return QUrl(QStringLiteral("image://%1/%2/%3").arg(QLatin1StringView(TintedIconProvider::kProviderId), name, hex.mid(1)));
}

QUrl Icons::plain(const QString &name)
{
    return QUrl(QStringLiteral("qrc") + QString::fromLatin1(TintedIconProvider::kImageFolder) + name +
                QStringLiteral(".svg"));
}

} // namespace tevra
