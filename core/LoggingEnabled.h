#pragma once

#include <QObject>

#include "core/BoolSetting.h"

namespace tevra {

// Test logging: off at every launch, never persisted.
class LoggingEnabled : public BoolSetting {
    Q_OBJECT
public:
    LoggingEnabled();

    Q_INVOKABLE void toggle();
};

} // namespace tevra
