/*
 * Drives one pick of a widget in the connected app, from switching select mode on to reporting
 * what the tap yielded. start() launches run(), which waits for select mode; after that,
 * userSelected launches read(), which ends the pick or leaves it waiting for another tap. Both are
 * detached coroutines that carry the generation they began with. finish() raises m_generation, so
 * a coroutine resumed after its pick has ended sees the mismatch and returns.
 */
#include "connection/WidgetPicking.h"

#include <QPointer>

#include <utility>

#include "connection/ConnectionErrors.h"
#include "connection/VmServiceSession.h"
#include "core/Async.h"
#include "logging/LogStore.h"

namespace tevra {

WidgetPicking::WidgetPicking(WidgetInspector &inspector, VmServiceSession &session, LogStore &logs)
    : m_inspector(inspector), m_session(session), m_logs(logs)
{
    connect(&m_inspector, &WidgetInspector::userSelected, this, [this] {
        if (!m_active || !m_selectModeOn)
            return;
        if (m_reading)
            m_tapWhileReading = true; // read once this read is done
        else
            startDetached(read(m_generation));
    });
    connect(&m_inspector, &WidgetInspector::selectModeChanged, this, [this](bool enabled) {
        if (enabled || !m_active || !m_selectModeOn)
            return;
        if (m_reading) {
            m_leftInApp = true; // ends the pick unless this read fills the field
            return;
        }
        m_logs.logMessage(QStringLiteral("Widget picking ended in the app."), LogLevel::info);
        m_selectModeOn = false;
        finish();
    });
    // Connected to two signals that may both report one loss; the first call clears m_active
    // through finish(), so the second logs nothing.
    const auto disconnected = [this] {
        if (!m_active)
            return;
        m_logs.logMessage(QStringLiteral("Widget picking ended: the app disconnected."), LogLevel::info);
        m_selectModeOn = false;
        finish();
    };
    connect(&m_session, &VmServiceSession::stateChanged, this, [this, disconnected] {
        if (!m_session.isConnected())
            disconnected();
    });
    connect(&m_session, &VmServiceSession::connectionClosed, this, disconnected);
}

WidgetPicking::~WidgetPicking()
{
    if (m_active && m_selectModeOn)
        startDetached(m_inspector.endSelectMode());
}

void WidgetPicking::start(PickField field)
{
    if (m_active)
        finish();
    m_field = field;
    m_active = true;
    m_reading = false;
    // With a pick running at generation 1, finish() makes it 2 and this makes it 3, so coroutines
    // of the old pick no longer match.
    startDetached(run(++m_generation));
}

void WidgetPicking::cancel()
{
    if (!m_active)
        return;
    m_logs.logMessage(QStringLiteral("Widget picking canceled."), LogLevel::info);
    finish();
}

void WidgetPicking::finish(bool announce)
{
    ++m_generation;
    m_active = false;
    m_reading = false;
    m_tapWhileReading = false;
    m_leftInApp = false;
    // Also sent before m_selectModeOn is set, because run() may still be waiting in
    // beginSelectMode().
    if (m_selectModeOn || m_session.isConnected())
        startDetached(m_inspector.endSelectMode());
    m_selectModeOn = false;
    if (announce)
        Q_EMIT ended();
}

void WidgetPicking::fail(const QString &text)
{
    m_logs.logMessage(QStringLiteral("Widget picking failed: %1").arg(text), LogLevel::error);
    Q_EMIT failed(text);
    finish();
}

QCoro::Task<> WidgetPicking::run(quint64 generation)
{
    QPointer<WidgetPicking> self = this;
    try {
        const bool available = co_await m_inspector.isAvailable();
        if (!self || generation != m_generation)
            co_return;
        if (!available)
            throw InspectorUnavailable();
        co_await m_inspector.beginSelectMode();
        if (!self)
            co_return;
        // If a newer pick is active, select mode is left on for it. Otherwise it is switched off
        // again, as finish() sent its request while this one was still under way.
        if (generation != m_generation) {
            // Canceled while select mode was being switched on.
            if (!m_active)
                startDetached(m_inspector.endSelectMode());
            co_return;
        }
        m_selectModeOn = true;
        Q_EMIT waiting();
    } catch (const InspectorUnavailable &error) {
        if (!self || generation != m_generation)
            co_return;
        m_logs.logMessage(QString::fromUtf8(error.what()), LogLevel::info);
        // Ends the pick without finish(), so endSelectMode() is not called on an app that lacks
        // the inspector.
        m_active = false;
        ++m_generation;
        Q_EMIT unavailable();
        Q_EMIT ended();
    } catch (const AbandonedError &) {
    } catch (...) {
        if (self && generation == m_generation)
            fail(currentErrorText());
    }
}

QCoro::Task<> WidgetPicking::read(quint64 generation)
{
    QPointer<WidgetPicking> self = this;
    // Set before the first suspension, so a tap arriving meanwhile is noted instead of starting a
    // second read.
    m_reading = true;
    try {
        WidgetPick pick = co_await m_inspector.readSelection(m_field);
        if (!self || generation != m_generation)
            co_return;
        m_reading = false;
        m_logs.logMessage(pickLogEntry(pick, m_field), LogLevel::info);
        if (!pick.usable()) {
            Q_EMIT notUsable(pick);
            // A slot may have canceled the pick or deleted this object; self is tested first
            // because m_generation is gone with the object.
            if (!self || generation != m_generation)
                co_return;
            // Leaving select mode outranks a waiting tap. Several taps during one read lead to a
            // single further read, since the flag does not count them.
            if (m_leftInApp) {
                m_logs.logMessage(QStringLiteral("Widget picking ended in the app."), LogLevel::info);
                m_selectModeOn = false;
                finish();
            } else if (std::exchange(m_tapWhileReading, false)) {
                startDetached(read(generation));
            }
            co_return;
        }
        // Over before the editor hears of it, so that it may start another;
        // `ended` follows the pick.
        finish(false);
        Q_EMIT picked(pick);
        Q_EMIT ended();
    } catch (const AbandonedError &) {
    } catch (...) {
        if (self && generation == m_generation)
            fail(currentErrorText());
    }
}

} // namespace tevra
