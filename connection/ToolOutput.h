#pragma once

#include <QList>
#include <QString>

#include <optional>
#include <stdexcept>

#include "connection/DeviceList.h"

namespace tevra {

// What `flutter devices --machine` printed on standard output, read.
struct DeviceListing {
    enum class Outcome {
        devices,   // `devices` holds at least one entry
        noArray,   // no "[" ... "]" in the output
        noDevices, // the array is empty
    };
    Outcome outcome = Outcome::noArray;
    QList<DeviceInfo> devices;
};

// The array from the first "[" to the last "]": banners and progress lines
// may come before or after it. Throws std::invalid_argument when that text
// is not a JSON array or an entry is not a device.
DeviceListing readDeviceListing(const QString &output);

// A line of `flutter run --machine` that is not what the daemon protocol
// promises.
class EventFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The values that app.debugPort events of one output line carry; a later
// event's value replaces an earlier one's.
struct DebugPortValues {
    std::optional<QString> wsUri;
    std::optional<QString> appId;
};

// Reads one line holding an array of daemon events into `values`. Throws
// EventFormatError at the first fault; what the events before it carried is
// in `values` by then.
void readDebugPortEvents(const QString &line, DebugPortValues &values);

} // namespace tevra
