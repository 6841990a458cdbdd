/*
 * Turns messages, questions, progress and dialogs into a `SheetContent`: a QML component name, the
 * properties it shows and the actions its buttons run. The navigator then opens it and gives back
 * an id, which actions receive again when they run, so a sheet can be closed by id whatever lies
 * on top. Simple sheets go to the navigator directly; dialogs pass through `showAdaptiveDialog`,
 * which picks the presentation from the window width. The navigator is captured by reference in
 * the actions and must outlive them.
 */
#include "ui/sheets/NotificationSheets.h"

#include <QJSEngine>
#include <QPointer>

#include "store/TestCaseStore.h"
#include "ui/shell/Navigation.h"

namespace tevra {

namespace {

// A button that closes its own sheet and then runs the caller's action.
std::function<void(int)> closeThen(RootNavigator &navigator, std::function<void()> action)
{
    // The action is moved into the closure because it runs long after the opening call has
    // returned.
    return [&navigator, action = std::move(action)](int sheetId) {
        navigator.closeSheet(sheetId);
        if (action)
            action();
    };
}

} // namespace

QString textForm(BottomNotificationType type)
{
    return type == BottomNotificationType::ok ? QStringLiteral("BottomNotificationType.ok")
                                              : QStringLiteral("BottomNotificationType.yesNo");
}

int openNotificationSheet(RootNavigator &navigator, const BottomNotification &notification, bool dismissible)
{
    SheetContent content;
    content.component = QStringLiteral("BottomNotificationSheet");
    content.properties = {
        {QStringLiteral("title"), notification.title},
        {QStringLiteral("message"), notification.message},
        {QStringLiteral("type"), notification.type == BottomNotificationType::ok ? QStringLiteral("ok")
                                                                                 : QStringLiteral("yesNo")},
        {QStringLiteral("okText"), notification.okText},
        {QStringLiteral("yesText"), notification.yesText},
        {QStringLiteral("noText"), notification.noText},
    };
    // Only the callbacks of the chosen type are wired: an `onYes` set on an `ok` notification is
    // ignored.
    if (notification.type == BottomNotificationType::ok) {
        content.actions.insert(QStringLiteral("ok"), closeThen(navigator, notification.onOk));
    } else {
        content.actions.insert(QStringLiteral("yes"), closeThen(navigator, notification.onYes));
        content.actions.insert(QStringLiteral("no"), closeThen(navigator, notification.onNo));
    }
    return navigator.openSheet(std::move(content), dismissible);
}

int openNotificationSheet(RootNavigator &navigator, TestCaseStore &store, const ErrorNotification &notification,
                          bool dismissible)
{
    SheetContent content;
    content.component = QStringLiteral("ErrorNotificationSheet");
    content.properties = {
        {QStringLiteral("title"), notification.title},
        {QStringLiteral("message"), notification.message},
        {QStringLiteral("canViewScreenshot"), bool(notification.onViewScreenshot)},
    };
    // The same test sets `canViewScreenshot`, so the property and the action agree.
    if (notification.onViewScreenshot) {
        // Copies the callback, since `notification` may be a temporary that is gone by the time
        // the button is pressed.
        content.actions.insert(QStringLiteral("viewScreenshot"),
                               [view = notification.onViewScreenshot](int) { view(); });
    }
    content.actions.insert(QStringLiteral("dismiss"), [&navigator, &store](int sheetId) {
        store.resetStatuses();
        navigator.closeSheet(sheetId);
    });
    return navigator.openSheet(std::move(content), dismissible);
}

int openNotificationSheet(RootNavigator &navigator, SheetContent content, bool dismissible)
{
    return navigator.openSheet(std::move(content), dismissible);
}

int openProgressSheet(RootNavigator &navigator, bool dismissible)
{
    // No property or action is set, so the caller needs the returned id to close the sheet.
    SheetContent content;
    content.component = QStringLiteral("ProgressSheet");
    return navigator.openSheet(std::move(content), dismissible);
}

int openRunningTestsSheet(RootNavigator &navigator, std::function<void()> onAbort, bool dismissible)
{
    SheetContent content;
    content.component = QStringLiteral("RunningTestsSheet");
    content.properties = {
        {QStringLiteral("title"), QStringLiteral("Running Tests")},
        {QStringLiteral("message"), QStringLiteral("Please wait while your tests are being performed.")},
    };
    // Leaves the sheet open; whoever follows the run closes it by id once the steps have stopped.
    content.actions.insert(QStringLiteral("abort"), [onAbort = std::move(onAbort)](int) {
        if (onAbort)
            onAbort();
    });
    return navigator.openSheet(std::move(content), dismissible);
}

int showAdaptiveDialog(RootNavigator &navigator, SheetContent content, double widthFactor,
                       std::function<void()> onClosed)
{
    // Read once, at opening, and passed on as a fixed presentation.
    const bool mobile = deviceScreenTypeOf(navigator.windowWidth()) == DeviceScreenType::mobile;
    return navigator.openSheet(std::move(content), true,
                               mobile ? SheetPresentation::fullHeightBottomSheet : SheetPresentation::dialog,
                               widthFactor, std::move(onClosed));
}

int showDialogWithBackend(RootNavigator &navigator, const QString &component, const QString &backendProperty,
                          QObject *backend, std::function<bool()> save)
{
    backend->setParent(&navigator);
    // Keeps the QML engine's garbage collector from deleting the backend while C++ still refers to
    // it.
    QJSEngine::setObjectOwnership(backend, QJSEngine::CppOwnership);
    // Turns null if the backend is destroyed early; both callbacks below test it first.
    const QPointer<QObject> guarded(backend);
    SheetContent content;
    content.component = component;
    content.properties.insert(backendProperty, QVariant::fromValue(backend));
    content.actions.insert(QStringLiteral("save"), [&navigator, guarded, save = std::move(save)](int sheetId) {
        // `save` is skipped once the backend is gone, and a false result keeps the dialog and its
        // input open. It is called without an empty check, so callers must set it.
        if (guarded && save())
            navigator.closeSheet(sheetId);
    });
    return showAdaptiveDialog(navigator, std::move(content), 0.5, [guarded] {
        // Deletion waits for the event loop, which lets the dialog's items finish with the backend
        // first.
        if (guarded)
            guarded->deleteLater();
    });
}

int openSuccessSheet(RootNavigator &navigator, const QString &detail, std::function<void()> onDone)
{
    SheetContent content;
    content.component = QStringLiteral("SuccessSheet");
    content.properties = {
        {QStringLiteral("title"), QStringLiteral("Success!")},
        {QStringLiteral("message"), QStringLiteral("All Tests ran successfuly - hooray!!")},
        {QStringLiteral("detail"), detail},
    };
    // Does not close the view itself; `onDone` has to.
    content.actions.insert(QStringLiteral("done"), [onDone = std::move(onDone)](int) {
        if (onDone)
            onDone();
    });
    // At 1.0 a window 1200 wide gives a dialog of 1200, where the default 0.5 would give 600.
    return showAdaptiveDialog(navigator, std::move(content), 1.0);
}

} // namespace tevra
