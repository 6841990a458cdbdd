#pragma once

#include <QUrl>

#include <qcoro/qcorotask.h>

namespace tevra {

class LogStore;
class UpdateComponent;

// The release feed of the build, checked again every hour.
QUrl releaseFeedUrl();
inline constexpr int kUpdateCheckIntervalSeconds = 3600;

// Points the update component at the feed, checks now in the foreground and
// schedules the hourly checks, then logs that it did. Never fails: a failing
// step skips the rest and is logged as an error with the failure attached.
QCoro::Task<> initializeAutoUpdater(LogStore &log, UpdateComponent &updater, QUrl feedUrl = releaseFeedUrl());

} // namespace tevra
