/*
 * Keeps the current progress text and animation, starting with a launch message until
 * `showOverlay` replaces them.
 */
#include "ui/sheets/ProgressOverlayState.h"

#include "ui/controls/QmlBackends.h"

namespace tevra {

ProgressOverlayState::ProgressOverlayState(QObject *parent)
    : QObject(parent),
      m_value{QStringLiteral("Launching App"), QStringLiteral("Please wait while your app is being launched."),
              TevraTestsAnimations::tevratestsbanner4}
{
}

ProgressOverlayState *ProgressOverlayState::create(QQmlEngine *engine, QJSEngine *)
{
    return providedBackend<ProgressOverlayState>(engine);
}

void ProgressOverlayState::showOverlay(const ProgressOverlay &overlay)
{
    m_value = overlay;
    // One signal serves all three properties, and it goes out even when the overlay is unchanged.
    Q_EMIT valueChanged();
}

} // namespace tevra
