/*
 * Turns an icon id into an image by rendering the named SVG at a worked-out size and recolouring
 * it if the id carries a colour. A name that fails the check, or an SVG that does not load, gives
 * a null image.
 */
#include "ui/controls/TintedIconProvider.h"

#include <QColor>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgRenderer>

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

    // A drawing without a usable size counts as 1x1, which keeps the divisions below from dividing
    // by zero.
    const QSizeF natural = renderer.defaultSize().isEmpty() ? QSizeF(1, 1) : QSizeF(renderer.defaultSize());
    QSize target = requestedSize;
    // Missing sides follow the drawing's proportions: a 24x12 drawing becomes 64x32 with no size
    // asked, and 64x32 again with only height 32. Two given sides are used unchanged.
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
            // SourceIn takes the tint's colour but scales it by the alpha already painted, so
            // smooth edges survive.
            painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
            painter.fillRect(image.rect(), tint);
        }
    }
    painter.end();
    if (size)
        *size = image.size();
    return image;
}

} // namespace tevra
