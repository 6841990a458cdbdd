/*
 * Combines the system's appearance, cached in m_dark, with an optional override that wins over it.
 * Whatever changes either one compares isDark() before and after, so the signal goes out only when
 * the visible answer moves.
 */
#include "ui/controls/Appearance.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPalette>

#include "ui/controls/QmlBackends.h"

namespace tevra {

Appearance::Appearance(QObject *parent) : QObject(parent), m_dark(systemIsDark())
{
    // The application object must exist by now, or later palette changes go unnoticed.
    if (QCoreApplication *app = QCoreApplication::instance())
        app->installEventFilter(this);
}

Appearance *Appearance::create(QQmlEngine *engine, QJSEngine *)
{
    return providedBackend<Appearance>(engine);
}

bool Appearance::isDark() const
{
    return m_override.value_or(m_dark);
}

void Appearance::setOverride(std::optional<bool> dark)
{
    const bool before = isDark();
    m_override = dark;
    if (isDark() != before)
        Q_EMIT darkChanged();
}

bool Appearance::systemIsDark()
{
    // Qt 6.4 has no colour-scheme query; a dark appearance shows as window
    // text lighter than the window behind it.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return false;
    const QPalette palette = QGuiApplication::palette();
    // White text (255) on a black window (0) counts as dark; equal lightness counts as light.
    return palette.color(QPalette::WindowText).lightness() > palette.color(QPalette::Window).lightness();
}

void Appearance::refresh()
{
    const bool before = isDark();
    m_dark = systemIsDark();
    // Under an override the answer stays put and nothing is signalled, but m_dark is up to date
    // for when the override is lifted.
    if (isDark() != before)
        Q_EMIT darkChanged();
}

bool Appearance::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == QCoreApplication::instance() && event->type() == QEvent::ApplicationPaletteChange)
        refresh();
    return QObject::eventFilter(watched, event);
}

} // namespace tevra
