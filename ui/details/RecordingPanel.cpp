/*
 * Turns the step recorder's state and current offer into the flags, texts and commands that a QML
 * panel binds to. Nearly all getters work out their answer when asked and share one changed
 * signal, so the constructor routes the signals of the recorder and the other parts to it. The
 * panel itself keeps only the choice list, the entry text and the wait text. A new offer refills
 * the list and the entry text, and adding a step hands the chosen index and that text back to the
 * recorder.
 */
#include "ui/details/RecordingPanel.h"

#include "connection/ConnectivityStatus.h"
#include "connection/WidgetPicking.h"
#include "core/SettingsLimits.h"
#include "model/StepForms.h"
#include "runner/StepRecorder.h"
#include "runner/SuiteRun.h"
#include "runner/TestRunner.h"
#include "store/TestCaseStore.h"
#include "ui/shell/RootNavigator.h"

namespace tevra {

namespace {

using State = StepRecorder::State;

// Checks the index against the offer as it is now, and gives null for no offer, for -1 and for an
// index past the end. The pointer leads into the recorder's offer, so use it at once and do not
// keep it.
const RecordChoice *chosenChoice(const StepRecorder &recorder, int chosen)
{
    const auto &offer = recorder.offer();
    if (!offer || chosen < 0 || chosen >= offer->choices.size())
        return nullptr;
    return &offer->choices[chosen];
}

} // namespace

RecordingPanel::RecordingPanel(Parts parts, QObject *parent) : QObject(parent), m_parts(parts)
{
    StepRecorder &recorder = m_parts.recorder;
    connect(&recorder, &StepRecorder::stateChanged, this, &RecordingPanel::changed);
    connect(&recorder, &StepRecorder::messageChanged, this, &RecordingPanel::changed);
    connect(&recorder, &StepRecorder::recordedChanged, this, &RecordingPanel::changed);
    // This one does not go straight to changed: followOffer() must update the choices first, or
    // bindings would read the new offer with the old chosen index. It emits changed itself at the
    // end.
    connect(&recorder, &StepRecorder::offerChanged, this, &RecordingPanel::followOffer);
    connect(&m_parts.runner, &TestRunner::isRunningChanged, this, &RecordingPanel::changed);
    connect(&m_parts.suite, &SuiteRun::runningChanged, this, &RecordingPanel::changed);
    connect(&m_parts.picking, &WidgetPicking::ended, this, &RecordingPanel::changed);
    connect(&m_parts.picking, &WidgetPicking::waiting, this, &RecordingPanel::changed);
    connect(&m_parts.connectivity, &CurrentConnectivity::changed, this, &RecordingPanel::changed);
    connect(&m_parts.store, &TestCaseStore::selectedTestCaseChanged, this, [this] {
        // Recording belongs to the test case it started on.
        if (m_parts.recorder.isRecording() && m_parts.store.selectedTestCaseId() != m_parts.recorder.testCaseId())
            m_parts.recorder.stop();
        // Sent even when nothing was stopped, because canRecord() depends on the selection.
        Q_EMIT changed();
    });
    connect(&m_parts.navigator, &RootNavigator::locationChanged, this, [this] {
        if (m_parts.navigator.location() != QLatin1StringView(RootNavigator::kTestCaseDetails))
            m_parts.recorder.stop();
    });
}

bool RecordingPanel::recording() const
{
    return m_parts.recorder.isRecording();
}

bool RecordingPanel::canRecord() const
{
    return !recording() && m_parts.connectivity.isConnected() && m_parts.store.hasSelection() && !m_parts.runner.isRunning()
        && !m_parts.suite.isRunning() && !m_parts.picking.isActive();
}

bool RecordingPanel::paused() const
{
    return m_parts.recorder.state() == State::paused;
}

bool RecordingPanel::busy() const
{
    switch (m_parts.recorder.state()) {
    case State::starting:
    case State::reading:
    case State::running:
        return true;
    default:
        return false;
    }
}

QString RecordingPanel::heading() const
{
    return paused() ? QStringLiteral("Recording Paused") : QStringLiteral("Recording");
}

QString RecordingPanel::message() const
{
    return m_parts.recorder.message();
}

bool RecordingPanel::hasWidget() const
{
    return m_parts.recorder.offer().has_value();
}

QString RecordingPanel::widgetTitle() const
{
    const auto &offer = m_parts.recorder.offer();
    if (!offer)
        return {};
    const RecordedWidget &widget = offer->widget;
    // The two-argument arg() fills both places in one pass, so a label that itself contains "%2"
    // is shown as it is.
    if (!widget.label.isEmpty())
        return QStringLiteral("%1 \"%2\"").arg(widget.type, widget.label);
    return widget.type.isEmpty() ? QStringLiteral("Widget") : widget.type;
}

QString RecordingPanel::keyText() const
{
    const auto &offer = m_parts.recorder.offer();
    if (!offer)
        return {};
    // A key wins over everything else. Without one the text is the key problem, and a labelled
    // widget gets a second sentence, whose leading space separates the two.
    if (!offer->widget.key.isEmpty())
        return QStringLiteral("Key: %1").arg(offer->widget.key);
    if (!offer->widget.label.isEmpty())
        return offer->widget.keyProblem + QStringLiteral(" Steps name it by its label.");
    return offer->widget.keyProblem;
}

QString RecordingPanel::shownText() const
{
    const auto &offer = m_parts.recorder.offer();
    if (!offer)
        return {};
    // The text is optional, and an absent one and an empty one are treated alike: both fall
    // through to the tapped widget.
    if (offer->widget.text && !offer->widget.text->isEmpty())
        return QStringLiteral("Shows: \"%1\"").arg(*offer->widget.text);
    // Named only when it adds something: "Text" tapped inside an "ElevatedButton" is shown, while
    // a tapped type equal to the widget's own is not.
    if (!offer->tapped.isEmpty() && offer->tapped != offer->widget.type)
        return QStringLiteral("Tapped: %1").arg(offer->tapped);
    return {};
}

QString RecordingPanel::sameKeyText() const
{
    const auto &offer = m_parts.recorder.offer();
    // A count of 1 is the widget itself, so the notice starts at 2.
    if (!offer || offer->widget.key.isEmpty() || offer->widget.sameKeyCount <= 1)
        return {};
    return QStringLiteral("%1 widgets on this screen have this key; a step finds the first of them.")
        .arg(offer->widget.sameKeyCount);
}

QString RecordingPanel::adviceText() const
{
    const auto &offer = m_parts.recorder.offer();
    if (!offer || !offer->widget.key.isEmpty())
        return {};
    return keyAdvice(offer->widget.type);
}

bool RecordingPanel::asksText() const
{
    const RecordChoice *choice = chosenChoice(m_parts.recorder, m_choices.chosen());
    return choice && choice->asksText;
}

QString RecordingPanel::textLabel() const
{
    const RecordChoice *choice = chosenChoice(m_parts.recorder, m_choices.chosen());
    if (!choice || !choice->asksText)
        return {};
    // Every kind other than enterInput that asks for text gets the second label, so a new kind
    // with another meaning needs its own case here.
    return choice->kind == RecordChoiceKind::enterInput ? QStringLiteral("Text to Enter") : QStringLiteral("Expected Content");
}

bool RecordingPanel::canAdd() const
{
    // chosenChoice() tests only the index against the offer. The state test keeps adding off in
    // the other states even if an offer is present.
    return m_parts.recorder.state() == State::offering && chosenChoice(m_parts.recorder, m_choices.chosen())
        && !m_parts.recorder.atStepLimit();
}

bool RecordingPanel::canAddWait() const
{
    // A wait needs no widget, so unlike canAdd() this also allows the waiting and paused states. A
    // field that reads as 0 is refused.
    switch (m_parts.recorder.state()) {
    case State::waiting:
    case State::offering:
    case State::paused:
        return !m_parts.recorder.atStepLimit() && numberFieldValue(m_waitText) > 0;
    default:
        return false;
    }
}

bool RecordingPanel::canUndo() const
{
    return m_parts.recorder.canUndo();
}

QString RecordingPanel::limitText() const
{
    if (!recording() || !m_parts.recorder.atStepLimit())
        return {};
    return QStringLiteral("This test case holds the most steps allowed (%1): remove one to record more.")
        .arg(SettingsLimits::kMaxStepsPerTestCase);
}

void RecordingPanel::record()
{
    // Tested again here because QML can invoke this whatever its button shows.
    if (canRecord())
        m_parts.recorder.start();
}

void RecordingPanel::stop()
{
    m_parts.recorder.stop();
}

void RecordingPanel::pause()
{
    m_parts.recorder.pause();
}

void RecordingPanel::resume()
{
    m_parts.recorder.resume();
}

void RecordingPanel::followOffer()
{
    const auto &offer = m_parts.recorder.offer();
    QStringList names;
    if (offer) {
        for (const RecordChoice &choice : offer->choices)
            names.append(choice.name);
    }
    // The list must change before chosenChoice() reads its index. For an offer of three choices
    // with 1 chosen, row 1 is marked and the entry text becomes that choice's text, replacing
    // whatever was typed for the earlier offer. Without an offer the list is empty, the index is
    // -1 and the entry text is cleared.
    m_choices.setChoices(names, offer ? offer->chosen : -1);
    const RecordChoice *choice = chosenChoice(m_parts.recorder, m_choices.chosen());
    setEntryText(choice ? choice->text : QString());
    Q_EMIT changed();
}

void RecordingPanel::choose(int index)
{
    const RecordChoice *choice = chosenChoice(m_parts.recorder, index);
    // Choosing the current row again stops here, which keeps the text typed so far; going on would
    // put the choice's own text back.
    if (!choice || index == m_choices.chosen())
        return;
    m_choices.setChosen(index);
    setEntryText(choice->text);
    Q_EMIT changed();
}

void RecordingPanel::editText(const QString &text)
{
    setEntryText(text);
}

void RecordingPanel::setEntryText(const QString &text)
{
    // Staying silent on equal text keeps a field that is bound to entryText and also reports
    // through editText() from going round in a loop.
    if (text == m_entryText)
        return;
    m_entryText = text;
    Q_EMIT entryTextChanged();
}

void RecordingPanel::editWait(const QString &text)
{
    // Told even when the filtered text stays as it was, so that the field
    // drops what the filter refused.
    m_waitText = filterNumberText(text, stepField(StepFieldId::waitSeconds).maxLength);
    Q_EMIT waitTextChanged();
    // canAddWait() depends on the wait text but is announced by changed, so waitTextChanged alone
    // would leave it stale.
    Q_EMIT changed();
}

void RecordingPanel::addChosen(bool run)
{
    // The entry text goes along whatever the choice is; asksText is not looked at here.
    if (canAdd())
        m_parts.recorder.add(m_choices.chosen(), m_entryText, run);
}

void RecordingPanel::addAndRun()
{
    addChosen(true);
}

void RecordingPanel::add()
{
    addChosen(false);
}

void RecordingPanel::addWait()
{
    if (canAddWait())
        m_parts.recorder.addWait(numberFieldValue(m_waitText), false);
}

void RecordingPanel::undo()
{
    m_parts.recorder.undo();
}

} // namespace tevra
