#include "ui/controls/Icons.h"

#include <QFile>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgRenderer>

#include "ui/controls/QmlBackends.h"

namespace tevra {

namespace {

constexpr int kDefaultSize = 64;

bool isIconName(const QString &name)
{
    static const QRegularExpression pattern(QStringLiteral("^[a-z0-9_]+$"));
    return pattern.match(name).hasMatch();
}

} // namespace

TintedIconProvider::TintedIconProvider() : QQuickImageProvider(QQuickImageProvider::Image) {}

QImage TintedIconProvider::requestImage(const QString &id, QSize *size, const QSize &requestedSize)
{
    const QString name = id.section(QLatin1Char('/'), 0, 0);
    const QString colorText = id.section(QLatin1Char('/'), 1, 1);
    if (!isIconName(name))
        return {};
    QSvgRenderer renderer(QString::fromLatin1(kImageFolder) + name + QStringLiteral(".svg"));
    if (!renderer.isValid())
        return {};

    const QSizeF natural = renderer.defaultSize().isEmpty() ? QSizeF(1, 1) : QSizeF(renderer.defaultSize());
    QSize target = requestedSize;
    if (target.width() <= 0 && target.height() <= 0)
        target = natural.scaled(kDefaultSize, kDefaultSize, Qt::KeepAspectRatio).toSize();
    else if (target.width() <= 0)
        target.setWidth(qMax(1, qRound(target.height() * natural.width() / natural.height())));
    else if (target.height() <= 0)
        target.setHeight(qMax(1, qRound(target.width() * natural.height() / natural.width())));

    QImage image(target, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    if (!colorText.isEmpty()) {
        const QColor tint(QLatin1Char('#') + colorText);
        if (tint.isValid()) {
            painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
            painter.fillRect(image.rect(), tint);
        }
    }
    painter.end();
    if (size)
        *size = image.size();
    return image;
}

Icons::Icons(QObject *parent) : QObject(parent) {}

Icons *Icons::create(QQmlEngine *engine, QJSEngine *)
{
    return backendNamed<Icons>(engine, "Icons");
}

QUrl Icons::tinted(const QString &name, const QColor &color)
{
    const QString hex = color.alpha() == 255 ? color.name(QColor::HexRgb) : color.name(QColor::HexArgb);
    return QUrl(QStringLiteral("image://%1/%2/%3").arg(QLatin1String(TintedIconProvider::kProviderId), name, hex.mid(1)));
}

QUrl Icons::plain(const QString &name)
{
    return QUrl(QStringLiteral("qrc") + QString::fromLatin1(TintedIconProvider::kImageFolder) + name +
                QStringLiteral(".svg"));
}

} // namespace tevra
