/*
 * Drives a recording as a state machine: a selection made in the app is read into an offer, the
 * chosen step is appended to the store and run on request, and the state goes back to listening.
 * Waiting on the app is done in detached coroutines sharing the members. begin, read and
 * runRecorded are handed the generation current at their launch and check it after a wait; start,
 * pause, resume and finish raise it, which makes older coroutines drop their result. The test case
 * is remembered by id and checked against the store's selection before a step is added.
 */
#include "runner/StepRecorder.h"

#include <QPointer>

#include <exception>
#include <utility>

#include "connection/ConnectionErrors.h"
#include "connection/InspectorAnswers.h"
#include "connection/VmServiceSession.h"
#include "connection/WidgetInspector.h"
#include "core/Async.h"
#include "core/ErrorValue.h"
#include "logging/LogStore.h"
#include "model/NumberText.h"
#include "model/StepForms.h"
#include "runner/RunResults.h"
#include "runner/TestRunner.h"
#include "core/SettingsLimits.h"
#include "store/TestCaseStore.h"

namespace tevra {

namespace {

const QString kTapPrompt = QStringLiteral("Tap a widget in your app.");

QString dropPrompt(const QString &source)
{
    return QStringLiteral("Tap the widget to drop \"%1\" on.").arg(source);
}

} // namespace

RecordedWidget recordedWidget(const TappedWidget &tapped)
{
    RecordedWidget widget;
    const WidgetPick &pick = tapped.pick;
    widget.type = pick.keyedType.isEmpty() ? pick.tappedType : pick.keyedType;
    widget.elementType = pick.elementType;
    // Either the key or the reason there is none gets filled in; read() relies on an empty key to
    // turn down a drop target and then shows keyProblem.
    if (pick.usable()) {
        widget.key = pick.key;
        widget.text = tapped.text;
        widget.listKey = tapped.listKey;
        widget.listType = tapped.listType;
        widget.sameKeyCount = tapped.sameKeyCount;
    } else {
        widget.keyProblem = pick.reason;
        widget.label = tapped.label;
    }
    return widget;
}

StepRecorder::StepRecorder(Parts parts) : m_parts(parts)
{
    // A selection starts a read only while one is expected. It is ignored while starting, running
    // or paused, when a tap is not meant for recording.
    connect(&m_parts.inspector, &WidgetInspector::userSelected, this, [this] {
        switch (m_state) {
        case State::waiting:
        case State::offering:
        case State::choosingTarget:
            startDetached(read(m_generation));
            break;
        case State::reading:
            // One flag is enough for several taps: readTapped takes no widget, so a single further
            // read follows however many came in.
            m_tapWhileReading = true; // read once this read is done
            break;
        default:
            break;
        }
    });
    connect(&m_parts.inspector, &WidgetInspector::selectModeChanged, this, [this](bool enabled) {
        // Only a switch-off that recording did not ask for ends it. setSelectMode clears
        // m_selectModeOn before it sends the request, so a notice that comes in after the call has
        // returned is ignored too.
        if (enabled || !m_selectModeOn || m_switching > 0)
            return;
        switch (m_state) {
        case State::waiting:
        case State::reading:
        case State::offering:
        case State::choosingTarget:
            m_selectModeOn = false;
            finish(QStringLiteral("Recording ended in the app."));
            break;
        default:
            break;
        }
    });
    // Both connections below lead here. Whichever signal comes first ends the recording; the other
    // then finds the state off, so ended() is emitted once.
    const auto disconnected = [this] {
        if (!isRecording())
            return;
        m_selectModeOn = false;
        finish(QStringLiteral("Recording ended: the app disconnected."));
    };
    connect(&m_parts.session, &VmServiceSession::stateChanged, this, [this, disconnected] {
        if (!m_parts.session.isConnected())
            disconnected();
    });
    connect(&m_parts.session, &VmServiceSession::connectionClosed, this, disconnected);
}

// Nothing is sent from here: the program is going away with its
// connection, and a call started now would never see its answer.
StepRecorder::~StepRecorder() = default;

bool StepRecorder::canUndo() const
{
    if (m_recorded.isEmpty() || m_state == State::running)
        return false;
    const TestCase *selected = m_parts.store.selectedTestCase();
    if (!selected || selected->testCaseId() != m_testCaseId)
        return false;
    // Only the last recorded id is looked for, since the step may have been deleted by other means
    // since it was recorded.
    for (const TestStep &step : selected->steps()) {
        if (step.stepId() == m_recorded.last())
            return true;
    }
    return false;
}

bool StepRecorder::atStepLimit() const
{
    return !m_parts.store.selectedHasRoomForStep();
}

void StepRecorder::start()
{
    if (isRecording())
        return;
    const TestCase *selected = m_parts.store.selectedTestCase();
    if (!selected)
        return;
    if (!m_parts.session.isConnected()) {
        setMessage(QStringLiteral("Connect to your app to record."));
        return;
    }
    m_testCaseId = selected->testCaseId();
    m_recorded.clear();
    m_dragSource.clear();
    m_tapWhileReading = false;
    m_pauseAfterRun = false;
    setOffer(std::nullopt);
    m_parts.logs.logMessage(QStringLiteral("Recording steps for Test Case: %1 (ID: %2)").arg(selected->title(), m_testCaseId),
                            LogLevel::info);
    setMessage(QStringLiteral("Turning on select mode in your app…"));
    // Has to come before begin is launched: sameRun is false while the state is off, so begin
    // would give up after its first wait.
    setState(State::starting);
    Q_EMIT recordedChanged();
    startDetached(begin(++m_generation));
}

QCoro::Task<> StepRecorder::begin(quint64 generation)
{
    QPointer<StepRecorder> self = this;
    try {
        const bool available = co_await m_parts.inspector.isAvailable();
        // `self` is tested first, as sameRun reads members and the recorder may have been deleted
        // during the wait.
        if (!self || !sameRun(generation))
            co_return;
        if (!available)
            throw InspectorUnavailable();
        co_await setSelectMode(true);
        if (!self || !sameRun(generation))
            co_return;
        // After a pause, back where recording was: the steps offered for
        // the widget tapped last, or the drop target still to be tapped.
        if (m_offer) {
            setMessage(QString());
            setState(State::offering);
        } else {
            setMessage(m_dragSource.isEmpty() ? kTapPrompt : dropPrompt(m_dragSource));
            setState(listeningState());
        }
    } catch (const AbandonedError &) {
    } catch (const InspectorUnavailable &) {
        if (!self || !sameRun(generation))
            co_return;
        // finish leaves m_message alone, so the text set here stays on show after the recording
        // has ended.
        setMessage(QStringLiteral("Recording needs your app in debug mode"));
        finish(QStringLiteral("Recording needs your app in debug mode: it has no widget inspector."));
    } catch (...) {
        if (!self || !sameRun(generation))
            co_return;
        const QString text = currentErrorText();
        setMessage(QStringLiteral("Recording could not start: %1").arg(text));
        finish(QStringLiteral("Recording could not start: %1").arg(text));
    }
}

void StepRecorder::stop()
{
    if (isRecording())
        finish(QStringLiteral("Recording stopped."));
}

void StepRecorder::finish(const QString &logText)
{
    // Raised first, so that a coroutine still waiting finds its generation outdated even if a new
    // recording has begun by the time it resumes.
    ++m_generation;
    m_parts.logs.logMessage(logText, LogLevel::info);
    m_tapWhileReading = false;
    m_dragSource.clear();
    // Off and the pick group released, as after a pick; an app that has
    // gone needs neither.
    if (m_selectModeOn || m_parts.session.isConnected())
        startDetached(m_parts.inspector.endSelectMode());
    m_selectModeOn = false;
    // m_recorded and m_testCaseId are kept, unlike the offer: canUndo and undo go on working after
    // the end, until the next start.
    setOffer(std::nullopt);
    setState(State::off);
    Q_EMIT recordedChanged();
    Q_EMIT ended();
}

void StepRecorder::pause()
{
    switch (m_state) {
    case State::running:
        // Select mode is already off or going off for the step, so nothing is sent; runRecorded
        // sees the flag at its end and stops in the paused state.
        m_pauseAfterRun = true;
        return;
    case State::waiting:
    case State::reading:
    case State::offering:
    case State::choosingTarget:
        break;
    default:
        return;
    }
    ++m_generation; // a read under way no longer counts
    m_tapWhileReading = false;
    // The offer and m_dragSource are left as they are, because begin uses them on resume to return
    // to the same point.
    setState(State::paused);
    setMessage(QStringLiteral("Paused: your app takes taps as usual. Resume to record again."));
    startDetached(setSelectMode(false));
}

void StepRecorder::resume()
{
    if (m_state == State::running) {
        // Withdraws a pause asked for during the run, and also the one append sets for a step run
        // from the paused state; recording then listens again after the step.
        m_pauseAfterRun = false;
        return;
    }
    if (m_state != State::paused)
        return;
    setState(State::starting);
    setMessage(QStringLiteral("Turning on select mode in your app…"));
    startDetached(begin(++m_generation));
}

QCoro::Task<> StepRecorder::setSelectMode(bool on)
{
    QPointer<StepRecorder> self = this;
    // A count rather than a flag, since a pause followed quickly by a resume can have two switches
    // under way at once.
    ++m_switching;
    if (!on)
        m_selectModeOn = false;
    std::exception_ptr failure;
    try {
        // Off only for a while: the pick group goes when recording ends,
        // or once select mode is back on (see runRecorded).
        if (on)
            co_await m_parts.inspector.beginSelectMode();
        else
            co_await m_parts.inspector.leaveSelectMode();
    } catch (...) {
        // Kept instead of thrown on at once, so that m_switching is lowered first. Left above
        // zero, it would make the selectModeChanged handler ignore the app for good.
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    --m_switching;
    if (failure)
        std::rethrow_exception(failure);
    // Set only once the app has accepted the switch; after a failure it stays as it was.
    if (on)
        m_selectModeOn = true;
}

StepRecorder::State StepRecorder::listeningState() const
{
    return m_dragSource.isEmpty() ? State::waiting : State::choosingTarget;
}

QCoro::Task<> StepRecorder::read(quint64 generation)
{
    QPointer<StepRecorder> self = this;
    // The state to return to when the read fails. A failure drops the offer, so coming from
    // offering it is waiting; a drag still looking for its target stays in choosingTarget.
    const State before = m_state == State::offering ? State::waiting : m_state;
    setState(State::reading);
    setMessage(QStringLiteral("Reading the widget…"));
    std::optional<TappedWidget> tapped;
    QString failure;
    try {
        tapped = co_await m_parts.inspector.readTapped();
        if (!tapped)
            failure = QStringLiteral("The app has no widget selected: it may have left the screen meanwhile. Tap it again.");
    } catch (const AbandonedError &) {
        co_return;
    } catch (const std::exception &error) {
        failure = WidgetInspector::isExpiredId(error)
            ? QStringLiteral("The app no longer knows that widget (it left the screen meanwhile). Tap it again.")
            : QStringLiteral("Could not read the tapped widget: %1").arg(currentErrorText());
    } catch (...) {
        failure = QStringLiteral("Could not read the tapped widget: %1").arg(currentErrorText());
    }
    // A read launched with generation 3 and paused meanwhile finds m_generation at 4 and returns
    // here, leaving the paused state and the earlier offer untouched.
    if (!self || !sameRun(generation))
        co_return;
    if (!failure.isEmpty()) {
        m_parts.logs.logMessage(QStringLiteral("Recording: %1").arg(failure), LogLevel::error);
        // The steps offered for the tap before no longer stand.
        setOffer(std::nullopt);
        setState(before);
        setMessage(failure);
    } else if (before == State::choosingTarget) {
        const RecordedWidget target = recordedWidget(*tapped);
        m_parts.logs.logMessage(QStringLiteral("Recording: %1").arg(pickLogEntry(tapped->pick, PickField::key)), LogLevel::info);
        // m_dragSource is kept here, so the drag stays open and the next tap is tried as its
        // target.
        if (target.key.isEmpty()) {
            setState(State::choosingTarget);
            setMessage(QStringLiteral("That widget has no usable key to drop on: %1 Tap another.").arg(target.keyProblem));
        } else {
            RecordChoice drop;
            drop.kind = RecordChoiceKind::dragTo;
            drop.name = QStringLiteral("Drag & Drop %1 to %2").arg(m_dragSource, target.key);
            drop.draft = dragDraft(m_dragSource, target.key);
            // Cleared only after the name and draft have used it, but before the offer is shown:
            // otherwise listeningState would ask for another target once the step is added.
            m_dragSource.clear();
            setOffer(RecordOffer{target, tappedDescription(tapped->pick), {drop}, 0});
            setState(State::offering);
            setMessage(QString());
        }
    } else {
        const RecordedWidget widget = recordedWidget(*tapped);
        m_parts.logs.logMessage(QStringLiteral("Recording: %1").arg(pickLogEntry(tapped->pick, PickField::key)), LogLevel::info);
        QList<RecordChoice> choices = recordChoices(widget);
        // Worked out before `choices` is moved into the offer on the next line.
        const int chosen = defaultRecordChoice(choices);
        setOffer(RecordOffer{widget, tappedDescription(tapped->pick), std::move(choices), chosen});
        setState(State::offering);
        setMessage(QString());
    }
    // Comes last because the next read takes its starting state from the one just set. After a
    // drop target was accepted, for example, a queued tap is read as an ordinary widget. The
    // generation is checked again, since slots of the signals above may have paused or ended the
    // recording.
    if (std::exchange(m_tapWhileReading, false) && sameRun(generation))
        startDetached(read(generation));
}

void StepRecorder::add(int index, const QString &text, bool run)
{
    // An index of -1, which an offer uses for no choice, is turned away here as well.
    if (m_state != State::offering || !m_offer || index < 0 || index >= m_offer->choices.size())
        return;
    const RecordChoice &choice = m_offer->choices[index];
    // A drag without a target adds no step yet. The choice that read builds after the second tap
    // has both keys and goes on to append.
    if (choice.kind == RecordChoiceKind::dragTo && !choice.draft.text(StepFieldId::dragTargetKey)) {
        // `choice` refers into m_offer, so the key is copied out before setOffer destroys it.
        m_dragSource = choice.draft.text(StepFieldId::dragSourceKey).value_or(QString());
        setOffer(std::nullopt);
        setState(State::choosingTarget);
        setMessage(dropPrompt(m_dragSource));
        return;
    }
    append(recordedDraft(choice, text), run);
}

void StepRecorder::addWait(double seconds, bool run)
{
    switch (m_state) {
    case State::waiting:
    case State::offering:
    case State::paused:
        // append drops the offer, so a wait added while steps are offered takes the place of
        // choosing one of them.
        append(waitDraft(seconds), run);
        break;
    default:
        break;
    }
}

void StepRecorder::append(const StepDraft &draft, bool run)
{
    const TestCase *selected = m_parts.store.selectedTestCase();
    if (!selected || selected->testCaseId() != m_testCaseId) {
        finish(QStringLiteral("Recording stopped: its test case is no longer selected."));
        return;
    }
    // This refusal and the one below leave state and offer alone, so the user can correct the
    // input or choose another step.
    if (atStepLimit()) {
        setMessage(QStringLiteral("This test case holds the most steps allowed (%1).").arg(SettingsLimits::kMaxStepsPerTestCase));
        return;
    }
    if (const QString refusal = recordRefusal(draft); !refusal.isEmpty()) {
        setMessage(refusal);
        return;
    }
    const TestStep step = buildNewStep(draft);
    // Counted before the step is added: a test case with 4 steps gives number 5. It serves only
    // the texts; runRecorded finds the step by its id, as its position may change.
    const int number = int(selected->steps().size()) + 1;
    m_parts.store.addStep(step);
    m_recorded.append(step.stepId());
    m_parts.logs.logMessage(QStringLiteral("Recorded step %1: %2").arg(number).arg(stepName(step)), LogLevel::info);
    Q_EMIT recordedChanged();
    setOffer(std::nullopt);
    if (!run) {
        // Adding while paused must not go back to listening, because select mode is off then.
        const State next = m_state == State::paused ? State::paused : listeningState();
        setState(next);
        setMessage(QStringLiteral("Added step %1.").arg(number) + (next == State::paused ? QString() : QLatin1Char(' ') + kTapPrompt));
        return;
    }
    // A step run from the paused state ends paused again instead of turning select mode on.
    m_pauseAfterRun = m_state == State::paused;
    setState(State::running);
    setMessage(QStringLiteral("Running step %1…").arg(number));
    startDetached(runRecorded(m_generation, step.stepId(), number));
}

QCoro::Task<> StepRecorder::runRecorded(quint64 generation, QString stepId, int number)
{
    QPointer<StepRecorder> self = this;
    // The app's inspector would take the step's taps as selections.
    if (m_selectModeOn) {
        // A failure here does not keep the step from running.
        try {
            co_await setSelectMode(false);
        } catch (...) {
        }
        if (!self || !sameRun(generation))
            co_return;
    }
    std::optional<StepFailure> failure;
    std::optional<std::chrono::milliseconds> took;
    // The id is compared because the runner is shared: runTestCase may first wait for another run,
    // whose signals arrive here too. The lambdas write to locals of this coroutine, so both
    // connections have to be cut before it ends; if the recorder is deleted, Qt cuts them.
    const QMetaObject::Connection passed = connect(
        &m_parts.runner, &TestRunner::stepPassed, this,
        [&took, stepId](const QString &, const QString &id, std::chrono::milliseconds time) {
            if (id == stepId)
                took = time;
        });
    const QMetaObject::Connection failed = connect(
        &m_parts.runner, &TestRunner::stepFailed, this,
        [&failure, &took, stepId](const QString &, const QString &id, const StepFailure &why, std::chrono::milliseconds time) {
            if (id == stepId) {
                failure = why;
                took = time;
            }
        });
    // Stands when the step or its test case is no longer there to run; position then stays -1,
    // which picks the message below.
    TestRunner::Outcome outcome = TestRunner::Outcome::aborted;
    int position = -1;
    if (const TestCase *selected = m_parts.store.selectedTestCase(); selected && selected->testCaseId() == m_testCaseId) {
        for (qsizetype i = 0; i < selected->steps().size(); ++i) {
            if (selected->steps()[i].stepId() == stepId)
                position = int(i);
        }
        if (position >= 0) {
            try {
                // The test case is passed by value, so the run does not depend on `selected`
                // staying valid.
                outcome = co_await m_parts.runner.runTestCase(*selected, RunScope::oneStep(position, false));
            } catch (...) {
                outcome = TestRunner::Outcome::failed;
            }
        }
    }
    if (!self)
        co_return;
    disconnect(passed);
    disconnect(failed);
    if (!sameRun(generation))
        co_return;
    QString result;
    if (outcome == TestRunner::Outcome::passed) {
        // A time of 1234 ms on step 5 reads "Step 5 passed in 1.23 s."
        result = QStringLiteral("Step %1 passed").arg(number)
            + (took ? QStringLiteral(" in %1 s.").arg(QString::number(double(took->count()) / 1000.0, 'f', 2)) : QStringLiteral("."));
    } else if (failure) {
        result = QStringLiteral("Step %1 failed: %2").arg(number).arg(failure->text);
    } else if (position < 0) {
        result = QStringLiteral("Step %1 is gone: it did not run.").arg(number);
    } else {
        result = QStringLiteral("Step %1 did not run to its end.").arg(number);
    }
    if (m_pauseAfterRun || !m_parts.session.isConnected()) {
        m_pauseAfterRun = false;
        setState(State::paused);
        setMessage(result);
        co_return;
    }
    try {
        co_await setSelectMode(true);
    } catch (...) {
        if (!self || !sameRun(generation))
            co_return;
        const QString text = currentErrorText();
        // Without select mode no tap would be reported, so the recording ends; the step's own
        // result is kept in front of the error.
        setMessage(result + QLatin1Char(' ') + QStringLiteral("Select mode could not be turned back on: %1").arg(text));
        finish(QStringLiteral("Recording ended: select mode could not be turned back on: %1").arg(text));
        co_return;
    }
    if (!self || !sameRun(generation))
        co_return;
    // Usually waiting, but a drag that was paused before its target was tapped continues here.
    setState(listeningState());
    setMessage(result);
    // The ids of the tap before are no longer needed; released without
    // holding up the next tap, which the app reads after this.
    startDetached(m_parts.inspector.disposeGroup(QString::fromLatin1(WidgetInspector::kPickGroup)));
}

void StepRecorder::undo()
{
    if (!canUndo())
        return;
    const QString stepId = m_recorded.takeLast();
    // No test case is named, which is right only because canUndo has just found the step in the
    // selected one.
    m_parts.store.removeStepWithId(stepId);
    m_parts.logs.logMessage(QStringLiteral("Recording: removed the step recorded last."), LogLevel::info);
    setMessage(QStringLiteral("Removed the step recorded last."));
    Q_EMIT recordedChanged();
}

void StepRecorder::setState(State state)
{
    if (m_state == state)
        return;
    m_state = state;
    Q_EMIT stateChanged();
}

void StepRecorder::setMessage(QString message)
{
    if (m_message == message)
        return;
    m_message = std::move(message);
    Q_EMIT messageChanged();
}

void StepRecorder::setOffer(std::optional<RecordOffer> offer)
{
    // Only empty to empty is skipped; a new offer is announced even when it equals the one before.
    if (!m_offer && !offer)
        return;
    m_offer = std::move(offer);
    Q_EMIT offerChanged();
}

} // namespace tevra
