/*
 * Hands the update component's state and actions to QML and keeps no copy of them. A change of the
 * offer or of the status text ends in the same signal, so bindings to all three properties are
 * read again whichever of the two moved.
 */
#include "ui/sheets/UpdateOffer.h"

#include "telemetry/update/UpdateComponent.h"
#include "ui/controls/QmlBackends.h"

namespace tevra {

// The component is held by reference and must outlive this object.
UpdateOffer::UpdateOffer(UpdateComponent &updates) : m_updates(updates)
{
    connect(&updates, &UpdateComponent::offerChanged, this, &UpdateOffer::changed);
    connect(&updates, &UpdateComponent::statusTextChanged, this, &UpdateOffer::changed);
}

UpdateOffer *UpdateOffer::create(QQmlEngine *engine, QJSEngine *)
{
    return providedBackend<UpdateOffer>(engine);
}

bool UpdateOffer::available() const
{
    return m_updates.updateAvailable();
}

QString UpdateOffer::text() const
{
    return m_updates.statusText();
}

bool UpdateOffer::hasReleaseNotes() const
{
    return !m_updates.releaseNotesUrl().isEmpty();
}

void UpdateOffer::openReleaseNotes()
{
    m_updates.openReleaseNotes();
}

void UpdateOffer::openDownload()
{
    m_updates.openDownload();
}

void UpdateOffer::dismiss()
{
    m_updates.dismissOffer();
}

} // namespace tevra
