#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QString>

#include "ui/controls/Animations.h"

namespace tevra {

// What the progress sheet says and shows.
struct ProgressOverlay {
    QString title;
    QString message;
    TevraTestsAnimations animation = TevraTestsAnimations::tevratestsbanner4;
};

// The progress sheet's message; an open ProgressSheet follows every change.
class ProgressOverlayState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString title READ title NOTIFY valueChanged)
    Q_PROPERTY(QString message READ message NOTIFY valueChanged)
    Q_PROPERTY(QString animation READ animation NOTIFY valueChanged)
public:
    // No default parent: a default-constructible singleton would be built by
    // Qt 6.4 itself rather than taken from the objects provided to the engine.
    explicit ProgressOverlayState(QObject *parent);
    static ProgressOverlayState *create(QQmlEngine *engine, QJSEngine *);

    const ProgressOverlay &value() const { return m_value; }
    QString title() const { return m_value.title; }
    QString message() const { return m_value.message; }
    QString animation() const { return animationName(m_value.animation); }

    void showOverlay(const ProgressOverlay &overlay);

Q_SIGNALS:
    void valueChanged();

private:
    ProgressOverlay m_value;
};

} // namespace tevra
