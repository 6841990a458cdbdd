/*
 * Picks the release to offer from the parsed feed items. chooseUpdate walks the list once, lets
 * suits drop the items meant for other systems or channels, and keeps the highest version left,
 * which must then beat the running one. System versions and release versions both go through
 * compareVersions, so the same padding rules apply to each.
 */
#include "telemetry/update/UpdateChoice.h"

#include <QSysInfo>

#include "BuildInfo.h"
#include "telemetry/update/SparkleVersion.h"

namespace tevra {

namespace {

QString currentOsName()
{
#if defined(Q_OS_MACOS)
    return QStringLiteral("macos");
#elif defined(Q_OS_WIN)
    return QStringLiteral("windows");
#else
    return QStringLiteral("linux");
#endif
}

bool knowsOsVersion(const UpdateTarget &target)
{
    return !target.osVersion.isEmpty() && target.osVersion != QStringLiteral("unknown");
}

bool suits(const AppcastItem &item, const UpdateTarget &target)
{
    if (item.isDelta())
        return false;
    // Feeds written for macOS alone leave sparkle:os out, so no OS means any.
    if (item.enclosure && !item.enclosure->os.isEmpty()
        && item.enclosure->os.compare(target.osName, Qt::CaseInsensitive) != 0)
        return false;
    if (!item.channel.isEmpty() && !target.channels.contains(item.channel))
        return false;
    if (knowsOsVersion(target)) {
        if (!item.minimumSystemVersion.isEmpty() && compareVersions(item.minimumSystemVersion, target.osVersion) > 0)
            return false;
        // A maximum of "14" shuts out 14.5, because it is compared as 14.0.
        if (!item.maximumSystemVersion.isEmpty() && compareVersions(item.maximumSystemVersion, target.osVersion) < 0)
            return false;
    }
    return true;
}

} // namespace

UpdateTarget UpdateTarget::current()
{
    // The empty channel list limits this target to items of the default channel.
    return UpdateTarget{QString::fromLatin1(build::kVersion), currentOsName(), QSysInfo::productVersion(), {}};
}

std::optional<AppcastItem> chooseUpdate(const QList<AppcastItem> &items, const UpdateTarget &target)
{
    const AppcastItem *best = nullptr;
    for (const AppcastItem &item : items) {
        // Strictly greater keeps the earlier item on a tie: from 1.2, 1.10 and 1.10.0 the second
        // stays best.
        if (suits(item, target) && (!best || compareVersions(item.version, best->version) > 0))
            best = &item;
    }
    if (!best || compareVersions(target.runningVersion, best->version) >= 0)
        return std::nullopt;
    return *best;
}

} // namespace tevra
