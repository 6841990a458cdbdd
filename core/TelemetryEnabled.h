#pragma once

#include <QObject>

#include <functional>
#include <utility>

#include <qcoro/qcorotask.h>

#include "core/BoolSetting.h"

namespace tevra {

class SettingsStore;

// Whether the user allows telemetry; persisted as telemetry_enabled
// (missing counts as false).
class TelemetryEnabled : public BoolSetting {
    Q_OBJECT
public:
    // False until the store has loaded, then the stored value.
    explicit TelemetryEnabled(SettingsStore &store);

    // Stores the value, switches the collections through the switcher,
    // then shows it. If a step fails the value stays as it was and the
    // error propagates.
    QCoro::Task<> set(bool value);
    Q_INVOKABLE void requestSet(bool value);

    // How a new choice reaches crash reporting and analytics; set by the
    // telemetry layer. Without one, set() only stores and shows the value.
    using CollectionSwitcher = std::function<QCoro::Task<>(bool enabled)>;
    void setCollectionSwitcher(CollectionSwitcher switcher) { m_switcher = std::move(switcher); }

private:
    SettingsStore &m_store;
    CollectionSwitcher m_switcher;
};

} // namespace tevra
