#pragma once

#include <QObject>

#include <qcoro/qcorotask.h>

#include "core/BoolSetting.h"

namespace tevra {

class SettingsStore;

// Whether the consent prompt may still be shown; persisted as
// show_analytics_consent (missing counts as true). Only ever switched off.
class ShowAnalyticsConsent : public BoolSetting {
    Q_OBJECT
public:
    // True until the store has loaded, then the stored value.
    explicit ShowAnalyticsConsent(SettingsStore &store);

    QCoro::Task<> disable();
    Q_INVOKABLE void requestDisable();

private:
    SettingsStore &m_store;
};

} // namespace tevra
