#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

#include "telemetry/update/Appcast.h"

namespace tevra {

// The installation a release has to suit.
struct UpdateTarget {
    // Compared with each item's version; the offer must be newer than this.
    QString runningVersion;
    // Matched against sparkle:os: "macos", "linux", "windows".
    QString osName;
    // Checked against minimum/maximumSystemVersion; empty or "unknown" skips
    // that check.
    QString osVersion;
    // Channels accepted besides the default one.
    QStringList channels;

    // This build on this machine.
    static UpdateTarget current();
};

// The release to offer: the highest version among the items that suit the
// target (the first in feed order on a tie), provided it is newer than the
// running version.
std::optional<AppcastItem> chooseUpdate(const QList<AppcastItem> &items, const UpdateTarget &target);

} // namespace tevra
