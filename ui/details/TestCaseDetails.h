#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QString>

#include "store/StepListModel.h"
#include "ui/details/RecordingPanel.h"
#include "ui/details/StepResultRows.h"

namespace tevra {

class LogStore;
class RunReportSheets;
class RunResults;
class StepRecorder;
class SuiteRun;
class WidgetInspector;
class WidgetPicking;

class AnimationRuntime;
class CurrentConnectivity;
class RootNavigator;
class RunSucceeded;
class TapLocationMemory;
class TestCaseStore;
class TestRunner;

// Where a row dragged from `from` lands in a list of `count` rows of equal
// `pitch`, its top now at `rowTop`: the reorderable-list position (counted
// before the removal, so from and from + 1 leave the row where it was). A row
// takes a neighbour's place once its leading edge passes that neighbour's
// middle.
int reorderDropPosition(int from, double rowTop, double pitch, int count);

// The details page's backend: the selected test case's title and steps,
// whether a run is in progress, which buttons are enabled, and what the
// toolbar and each row do. Rows know their step by identifier; one that is
// no longer there does nothing.
class TestCaseDetails : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString title READ title NOTIFY selectionChanged)
    Q_PROPERTY(tevra::StepListModel *steps READ steps CONSTANT)
    // The steps with what their latest run did, as the rows show them.
    Q_PROPERTY(tevra::StepResultRows *rows READ rows CONSTANT)
    Q_PROPERTY(bool canExportReport READ canExportReport NOTIFY changed)
    Q_PROPERTY(int stepCount READ stepCount NOTIFY selectionChanged)
    Q_PROPERTY(bool isRunning READ isRunning NOTIFY isRunningChanged)
    Q_PROPERTY(bool canAddStep READ canAddStep NOTIFY changed)
    Q_PROPERTY(bool canRunSteps READ canRunSteps NOTIFY changed)
    // A part run ("Run This Step", "Run From Here", a recorded step) is in
    // progress: the page offers its Abort, as no sheet covers the page.
    Q_PROPERTY(bool canAbort READ canAbort NOTIFY changed)
    // Recording steps by using the app.
    Q_PROPERTY(tevra::RecordingPanel *recording READ recording CONSTANT)
    // Whether anyone can see the page's turning icons: the window is shown.
    Q_PROPERTY(bool animationsPlaying READ animationsPlaying NOTIFY animationsPlayingChanged)
public:
    // What the screen works with. Dialogs and sheets open on the navigator.
    struct Parts {
        TestCaseStore &store;
        TestRunner &runner;
        CurrentConnectivity &connectivity;
        RootNavigator &navigator;
        RunSucceeded &runSucceeded;
        AnimationRuntime &animations;
        // Where every step editor's tap location starts.
        TapLocationMemory &tapLocation;
        // What step editors pick widgets in the app with.
        WidgetInspector &inspector;
        WidgetPicking &picking;
        LogStore &logs;
        // What the latest runs did, and what is done with it.
        RunResults &results;
        RunReportSheets &reports;
        // A run of every test case keeps the page from starting one.
        SuiteRun &suite;
        StepRecorder &recorder;
    };
    explicit TestCaseDetails(Parts parts);
    static TestCaseDetails *create(QQmlEngine *engine, QJSEngine *);

    QString title() const;
    StepListModel *steps() const;
    StepResultRows *rows() const { return m_rows; }
    // The selected test case has run to its end since it was last changed.
    bool canExportReport() const;
    int stepCount() const;
    bool isRunning() const;
    // No run in progress and room for another step.
    bool canAddStep() const;
    // No run in progress, at least one step, a connected target, and not
    // recording.
    bool canRunSteps() const;
    bool canAbort() const;
    RecordingPanel *recording() const { return m_recording; }
    bool animationsPlaying() const;

    // "Add Test Step" and "Create First Test Step".
    Q_INVOKABLE void addStep();
    // "Run Steps": starts the run without waiting for it.
    Q_INVOKABLE void runSteps();
    // A row's "Run This Step" and "Run From Here" (to the end).
    Q_INVOKABLE void runStep(const QString &stepId);
    Q_INVOKABLE void runFromStep(const QString &stepId);
    // The page's "Abort" of a part run.
    Q_INVOKABLE void abortRun();
    // "Back to My Test Cases": the list, with the selection kept.
    Q_INVOKABLE void backToTestCases();

    // A row's menu and delete button; deleting asks first.
    Q_INVOKABLE void deleteStep(const QString &stepId);
    Q_INVOKABLE void duplicateStep(const QString &stepId);
    Q_INVOKABLE void toggleStepEnabled(const QString &stepId);
    // A dropped row, its top at `rowTop` in the list: moves the step when it
    // lands somewhere new.
    Q_INVOKABLE void dropStep(const QString &stepId, double rowTop, double pitch);
    // The keyboard's reorder: the step one place up (by -1) or down (by 1);
    // nothing past either end. Known by id, as keys may come faster than the
    // view takes in the previous move.
    Q_INVOKABLE void shiftStep(const QString &stepId, int by);
    // A failed row's "View Screenshot".
    Q_INVOKABLE void viewScreenshot(const QString &stepId);
    // "Export Report" of the selected test case's latest run.
    Q_INVOKABLE void exportReport();

Q_SIGNALS:
    void selectionChanged();
    void isRunningChanged();
    void changed();
    void animationsPlayingChanged();

private:
    // The step's place in the selected test case; -1 when it is not there.
    int indexOfStep(const QString &stepId) const;
    // Reorderable-list positions: newIndex counts before the removal. A drop
    // where the row already is changes nothing and writes nothing.
    void moveStep(int oldIndex, int newIndex);

    Parts m_parts;
    StepResultRows *m_rows = nullptr;
    RecordingPanel *m_recording = nullptr;
    bool m_wasRecording = false;
};

} // namespace tevra
