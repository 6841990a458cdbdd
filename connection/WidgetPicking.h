#pragma once

#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include "connection/InspectorAnswers.h"
#include "connection/WidgetInspector.h"

namespace tevra {

class LogStore;
class VmServiceSession;

// One pick in the app for one field of the step editor: select mode on, the
// user's tap read and, when it names a usable key (or label), reported and
// ended; a tap without one is reported and the pick goes on. Each pick logs
// one entry: what was filled in, or why nothing was.
class WidgetPicking : public QObject {
    Q_OBJECT
public:
    WidgetPicking(WidgetInspector &inspector, VmServiceSession &session, LogStore &logs);
    ~WidgetPicking() override;

    bool isActive() const { return m_active; }
    PickField field() const { return m_field; }

    // Starts a pick (ending one that runs).
    void start(PickField field);
    // Ends the pick; select mode is turned off.
    void cancel();

Q_SIGNALS:
    // Select mode is on: the user can tap a widget.
    void waiting();
    // A usable key or label; the pick has ended.
    void picked(const tevra::WidgetPick &pick);
    // A tap without a usable key or label; the pick goes on.
    void notUsable(const tevra::WidgetPick &pick);
    // The app has no widget inspector; the pick has ended.
    void unavailable();
    // Something went wrong (text for the user); the pick has ended.
    void failed(const QString &text);
    // The pick is over, however it ended.
    void ended();

private:
    QCoro::Task<> run(quint64 generation);
    QCoro::Task<> read(quint64 generation);
    void finish(bool announce = true);
    void fail(const QString &text);

    WidgetInspector &m_inspector;
    VmServiceSession &m_session;
    LogStore &m_logs;
    bool m_active = false;
    bool m_selectModeOn = false;
    bool m_reading = false;
    // What happened in the app while a tap was being read.
    bool m_tapWhileReading = false;
    bool m_leftInApp = false;
    PickField m_field = PickField::key;
    quint64 m_generation = 0;
};

} // namespace tevra
