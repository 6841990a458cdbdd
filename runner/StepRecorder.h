#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

#include <qcoro/qcorotask.h>

#include "model/RecordChoices.h"

namespace tevra {

class LogStore;
class TestCaseStore;
class TestRunner;
class VmServiceSession;
class WidgetInspector;
struct TappedWidget;

// What the user tapped last while recording, and the steps offered for it.
struct RecordOffer {
    RecordedWidget widget;
    // What the tap itself hit, and its text: `Text "Log in"`.
    QString tapped;
    QList<RecordChoice> choices;
    // The choice recording takes unless the user picks another; -1 for none.
    int chosen = -1;
};

// The widget recording offers steps for, from what the inspector read.
RecordedWidget recordedWidget(const TappedWidget &tapped);

// Records a test by using the app: keeps the app's select mode on, reads
// each tap, offers the steps that fit the widget tapped, and appends the
// one chosen to the selected test case, running it at once on request
// through the runner (select mode is off while it runs, since the app's
// inspector would take the step's own pointer events). It opens nothing:
// the panel shows its state and offer, and every ending is reported.
class StepRecorder : public QObject {
    Q_OBJECT
public:
    enum class State {
        // Not recording.
        off,
        // Select mode is being switched on.
        starting,
        // Waiting for a tap in the app.
        waiting,
        // Reading what was tapped.
        reading,
        // Steps are offered for the widget tapped.
        offering,
        // The next tap picks where a drag ends.
        choosingTarget,
        // A recorded step runs; select mode is off meanwhile.
        running,
        // Select mode is off: the app is the user's until Resume.
        paused,
    };
    Q_ENUM(State)

    struct Parts {
        WidgetInspector &inspector;
        VmServiceSession &session;
        TestCaseStore &store;
        TestRunner &runner;
        LogStore &logs;
    };
    explicit StepRecorder(Parts parts);
    ~StepRecorder() override;

    State state() const { return m_state; }
    bool isRecording() const { return m_state != State::off; }
    // The test case steps are recorded into.
    QString testCaseId() const { return m_testCaseId; }
    const std::optional<RecordOffer> &offer() const { return m_offer; }
    // What the panel tells the user now.
    QString message() const { return m_message; }
    // A step recorded in this recording is still there to take back.
    bool canUndo() const;
    // The test case holds the most steps allowed.
    bool atStepLimit() const;
    // The key a drag being recorded starts from.
    QString dragSource() const { return m_dragSource; }

    // "Record", on the selected test case.
    void start();
    // "Stop Recording": select mode off, the app's ids released.
    void stop();
    void pause();
    void resume();
    // Adds the offered choice `index` with `text` (for one that asks);
    // "Add & Run" when `run`. "Drag & Drop to..." first waits for its target.
    void add(int index, const QString &text, bool run);
    // "Add Wait": a Wait of `seconds`.
    void addWait(double seconds, bool run);
    // "Undo": removes the step recorded last.
    void undo();

Q_SIGNALS:
    void stateChanged();
    void offerChanged();
    void messageChanged();
    // The steps recorded in this recording changed (added or undone).
    void recordedChanged();
    // Recording has ended, however it ended.
    void ended();

private:
    QCoro::Task<> begin(quint64 generation);
    QCoro::Task<> read(quint64 generation);
    QCoro::Task<> runRecorded(quint64 generation, QString stepId, int number);
    // Switches the app's select mode for recording's own needs.
    QCoro::Task<> setSelectMode(bool on);
    void append(const StepDraft &draft, bool run);
    void finish(const QString &logText);
    void setState(State state);
    void setMessage(QString message);
    void setOffer(std::optional<RecordOffer> offer);
    // Where the panel goes back to after a read or a run.
    State listeningState() const;
    bool sameRun(quint64 generation) const { return generation == m_generation && m_state != State::off; }

    Parts m_parts;
    State m_state = State::off;
    quint64 m_generation = 0;
    QString m_testCaseId;
    std::optional<RecordOffer> m_offer;
    QString m_message;
    QString m_dragSource;
    QStringList m_recorded;
    // Select mode as recording last set it.
    bool m_selectModeOn = false;
    // Recording itself is switching select mode: the app's notice of it is ours.
    int m_switching = 0;
    bool m_tapWhileReading = false;
    bool m_pauseAfterRun = false;
};

} // namespace tevra
