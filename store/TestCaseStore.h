#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/Clock.h"
#include "core/SettingsLimits.h"
#include "model/Records.h"
#include "store/StepListModel.h"
#include "store/TestCaseListModel.h"

namespace tevra {

class LogStore;
class SettingsStore;

// Owns the user's test cases: the list and the selected test case. Every change to the list goes through here
// and logs what it did. Saving operations write the whole list to the
// preferences store. What the user did (adding, editing, deleting, importing,
// and every change to steps) is written at once: the file holds it by the
// next turn of the event loop, before any sheet can say it succeeded, so a
// crash right after loses nothing. A run's status changes are coalesced: the
// first one starts a short delay, after which the list as it is then is
// written once, however many came in between. A save still pending when the
// store goes away (the app quits) is written then.
//
// The selection is an identifier: the selected test case is always the
// list's entry with it, as the last change left it, and there is none once
// the list no longer holds one.
class TestCaseStore : public QObject {
    Q_OBJECT
    Q_PROPERTY(tevra::TestCaseListModel *testCases READ testCaseModel CONSTANT)
    Q_PROPERTY(int testCaseCount READ testCaseCount NOTIFY testCasesChanged)
    Q_PROPERTY(bool canAddTestCase READ canAddTestCase NOTIFY testCasesChanged)
    Q_PROPERTY(tevra::StepListModel *selectedSteps READ stepModel CONSTANT)
    Q_PROPERTY(bool hasSelection READ hasSelection NOTIFY selectedTestCaseChanged)
    Q_PROPERTY(QString selectedTestCaseId READ selectedTestCaseId NOTIFY selectedTestCaseChanged)
    Q_PROPERTY(QString selectedTitle READ selectedTitle NOTIFY selectedTestCaseChanged)
    Q_PROPERTY(QString selectedDescription READ selectedDescription NOTIFY selectedTestCaseChanged)
    Q_PROPERTY(QString selectedStatus READ selectedStatus NOTIFY selectedTestCaseChanged)
    Q_PROPERTY(int selectedStepCount READ selectedStepCount NOTIFY selectedTestCaseChanged)
    Q_PROPERTY(bool selectedHasRoomForStep READ selectedHasRoomForStep NOTIFY selectedTestCaseChanged)
public:
    // How long after the first unsaved status change the list is written.
    static constexpr Clock::Duration kSaveDelay = std::chrono::seconds(2);
    // For tests that pace virtual time by other timers: zero writes on the
    // next tick of the clock.
    void setSaveDelay(Clock::Duration delay) { m_saveDelay = delay; }

    // Reads the stored document once the preferences store has loaded; the
    // list is empty until then.
    TestCaseStore(SettingsStore &settings, LogStore &log, Clock &clock);
    ~TestCaseStore() override;

    const QList<TestCase> &testCases() const { return m_testCases; }
    // The list's entry with the selected id; null when there is none. It
    // stays valid until the list next changes.
    const TestCase *selectedTestCase() const;
    std::optional<TestCase> testCaseWithId(const QString &testCaseId) const;

    // Test cases. Adding logs and saves the new record and hands it back;
    // editing gives the record a new title and description, keeping its
    // identifier, steps and status.
    TestCase addTestCase(const QString &title, const QString &description);
    void editTestCase(const TestCase &testCase, const QString &title, const QString &description);
    void deleteTestCase(const TestCase &testCase);
    void selectTestCase(const TestCase &testCase);
    // A ready record (an import): appended and saved, without log or limit.
    void appendTestCase(const TestCase &testCase);

    // Steps of the selected test case. A finished step is appended as it is.
    void addStep(const TestStep &step);
    void removeStep(const TestStep &step);
    void toggleStepEnabled(const TestStep &step);
    void duplicateStep(const TestStep &step);
    // Reorderable-list convention: newIndex counts positions before the removal.
    Q_INVOKABLE void moveStep(int oldIndex, int newIndex);
    // Clears the run results of the selected test case and the success flag.
    // Not saved.
    Q_INVOKABLE void resetStatuses();
    // The same for any test case in the list.
    void resetStatusesWithId(const QString &testCaseId);

    // A run's results, as the runner reports them.
    void setStepStatus(const QString &testCaseId, const QString &stepId, TevraTestStepStatus status);
    void setTestCaseStatus(const QString &testCaseId, TevraTestCaseStatus status);

    // The same operations for views, which know rows by identifier. An
    // identifier that is not (or no longer) there does nothing.
    void editTestCaseWithId(const QString &testCaseId, const QString &title, const QString &description);
    Q_INVOKABLE void deleteTestCaseWithId(const QString &testCaseId);
    Q_INVOKABLE void selectTestCaseWithId(const QString &testCaseId);
    Q_INVOKABLE void removeStepWithId(const QString &stepId);
    Q_INVOKABLE void toggleStepEnabledWithId(const QString &stepId);
    Q_INVOKABLE void duplicateStepWithId(const QString &stepId);

    TestCaseListModel *testCaseModel() { return &m_testCaseModel; }
    StepListModel *stepModel() { return &m_stepModel; }
    int testCaseCount() const { return int(m_testCases.size()); }
    bool canAddTestCase() const { return m_testCases.size() < SettingsLimits::kMaxTestCases; }
    bool hasSelection() const { return selectedTestCase() != nullptr; }
    QString selectedTestCaseId() const;
    QString selectedTitle() const;
    QString selectedDescription() const;
    QString selectedStatus() const;
    int selectedStepCount() const;
    bool selectedHasRoomForStep() const { return selectedStepCount() < SettingsLimits::kMaxStepsPerTestCase; }

    // The preferences key under which an unreadable stored document is kept
    // (the first free one of tevra_saved_test_cases_unreadable,
    // ..._unreadable_2, ...); empty when the document was readable.
    QString rescueKey() const { return m_rescueKey; }

Q_SIGNALS:
    void testCasesChanged();
    void selectedTestCaseChanged();
    // The preferences store has taken a written document.
    void documentSaved();
    // An addition has brought the list, or the selected test case's steps,
    // to the most allowed.
    void testCaseLimitReached(int limit);
    void stepLimitReached(int limit);
    // The selected test case's run results have been cleared.
    void statusesReset();
    // The stored document could not be read: the list starts empty and the
    // text was kept under `rescueKey`.
    void storedDocumentUnreadable(const QString &rescueKey);

private:
    void loadStoredDocument();
    void install(QList<TestCase> testCases);
    void select(std::optional<QString> testCaseId);
    // Tells the views when the selected test case is no longer `before`.
    void followSelection(const std::optional<TestCase> &before);
    std::optional<TestCase> selectedCopy() const;
    // Replaces every entry with the id; the replacement when one was found.
    std::optional<TestCase> replaceWithId(const QString &testCaseId,
                                          const std::function<TestCase(const TestCase &)> &change);
    std::optional<TestStep> selectedStepWithId(const QString &stepId) const;
    QString uniqueTestCaseId() const;
    void logTest(const QString &message);
    void logStep(const QString &message);
    void logError(const QString &message);
    // Writes the list now, with any coalesced changes still waiting.
    void saveNow();
    // Writes the list once the save delay has passed.
    void saveSoon();
    void writePendingSave();
    QCoro::Task<> persist(QList<TestCase> testCases);
    QCoro::Task<> keepUnreadable(QString key, QString text);

    SettingsStore &m_settings;
    LogStore &m_log;
    Clock &m_clock;
    QList<TestCase> m_testCases;
    std::optional<QString> m_selectedId;
    QString m_rescueKey;
    TestCaseListModel m_testCaseModel;
    StepListModel m_stepModel;
    Clock::Duration m_saveDelay = kSaveDelay;
    bool m_savePending = false;
    Clock::TimerId m_saveTimer = 0;
};

} // namespace tevra
