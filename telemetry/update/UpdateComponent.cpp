/*
 * Runs update checks and holds the resulting offer and status text. A caller or the repeating
 * timer enters through startCheck, which lets one check run at a time; runCheck then downloads the
 * feed, parses it, chooses a release and ends in one of the finish functions, which hand over to
 * endCheck. The setters store a value before they emit, and emit only on a real change, so slots
 * read the new state. A feed URL has to be set before a check can start.
 */
#include "telemetry/update/UpdateComponent.h"

#include <QNetworkAccessManager>
#include <QPointer>

#include <stdexcept>

#include "telemetry/update/FeedDownload.h"

namespace tevra {

namespace {

constexpr char kAppName[] = "TevraTests";

bool isWebUrl(const QUrl &url)
{
    return url.isValid() && !url.host().isEmpty() && (url.scheme() == QStringLiteral("https") || url.scheme() == QStringLiteral("http"));
}

// The feed decides what the browser opens, so only web pages get through:
// no file: or custom-scheme links that would start something locally.
QUrl webUrlOrNone(const QUrl &url)
{
    return isWebUrl(url) ? url : QUrl();
}

} // namespace

UpdateComponent::UpdateComponent(Clock &clock, UpdateConfig config, QObject *parent)
    : QObject(parent),
      m_clock(clock),
      m_network(config.network ? config.network : new QNetworkAccessManager(this)),
      m_target(std::move(config.target)),
      m_transferTimeout(config.transferTimeout),
      m_openUrl(std::move(config.openUrl))
{
}

// The exceptions are kept in the returned task and reach the caller when it awaits that task. A
// check already under way keeps the address it started with, since runCheck holds its own copy.
QCoro::Task<> UpdateComponent::setFeedURL(QUrl feedURL)
{
    if (feedURL.isEmpty() || !feedURL.isValid())
        throw std::invalid_argument("The update feed URL is empty or not a valid URL.");
    if (!isWebUrl(feedURL)) {
        throw std::invalid_argument(
            QStringLiteral("The update feed URL must be an http or https address: \"%1\".")
                .arg(feedURL.toDisplayString())
                .toStdString());
    }
    m_feedUrl = std::move(feedURL);
    co_return;
}

QCoro::Task<> UpdateComponent::checkForUpdates(bool inBackground)
{
    if (m_feedUrl.isEmpty())
        throw std::logic_error("No update feed URL is set.");
    startCheck(inBackground);
    co_return;
}

QCoro::Task<> UpdateComponent::setScheduledCheckInterval(int interval)
{
    // An interval of 60 becomes 3600, as do zero and negative values, while 7200 stays. The
    // pending timer is replaced, so the next check is a full interval away.
    m_checkInterval = std::max(std::chrono::seconds(interval), kMinimumCheckInterval);
    scheduleNextCheck();
    co_return;
}

void UpdateComponent::scheduleNextCheck()
{
    // Without the cancel, each call would start a second chain of timers beside the first.
    if (m_scheduledCheck)
        m_clock.cancel(*m_scheduledCheck);
    // Rescheduled when it fires, not when the check ends, so a check that
    // hangs until its timeout does not push the next one back.
    m_scheduledCheck = m_clock.callAfter(m_checkInterval, this, [this] {
        // This timer has already fired, so its id is dropped before scheduleNextCheck could try to
        // cancel it.
        m_scheduledCheck.reset();
        scheduleNextCheck();
        // The timer keeps repeating without a feed URL, so one set later is picked up at the next
        // turn.
        if (!m_feedUrl.isEmpty())
            startCheck(true);
    });
}

void UpdateComponent::startCheck(bool inBackground)
{
    if (m_checking) {
        // Asking while a scheduled check runs: that check answers the user.
        m_foregroundCheck = m_foregroundCheck || !inBackground;
        return;
    }
    m_foregroundCheck = !inBackground;
    if (m_foregroundCheck)
        setStatusText({});
    // Must come before runCheck, which runs at once up to its first suspension and could already
    // reach endCheck; set afterwards, the flag would stay true and block later checks.
    setChecking(true);
    runCheck(m_feedUrl);
}

QCoro::Task<> UpdateComponent::runCheck(QUrl feedUrl)
{
    // The component can be destroyed while the download is awaited, so members are touched after
    // that point only once this pointer has been tested.
    const QPointer<UpdateComponent> self(this);
    try {
        FeedRequest request;
        request.url = feedUrl;
        request.userAgent = QStringLiteral("%1/%2").arg(QLatin1StringView(kAppName), m_target.runningVersion);
        request.transferTimeout = m_transferTimeout;
        const FeedResponse response = co_await downloadFeed(m_network, std::move(request));
        if (!self)
            co_return;
        if (!response.error.isEmpty()) {
            finishFailed(response.error);
            co_return;
        }

        // Relative links resolve against the address this feed came from, even if setFeedURL was
        // called in the meantime.
        Appcast appcast = readAppcast(response.body, feedUrl);
        if (!appcast.isValid()) {
            finishFailed(appcast.error);
            co_return;
        }
        for (const QString &skipped : std::as_const(appcast.skippedItems))
            Q_EMIT logMessageRequested(QStringLiteral("Update feed entry skipped. %1").arg(skipped), false);
        if (std::optional<AppcastItem> offer = chooseUpdate(appcast.items, m_target))
            finishWithOffer(std::move(*offer));
        else
            finishUpToDate();
    } catch (const std::exception &error) {
        if (self)
            finishFailed(QString::fromLocal8Bit(error.what()));
    }
}

void UpdateComponent::finishWithOffer(AppcastItem item)
{
    const QString message = QStringLiteral("%1 %2 is available; you have %3.")
                                .arg(QLatin1StringView(kAppName), item.displayVersion(), m_target.runningVersion);
    // Hourly checks find the same release again; the log needs it once.
    const bool isNewOffer = m_offer != item;
    // The item is moved away here, so the message and the comparison with the old offer have to be
    // made first.
    setOffer(std::move(item));
    // An offer is news whichever way the check started.
    setStatusText(message);
    if (isNewOffer)
        Q_EMIT logMessageRequested(message, false);
    endCheck(CheckResult::UpdateFound);
}

void UpdateComponent::finishUpToDate()
{
    // An offer from an earlier check is withdrawn when the feed no longer has a newer release that
    // suits.
    setOffer(std::nullopt);
    if (m_foregroundCheck) {
        setStatusText(QStringLiteral("%1 %2 is the newest version available.")
                          .arg(QLatin1StringView(kAppName), m_target.runningVersion));
    }
    endCheck(CheckResult::UpToDate);
}

// Leaves m_offer alone, so a release found earlier can still be opened after a failed check.
void UpdateComponent::finishFailed(const QString &reason)
{
    const QString message = QStringLiteral("Update check failed. %1").arg(reason);
    // A scheduled check that fails only leaves a trace in the log.
    if (m_foregroundCheck)
        setStatusText(message);
    Q_EMIT logMessageRequested(message, true);
    endCheck(CheckResult::Failed);
}

void UpdateComponent::endCheck(CheckResult result)
{
    // Both flags are reset before checkFinished, so a slot may start the next check straight away.
    // The foreground flag goes first, because a check started from checkingChanged sets it anew.
    m_foregroundCheck = false;
    setChecking(false);
    Q_EMIT checkFinished(result);
}

void UpdateComponent::openDownload()
{
    if (!m_offer)
        return;
    // The item's link is the fallback when the enclosure is missing or its URL is not a web
    // address.
    const QUrl target = !downloadUrl().isEmpty() ? downloadUrl() : webUrlOrNone(m_offer->link);
    if (target.isEmpty()) {
        Q_EMIT logMessageRequested(QStringLiteral("The offered update has no web page to open."), true);
        return;
    }
    // An empty m_openUrl is tested first, since calling it would throw, and is reported like a
    // browser that failed to open.
    if (!m_openUrl || !m_openUrl(target))
        Q_EMIT logMessageRequested(QStringLiteral("Could not open %1 in the browser.").arg(target.toDisplayString()), true);
}

void UpdateComponent::openReleaseNotes()
{
    const QUrl notes = releaseNotesUrl();
    if (notes.isEmpty())
        return;
    if (!m_openUrl || !m_openUrl(notes))
        Q_EMIT logMessageRequested(QStringLiteral("Could not open %1 in the browser.").arg(notes.toDisplayString()), true);
}

void UpdateComponent::dismissOffer()
{
    // The dismissal is not remembered: the next check that finds the same release offers and logs
    // it again.
    setOffer(std::nullopt);
    setStatusText({});
}

QString UpdateComponent::offeredTitle() const
{
    return m_offer ? m_offer->title : QString();
}

QString UpdateComponent::offeredVersion() const
{
    return m_offer ? m_offer->displayVersion() : QString();
}

QUrl UpdateComponent::releaseNotesUrl() const
{
    return m_offer ? webUrlOrNone(m_offer->releaseNotesLink) : QUrl();
}

QUrl UpdateComponent::downloadUrl() const
{
    return m_offer && m_offer->enclosure ? webUrlOrNone(m_offer->enclosure->url) : QUrl();
}

void UpdateComponent::setOffer(std::optional<AppcastItem> offer)
{
    // Compares whole items, so a changed title or link under the same version still counts as a
    // new offer.
    if (offer == m_offer)
        return;
    m_offer = std::move(offer);
    Q_EMIT offerChanged();
}

void UpdateComponent::setChecking(bool checking)
{
    if (checking == m_checking)
        return;
    m_checking = checking;
    Q_EMIT checkingChanged();
}

void UpdateComponent::setStatusText(const QString &text)
{
    if (text == m_statusText)
        return;
    m_statusText = text;
    Q_EMIT statusTextChanged();
}

} // namespace tevra
