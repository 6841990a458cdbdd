#pragma once

#include <QObject>
#include <QString>

#include <functional>

#include "ui/shell/RootNavigator.h"

namespace tevra {

class TestCaseStore;

enum class BottomNotificationType { ok, yesNo };
// "BottomNotificationType.ok", "BottomNotificationType.yesNo".
QString textForm(BottomNotificationType type);

// A message with "OK", or a question with "Yes" and "No". Each button first
// closes the sheet and then runs its action, when one is set.
struct BottomNotification {
    QString title;
    QString message;
    BottomNotificationType type = BottomNotificationType::ok;
    std::function<void()> onYes;
    std::function<void()> onNo;
    std::function<void()> onOk;
    QString okText = QStringLiteral("OK");
    QString yesText = QStringLiteral("Yes");
    QString noText = QStringLiteral("No");
};

// An error message with "Dismiss", which clears the selected test case's run
// results before it closes the sheet.
struct ErrorNotification {
    QString title;
    QString message;
    // When set, "View Screenshot" runs it (the sheet stays).
    std::function<void()> onViewScreenshot = {};
};

// The sheets every part of the application informs, asks and shows progress
// through, all on `navigator`. Each returns at once with the sheet's id;
// nobody waits for it.
int openNotificationSheet(RootNavigator &navigator, const BottomNotification &notification, bool dismissible = true);
// "Dismiss" clears the run results of the store's selected test case.
int openNotificationSheet(RootNavigator &navigator, TestCaseStore &store, const ErrorNotification &notification,
                          bool dismissible = true);
// Any other sheet content (About, consent, import and export progress).
int openNotificationSheet(RootNavigator &navigator, SheetContent content, bool dismissible = true);
// The connection progress, following ProgressOverlayState; no buttons.
int openProgressSheet(RootNavigator &navigator, bool dismissible = false);
// Shown while a test case runs; "Abort" runs onAbort and nothing else.
int openRunningTestsSheet(RootNavigator &navigator, std::function<void()> onAbort, bool dismissible = false);

// A bottom sheet that may take the whole height in a mobile-sized window,
// otherwise a dialog widthFactor × window width wide. onClosed runs however
// it closes.
int showAdaptiveDialog(RootNavigator &navigator, SheetContent content, double widthFactor = 0.5,
                       std::function<void()> onClosed = {});
// An adaptive dialog half the window wide that works on a backend made for
// it alone: `component` gets `backend` as its property `backendProperty`,
// and its "save" runs `save` and closes the dialog when that succeeds.
// The navigator takes the backend, which goes once the dialog has closed in
// any way, after the dialog's items, which still read it while they go; the
// navigator keeps it should the program end with the dialog open.
int showDialogWithBackend(RootNavigator &navigator, const QString &component, const QString &backendProperty,
                          QObject *backend, std::function<bool()> save);
// The full-window "Success!" view with `detail` (the run's time) under its
// message; "Done" runs onDone (which closes it).
int openSuccessSheet(RootNavigator &navigator, const QString &detail, std::function<void()> onDone);

} // namespace tevra
