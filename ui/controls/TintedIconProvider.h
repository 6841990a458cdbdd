#pragma once

#include <QImage>
#include <QQuickImageProvider>
#include <QSize>
#include <QString>

namespace tevra {

// Draws the icon images (assets/imgs/<name>.svg) at the asked size, tinted
// with one colour over every opaque pixel. Image ids are "<name>/<rrggbb>" or
// "<name>/<aarrggbb>".
class TintedIconProvider : public QQuickImageProvider {
public:
    TintedIconProvider();
    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override;

    static constexpr char kProviderId[] = "tevraicon";
    static constexpr char kImageFolder[] = ":/TevraTests/assets/imgs/";
};

} // namespace tevra
