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

// What recording reads of a tap in the app: the key pick (or why there is
// none), a button's label when it has no usable key, what the keyed widget
// shows, the keyed list around it, and how often its key occurs.
struct TappedWidget {
    WidgetPick pick;
    // For a button without a usable key: its label; empty otherwise.
    QString label;
    // A Text's string or a text field's value; none when the app did not say.
    std::optional<QString> text;
    QString listKey;
    std::optional<TevraTestElementType> listType;
    int sameKeyCount = 1;
};

// Flutter's widget inspector in the connected debug app, reached through the
// ext.flutter.inspector.* service extensions of the UI isolate. Each call
// fails with InspectorUnavailable when the app lacks them, with
// InspectorFormatError when an answer has the wrong shape, and with the
// client's errors otherwise.
class WidgetInspector : public QObject {
    Q_OBJECT
public:
    // The object groups this program's ids live in: one for picks, one for
    // the browsed tree, each disposed as a whole (and one for a count).
    static constexpr char kPickGroup[] = "tevra-tests-pick";
    static constexpr char kTreeGroup[] = "tevra-tests-tree";
    // The whole tree read to count a recorded widget's key, released at once.
    static constexpr char kCountGroup[] = "tevra-tests-count";

    explicit WidgetInspector(VmServiceSession &session);

    // Whether the app lists the inspector's extensions.
    QCoro::Task<bool> isAvailable();

    // Select mode: a tap in the app selects a widget instead of using it.
    // Listens to the Debug and Extension streams first.
    QCoro::Task<> beginSelectMode();
    // Select mode off and the pick group disposed; logs nothing and never
    // fails (the app may be gone).
    QCoro::Task<> endSelectMode();
    // Select mode off alone, the pick group kept; never fails.
    QCoro::Task<> leaveSelectMode();

    // What the app has selected, for `field`.
    QCoro::Task<WidgetPick> readSelection(PickField field);
    // Everything recording offers steps from, for what the app has selected;
    // none when the app has nothing selected (the tapped widget has left
    // the screen, or the selection was cleared meanwhile).
    QCoro::Task<std::optional<TappedWidget>> readTapped();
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
    QCoro::Task<std::vector<InspectorNode>> parentChain(const InspectorNode &node, QString group);
    QCoro::Task<WidgetPick> pickFromChain(const std::vector<InspectorNode> &chain, PickField field, QString group);
    QCoro::Task<nlohmann::ordered_json> properties(const InspectorNode &node, QString group);
    QCoro::Task<QString> textOf(const InspectorNode &node, QString group);
    QCoro::Task<std::optional<InspectorNode>> textBelow(InspectorNode button, QString group);
    void onStreamEvent(const QString &streamId, const nlohmann::ordered_json &event);

    VmServiceSession &m_session;
    // Inspect events our own highlights still owe, counted only while this
    // connection listens to the Debug stream they come on.
    int m_ownInspects = 0;
    bool m_debugListened = false;
};

} // namespace tevra

