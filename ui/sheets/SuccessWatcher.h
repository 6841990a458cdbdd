#pragma once

#include <QPointer>
#include <QQuickItem>

namespace tevra {

class RootNavigator;
class RunSucceeded;
class TestCaseStore;

// Placed on the test case details screen, taking no space: whenever the
// run-success flag is up (when the watcher is created, and every time the
// flag goes up), it opens the full-window SuccessSheet, whose "Done" resets
// the selected test case's results (which lowers the flag) and closes it.
// The opening waits for the current turn of the event loop to end, so it
// never happens in the middle of building the screen or of the change that
// raised the flag. One sheet at a time: while the one it opened is up, the
// flag being raised again opens no second one.
//
// Built by QML: it finds the flag, the navigator and the store among the
// objects provided to its engine, as "RunSucceeded", "RootNavigator" and
// "TestCaseStore".
class SuccessWatcher : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
public:
    explicit SuccessWatcher(QQuickItem *parent = nullptr);
    ~SuccessWatcher() override;

    void componentComplete() override;

private:
    void scheduleOpening();
    void openIfStillSucceeded();

    QPointer<RunSucceeded> m_runSucceeded;
    QPointer<RootNavigator> m_navigator;
    QPointer<TestCaseStore> m_store;
    bool m_scheduled = false;
    int m_sheetId = 0;
};

} // namespace tevra
