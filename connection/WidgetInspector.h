#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

#include <nlohmann/json.hpp>
#include <qcoro/qcorotask.h>

#include "connection/InspectorAnswers.h"

namespace tevra {

class LogStore;
class VmServiceSession;

// The connected app has no widget inspector: a profile or release build, or
// an app without WidgetsApp.
class InspectorUnavailable : public std::runtime_error {
public:
    InspectorUnavailable();
};

// Which step field a pick fills: a widget key, or a button's label.
enum class PickField { key, label };

// What the user tapped, as the sheet and the log name it: `Text "Log in"`,
// or the type alone; empty when the app said nothing of it.
QString tappedDescription(const WidgetPick &pick);
// The log entry of one pick: what it filled in, or why nothing.
QString pickLogEntry(const WidgetPick &pick, PickField field);

// Flutter's widget inspector in the connected debug app, reached through the
// ext.flutter.inspector.* service extensions of the UI isolate. Each call
// fails with InspectorUnavailable when the app lacks them, with
// InspectorFormatError when an answer has the wrong shape, and with the
// client's errors otherwise.
class WidgetInspector : public QObject {
    Q_OBJECT
public:
    // The object groups this program's ids live in: one for picks, one for
    // the browsed tree, each disposed as a whole.
    static constexpr char kPickGroup[] = "tevra-tests-pick";
    static constexpr char kTreeGroup[] = "tevra-tests-tree";

    explicit WidgetInspector(VmServiceSession &session);

    // Whether the app lists the inspector's extensions.
    QCoro::Task<bool> isAvailable();

    // Select mode: a tap in the app selects a widget instead of using it.
    // Listens to the Debug and Extension streams first.
    QCoro::Task<> beginSelectMode();
    // Select mode off and the pick group disposed; logs nothing and never
    // fails (the app may be gone).
    QCoro::Task<> endSelectMode();

    // What the app has selected, for `field`.
    QCoro::Task<WidgetPick> readSelection(PickField field);
    // The same for a node of the browsed tree.
    QCoro::Task<WidgetPick> readNode(QString valueId, PickField field);

    // The app's summary widget tree with text previews, from the newest call
    // the app has; ids live in the tree group, which is replaced.
    QCoro::Task<InspectorTree> fetchTree();
    // Selects the widget in the app, which marks it on screen. The Inspect
    // event that follows is not reported as userSelected.
    QCoro::Task<> highlight(QString valueId);
    // Disposes the tree group; never fails.
    QCoro::Task<> releaseTree();

    // The id of the widget that renders the app's whole window (the root's
    // first child), held in `group`.
    QCoro::Task<QString> screenContentId(QString group);
    // The logical size (width, height) of a widget, from the layout explorer;
    // none when the app did not say.
    QCoro::Task<std::optional<std::pair<double, double>>> layoutSize(QString valueId, QString group);
    // The `screenshot` extension's result for a widget, fitted into
    // width x height at one pixel per logical pixel at most: a base64 PNG,
    // or null when the app could not render it.
    QCoro::Task<nlohmann::ordered_json> screenshot(QString valueId, double width, double height);
    // Disposes an object group; never fails.
    QCoro::Task<> disposeGroup(QString group);

    // Whether `error` says an id has expired (its group was disposed).
    static bool isExpiredId(const std::exception &error);

Q_SIGNALS:
    // The user selected a widget in the app.
    void userSelected();
    // Select mode was switched in the app (also by its own exit button).
    void selectModeChanged(bool enabled);

private:
    QCoro::Task<nlohmann::ordered_json> call(QString name, nlohmann::ordered_json params);
    QCoro::Task<InspectorTree> summaryTree(QString group);
    QCoro::Task<std::optional<InspectorNode>> selectedNode(QString group);
    QCoro::Task<WidgetPick> pickFor(InspectorNode node, PickField field, QString group);
    QCoro::Task<QString> textOf(const InspectorNode &node, QString group);
    QCoro::Task<std::optional<InspectorNode>> textBelow(InspectorNode button, QString group);
    void onStreamEvent(const QString &streamId, const nlohmann::ordered_json &event);

    VmServiceSession &m_session;
    // Inspect events our own highlights still owe, counted only while this
    // connection listens to the Debug stream they come on.
    int m_ownInspects = 0;
    bool m_debugListened = false;
};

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
