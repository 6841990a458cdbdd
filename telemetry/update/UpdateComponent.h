#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <optional>

#include "core/Clock.h"
#include "telemetry/update/Appcast.h"
#include "telemetry/update/UpdateChoice.h"


class QNetworkAccessManager;

namespace tevra {

struct UpdateConfig {
    // Null: the component makes and owns its own.
    QNetworkAccessManager *network = nullptr;
    UpdateTarget target = UpdateTarget::current();
    std::chrono::milliseconds transferTimeout{std::chrono::seconds(30)};
    // Opens a web page in the user's browser (the desktop's URL handler in
    // the application); false when it could not. Null: pages cannot open.
    std::function<bool(const QUrl &)> openUrl;
};

// Checks the release feed and holds the offer of a newer release for the
// update sheet. Accepting an offer only opens its page in the browser:
// nothing is downloaded or run from here.
class UpdateComponent : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool updateAvailable READ updateAvailable NOTIFY offerChanged)
    Q_PROPERTY(QString offeredTitle READ offeredTitle NOTIFY offerChanged)
    Q_PROPERTY(QString offeredVersion READ offeredVersion NOTIFY offerChanged)
    Q_PROPERTY(QUrl releaseNotesUrl READ releaseNotesUrl NOTIFY offerChanged)
    Q_PROPERTY(QUrl downloadUrl READ downloadUrl NOTIFY offerChanged)
    Q_PROPERTY(bool checking READ checking NOTIFY checkingChanged)
    Q_PROPERTY(QString statusText READ statusText NOTIFY statusTextChanged)

public:
    enum class CheckResult { UpdateFound, UpToDate, Failed };
    Q_ENUM(CheckResult)

    // Sparkle never checks more often than this, whatever it is asked.
    static constexpr std::chrono::seconds kMinimumCheckInterval{3600};

    UpdateComponent(Clock &clock, UpdateConfig config, QObject *parent = nullptr);

    // Throws std::invalid_argument unless `feedURL` is an absolute http(s) URL.
    QCoro::Task<> setFeedURL(QUrl feedURL);
    // Starts a check and returns; the outcome arrives through checkFinished.
    // A background check stays quiet unless it finds an update. Throws
    // std::logic_error when no feed URL is set.
    QCoro::Task<> checkForUpdates(bool inBackground);
    // Repeats background checks every `interval` seconds from now on.
    QCoro::Task<> setScheduledCheckInterval(int interval);

    Q_INVOKABLE void openDownload();
    // Opens the offer's release notes, when it names an http(s) page.
    Q_INVOKABLE void openReleaseNotes();
    Q_INVOKABLE void dismissOffer();

    QUrl feedURL() const { return m_feedUrl; }
    bool updateAvailable() const { return m_offer.has_value(); }
    QString offeredTitle() const;
    QString offeredVersion() const;
    QUrl releaseNotesUrl() const;
    QUrl downloadUrl() const;
    bool checking() const { return m_checking; }
    QString statusText() const { return m_statusText; }

Q_SIGNALS:
    void offerChanged();
    void checkingChanged();
    void statusTextChanged();
    void checkFinished(tevra::UpdateComponent::CheckResult result);
    void logMessageRequested(const QString &message, bool isError);

private:
    void startCheck(bool inBackground);
    QCoro::Task<> runCheck(QUrl feedUrl);
    void finishWithOffer(AppcastItem item);
    void finishUpToDate();
    void finishFailed(const QString &reason);
    void endCheck(CheckResult result);
    void scheduleNextCheck();

    void setOffer(std::optional<AppcastItem> offer);
    void setChecking(bool checking);
    void setStatusText(const QString &text);

    Clock &m_clock;
    QNetworkAccessManager *m_network;
    UpdateTarget m_target;
    std::chrono::milliseconds m_transferTimeout;
    std::function<bool(const QUrl &)> m_openUrl;
    QUrl m_feedUrl;
    std::chrono::seconds m_checkInterval{kMinimumCheckInterval};
    std::optional<Clock::TimerId> m_scheduledCheck;
    bool m_checking = false;
    bool m_foregroundCheck = false;
    std::optional<AppcastItem> m_offer;
    QString m_statusText;
};

} // namespace tevra
