#pragma once

#include <QColor>
#include <QObject>
#include <QQmlEngine>
#include <QUrl>

namespace tevra {

// QML's way to the tinted icons.
class Icons : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    // No default parent: a default-constructible singleton would be built by
    // Qt 6.4 itself rather than taken from the objects provided to the engine.
    explicit Icons(QObject *parent);
    static Icons *create(QQmlEngine *engine, QJSEngine *);

    // The image URL of icon `name` tinted with `color`.
    Q_INVOKABLE static QUrl tinted(const QString &name, const QColor &color);
    // The untinted image (the beta sash keeps its own colours).
    Q_INVOKABLE static QUrl plain(const QString &name);
};

} // namespace tevra
