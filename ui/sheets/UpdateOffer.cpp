#include "ui/sheets/UpdateOffer.h"

#include "core/AppContext.h"
#include "telemetry/update/UpdateComponent.h"

namespace tevra {

UpdateOffer::UpdateOffer(AppContext &context) : UpdateOffer(context.holder<UpdateComponent>()) {}

UpdateOffer::UpdateOffer(UpdateComponent &updates) : m_updates(updates)
{
    connect(&updates, &UpdateComponent::offerChanged, this, &UpdateOffer::changed);
    connect(&updates, &UpdateComponent::statusTextChanged, this, &UpdateOffer::changed);
}

UpdateOffer *UpdateOffer::create(QQmlEngine *engine, QJSEngine *)
{
    return AppContext::singletonFor<UpdateOffer>(engine);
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
