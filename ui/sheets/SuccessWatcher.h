#pragma once

#include <QPointer>
#include <QQuickItem>

namespace tevra {

class AppContext;

// Placed on the test case details screen, taking no space: whenever the
// run-success flag is up (when the watcher is created, and every time the
// flag goes up), it opens the full-window SuccessSheet, whose "Done" resets
// the selected test case's results (which lowers the flag) and closes it.
// The opening waits for the current turn of the event loop to end, so it
// never happens in the middle of building the screen or of the change that
// raised the flag. One sheet at a time: while the one it opened is up, the
// flag being raised again opens no second one.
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

    AppContext *m_context = nullptr;
    bool m_scheduled = false;
    int m_sheetId = 0;
};

} // namespace tevra
