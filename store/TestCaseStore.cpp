#include "store/TestCaseStore.h"

#include <QPointer>

#include <exception>

#include "core/Async.h"
#include "core/SettingsStore.h"
#include "logging/LogStore.h"
#include "model/DisplayText.h"
#include "model/Identifiers.h"
#include "store/SavedTestCases.h"

namespace tevra {

namespace {

// Short identifiers come from a small range; past this many draws the range
// is as good as full and a long identifier is used instead.
constexpr int kMaxIdDraws = 1000;

QString quoted(const QString &text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// `"Login" (ID: 7)`
QString testCaseRef(const TestCase &testCase)
{
    return quoted(testCase.title()) + QStringLiteral(" (ID: ") + testCase.testCaseId() + QLatin1Char(')');
}

} // namespace

TestCaseStore::TestCaseStore(SettingsStore &settings, LogStore &log, Clock &clock)
    : m_settings(settings), m_log(log), m_clock(clock)
{
    settings.whenLoaded(this, [this] { loadStoredDocument(); });
}

TestCaseStore::~TestCaseStore()
{
    // The preferences store outlives this one (it was built first) and
    // persists the writes issued to it when it goes.
    if (m_saveTimer)
        m_clock.cancel(m_saveTimer);
    writePendingSave();
}

void TestCaseStore::loadStoredDocument()
{
    StoredDocumentRead read = readDocument(m_settings);
    if (!read.unreadableText) {
        install(std::move(read.testCases));
        return;
    }
    // The list starts empty and the next save replaces the stored text, so
    // the text is kept under a key of its own first, never over an earlier
    // kept copy.
    const QString base = QString::fromLatin1(prefkeys::kSavedTestCases) + QStringLiteral("_unreadable");
    QString key = base;
    for (int n = 2; m_settings.contains(key); ++n)
        key = base + QLatin1Char('_') + QString::number(n);
    m_rescueKey = key;
    startDetached(keepUnreadable(key, *read.unreadableText));
    m_log.logMessage(
        QStringLiteral("The saved test cases could not be read; the saved text was kept under the preference key ")
            + quoted(key) + QLatin1Char('.'),
        LogLevel::error);
    Q_EMIT storedDocumentUnreadable(key);
}

QCoro::Task<> TestCaseStore::keepUnreadable(QString key, QString text)
{
    QPointer<TestCaseStore> self(this);
    std::optional<QString> failure;
    try {
        co_await m_settings.setString(key, std::move(text));
    } catch (const std::exception &error) {
        failure = QString::fromUtf8(error.what());
    }
    if (!self)
        co_return;
    if (failure) {
        logError(QStringLiteral("Failed to keep the unreadable saved test cases: ") + *failure);
        co_return;
    }
    // With the text safe, the document follows the list, so that the next
    // start neither keeps the text again nor tells the user again.
    saveNow();
}

// ---- state ---------------------------------------------------------------

std::optional<TestCase> TestCaseStore::testCaseWithId(const QString &testCaseId) const
{
    for (const TestCase &testCase : m_testCases) {
        if (testCase.testCaseId() == testCaseId)
            return testCase;
    }
    return std::nullopt;
}

void TestCaseStore::install(QList<TestCase> testCases)
{
    const std::optional<TestCase> before = selectedCopy();
    m_testCases = std::move(testCases);
    m_testCaseModel.follow(m_testCases);
    Q_EMIT testCasesChanged();
    followSelection(before);
}

const TestCase *TestCaseStore::selectedTestCase() const
{
    if (!m_selectedId)
        return nullptr;
    const auto entry = std::find_if(m_testCases.cbegin(), m_testCases.cend(), [this](const TestCase &testCase) {
        return testCase.testCaseId() == *m_selectedId;
    });
    return entry == m_testCases.cend() ? nullptr : &*entry;
}

std::optional<TestCase> TestCaseStore::selectedCopy() const
{
    const TestCase *selected = selectedTestCase();
    return selected ? std::optional<TestCase>(*selected) : std::nullopt;
}

void TestCaseStore::select(std::optional<QString> testCaseId)
{
    const std::optional<TestCase> before = selectedCopy();
    m_selectedId = std::move(testCaseId);
    followSelection(before);
}

void TestCaseStore::followSelection(const std::optional<TestCase> &before)
{
    const TestCase *now = selectedTestCase();
    if (now ? before == *now : !before)
        return;
    m_stepModel.follow(now ? now->steps() : QList<TestStep>());
    Q_EMIT selectedTestCaseChanged();
}

std::optional<TestCase> TestCaseStore::replaceWithId(const QString &testCaseId,
                                                     const std::function<TestCase(const TestCase &)> &change)
{
    std::optional<TestCase> replacement;
    QList<TestCase> next;
    next.reserve(m_testCases.size());
    for (const TestCase &testCase : m_testCases) {
        if (testCase.testCaseId() == testCaseId) {
            next.append(change(testCase));
            replacement = next.last();
        } else {
            next.append(testCase);
        }
    }
    install(std::move(next));
    return replacement;
}

std::optional<TestStep> TestCaseStore::selectedStepWithId(const QString &stepId) const
{
    if (const auto entry = selectedTestCase()) {
        for (const TestStep &step : entry->steps()) {
            if (step.stepId() == stepId)
                return step;
        }
    }
    return std::nullopt;
}

QString TestCaseStore::selectedTestCaseId() const
{
    const auto selected = selectedTestCase();
    return selected ? selected->testCaseId() : QString();
}

QString TestCaseStore::selectedTitle() const
{
    const auto selected = selectedTestCase();
    return selected ? selected->title() : QString();
}

QString TestCaseStore::selectedDescription() const
{
    const auto selected = selectedTestCase();
    return selected ? selected->description() : QString();
}

QString TestCaseStore::selectedStatus() const
{
    const auto selected = selectedTestCase();
    return selected ? nameOf(selected->status()) : QString();
}

int TestCaseStore::selectedStepCount() const
{
    const auto selected = selectedTestCase();
    return selected ? int(selected->steps().size()) : 0;
}

// ---- test cases ----------------------------------------------------------

// Edit and delete match by identifier, so a drawn identifier that the list
// already holds is drawn again.
QString TestCaseStore::uniqueTestCaseId() const
{
    for (int draw = 0; draw < kMaxIdDraws; ++draw) {
        QString id = newTestCaseId();
        if (!testCaseWithId(id))
            return id;
    }
    return newStepId();
}

TestCase TestCaseStore::addTestCase(const QString &title, const QString &description)
{
    const TestCase testCase(uniqueTestCaseId(), title, description, {});
    QList<TestCase> next = m_testCases;
    next.append(testCase);
    install(std::move(next));
    if (m_testCases.size() >= SettingsLimits::kMaxTestCases)
        Q_EMIT testCaseLimitReached(SettingsLimits::kMaxTestCases);
    logTest(QStringLiteral("Test Case added: ") + testCase.title() + QStringLiteral(" (ID: ")
            + testCase.testCaseId() + QLatin1Char(')'));
    saveNow();
    return testCase;
}

void TestCaseStore::editTestCase(const TestCase &testCase, const QString &title, const QString &description)
{
    const TestCase edited(testCase.testCaseId(), title, description, testCase.steps(), testCase.status());
    replaceWithId(testCase.testCaseId(), [&](const TestCase &) { return edited; });
    logTest(QStringLiteral("Test Case edited: ") + edited.title() + QStringLiteral(" (ID: ")
            + edited.testCaseId() + QLatin1Char(')'));
    saveNow();
}

// The operations below copy their argument first: a caller may pass an
// entry of the list or of the selection, which the operation replaces.
void TestCaseStore::deleteTestCase(const TestCase &target)
{
    const TestCase testCase = target;
    QList<TestCase> next;
    for (const TestCase &entry : m_testCases) {
        if (entry.testCaseId() != testCase.testCaseId())
            next.append(entry);
    }
    if (m_selectedId == testCase.testCaseId())
        m_selectedId.reset();
    install(std::move(next));
    logTest(QStringLiteral("Test Case deleted: ") + testCaseRef(testCase));
    saveNow();
}

void TestCaseStore::selectTestCase(const TestCase &testCase)
{
    select(testCase.testCaseId());
}

void TestCaseStore::appendTestCase(const TestCase &testCase)
{
    QList<TestCase> next = m_testCases;
    next.append(testCase);
    install(std::move(next));
    saveNow();
}

// ---- steps ---------------------------------------------------------------

void TestCaseStore::addStep(const TestStep &step)
{
    const auto selected = selectedCopy();
    if (!selected)
        return;
    const auto added = replaceWithId(selected->testCaseId(), [&](const TestCase &entry) {
        QList<TestStep> steps = entry.steps();
        steps.append(step);
        return entry.withSteps(std::move(steps));
    });
    if (added && added->steps().size() >= SettingsLimits::kMaxStepsPerTestCase)
        Q_EMIT stepLimitReached(SettingsLimits::kMaxStepsPerTestCase);
    logStep(QStringLiteral("Test Step added to ") + testCaseRef(*selected) + QStringLiteral(": ")
            + stepLogSummary(step, step.argument()) + QStringLiteral(" (Step ID: ") + step.stepId()
            + QLatin1Char(')'));
    saveNow();
}

void TestCaseStore::removeStep(const TestStep &target)
{
    const TestStep step = target;
    const auto entry = selectedCopy();
    if (!entry)
        return;
    QList<TestStep> steps;
    for (const TestStep &existing : entry->steps()) {
        if (existing.stepId() != step.stepId())
            steps.append(existing);
    }
    const auto changed = replaceWithId(entry->testCaseId(), [&](const TestCase &found) {
        return found.withSteps(steps);
    });
    logStep(QStringLiteral("Test Step removed from ") + testCaseRef(*entry) + QStringLiteral(": ")
            + stepLogSummary(step, step.argument()) + QStringLiteral(" (Step ID: ") + step.stepId()
            + QLatin1Char(')'));
    saveNow();
}

void TestCaseStore::toggleStepEnabled(const TestStep &target)
{
    const TestStep step = target;
    const auto entry = selectedCopy();
    if (!entry)
        return;
    QList<TestStep> steps;
    std::optional<bool> nowEnabled;
    for (const TestStep &existing : entry->steps()) {
        if (existing.stepId() == step.stepId()) {
            steps.append(existing.withEnabled(!existing.enabled()));
            if (!nowEnabled)
                nowEnabled = steps.last().enabled();
        } else {
            steps.append(existing);
        }
    }
    const auto changed = replaceWithId(entry->testCaseId(), [&](const TestCase &found) {
        return found.withSteps(steps);
    });
    const bool enabled = nowEnabled.value_or(!step.enabled());
    logStep(QStringLiteral("Test Step ") + (enabled ? QStringLiteral("Enabled") : QStringLiteral("Disabled"))
            + QStringLiteral(" in ") + testCaseRef(*entry) + QStringLiteral(": ") + nameOf(step.action())
            + QStringLiteral(" (Step ID: ") + step.stepId() + QLatin1Char(')'));
    saveNow();
}

void TestCaseStore::duplicateStep(const TestStep &step)
{
    const auto entry = selectedCopy();
    if (!entry)
        return;
    QList<TestStep> steps = entry->steps();
    const auto found = std::find_if(steps.cbegin(), steps.cend(),
                                    [&](const TestStep &existing) { return existing.stepId() == step.stepId(); });
    if (found == steps.cend())
        return;
    const qsizetype position = found - steps.cbegin();
    const TestStep copy = steps[position].withStepId(newStepId());
    steps.insert(position + 1, copy);
    const auto changed = replaceWithId(entry->testCaseId(), [&](const TestCase &testCase) {
        return testCase.withSteps(steps);
    });
    logStep(QStringLiteral("Test Step duplicated in ") + testCaseRef(*entry) + QStringLiteral(": ")
            + nameOf(copy.action()) + QStringLiteral(" (New Step ID: ") + copy.stepId() + QLatin1Char(')'));
    saveNow();
}

void TestCaseStore::moveStep(int oldIndex, int newIndex)
{
    const auto entry = selectedCopy();
    if (!entry)
        return;
    QList<TestStep> steps = entry->steps();
    // A view can hand over any pair; one that names no step moves nothing.
    if (oldIndex < 0 || oldIndex >= steps.size() || newIndex < 0 || newIndex > steps.size())
        return;
    const TestStep moved = steps.takeAt(oldIndex);
    steps.insert(oldIndex < newIndex ? newIndex - 1 : newIndex, moved);
    if (const auto changed = replaceWithId(entry->testCaseId(),
                                           [&](const TestCase &testCase) { return testCase.withSteps(steps); }))
        select(changed->testCaseId());
    saveNow();
}

void TestCaseStore::resetStatuses()
{
    const auto entry = selectedCopy();
    if (!entry)
        return;
    const TestCase reset = entry->withoutResults();
    replaceWithId(reset.testCaseId(), [&](const TestCase &) { return reset; });
    Q_EMIT statusesReset();
}

void TestCaseStore::resetStatusesWithId(const QString &testCaseId)
{
    if (m_selectedId == testCaseId && hasSelection()) {
        resetStatuses();
        return;
    }
    if (replaceWithId(testCaseId, [](const TestCase &testCase) { return testCase.withoutResults(); }))
        Q_EMIT statusesReset();
}

void TestCaseStore::setStepStatus(const QString &testCaseId, const QString &stepId, TevraTestStepStatus status)
{
    const auto changed = replaceWithId(testCaseId, [&](const TestCase &testCase) {
        QList<TestStep> steps;
        steps.reserve(testCase.steps().size());
        for (const TestStep &step : testCase.steps())
            steps.append(step.stepId() == stepId ? step.withStatus(status) : step);
        return testCase.withSteps(std::move(steps));
    });
    if (changed)
        select(changed->testCaseId());
    saveSoon();
}

void TestCaseStore::setTestCaseStatus(const QString &testCaseId, TevraTestCaseStatus status)
{
    const auto changed = replaceWithId(testCaseId,
                                       [&](const TestCase &testCase) { return testCase.withStatus(status); });
    if (changed)
        select(changed->testCaseId());
    saveSoon();
}

// ---- by identifier -------------------------------------------------------

void TestCaseStore::editTestCaseWithId(const QString &testCaseId, const QString &title, const QString &description)
{
    if (const auto testCase = testCaseWithId(testCaseId))
        editTestCase(*testCase, title, description);
}

void TestCaseStore::deleteTestCaseWithId(const QString &testCaseId)
{
    if (const auto testCase = testCaseWithId(testCaseId))
        deleteTestCase(*testCase);
}

void TestCaseStore::selectTestCaseWithId(const QString &testCaseId)
{
    if (const auto testCase = testCaseWithId(testCaseId))
        selectTestCase(*testCase);
}

void TestCaseStore::removeStepWithId(const QString &stepId)
{
    if (const auto step = selectedStepWithId(stepId))
        removeStep(*step);
}

void TestCaseStore::toggleStepEnabledWithId(const QString &stepId)
{
    if (const auto step = selectedStepWithId(stepId))
        toggleStepEnabled(*step);
}

void TestCaseStore::duplicateStepWithId(const QString &stepId)
{
    if (const auto step = selectedStepWithId(stepId))
        duplicateStep(*step);
}

// ---- log and save --------------------------------------------------------

void TestCaseStore::logTest(const QString &message)
{
    m_log.addEntry(testEntry(message));
}

void TestCaseStore::logStep(const QString &message)
{
    m_log.addEntry(stepEntry(message));
}

// Marks the list unsaved; the write follows the save delay after the first
// unsaved change, so a burst of changes costs one encoding and one write.
void TestCaseStore::saveNow()
{
    if (m_saveTimer) {
        m_clock.cancel(m_saveTimer);
        m_saveTimer = 0;
    }
    m_savePending = true;
    writePendingSave();
}

void TestCaseStore::saveSoon()
{
    m_savePending = true;
    if (m_saveTimer)
        return;
    m_saveTimer = m_clock.callAfter(m_saveDelay, this, [this] {
        m_saveTimer = 0;
        writePendingSave();
    });
}

// Started here and not awaited: the list is encoded at once, so the writes
// reach the preferences store in the order of the changes.
void TestCaseStore::writePendingSave()
{
    if (!m_savePending)
        return;
    m_savePending = false;
    startDetached(persist(m_testCases));
}

QCoro::Task<> TestCaseStore::persist(QList<TestCase> testCases)
{
    QPointer<TestCaseStore> self(this);
    std::optional<QString> failure;
    try {
        co_await saveDocument(m_settings, std::move(testCases));
    } catch (const std::exception &error) {
        failure = QString::fromUtf8(error.what());
    }
    if (!self)
        co_return;
    if (failure)
        logError(QStringLiteral("Failed to save test cases: ") + *failure);
    else
        Q_EMIT documentSaved();
}

void TestCaseStore::logError(const QString &message)
{
    m_log.logMessage(message, LogLevel::error);
}

} // namespace tevra
