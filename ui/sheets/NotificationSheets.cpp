#include "ui/sheets/NotificationSheets.h"

#include "core/AppContext.h"
#include "store/TestCaseStore.h"
#include "ui/shell/Navigation.h"

namespace tevra {

namespace {

RootNavigator &navigatorOf(AppContext &context)
{
    return context.holder<RootNavigator>();
}

// A button that closes its own sheet and then runs the caller's action.
std::function<void(int)> closeThen(RootNavigator &navigator, std::function<void()> action)
{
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

ProgressOverlayState::ProgressOverlayState(AppContext &)
    : m_value{QStringLiteral("Launching App"), QStringLiteral("Please wait while your app is being launched."),
              TevraTestsAnimations::tevratestsbanner4}
{
}

ProgressOverlayState *ProgressOverlayState::create(QQmlEngine *engine, QJSEngine *)
{
    return AppContext::singletonFor<ProgressOverlayState>(engine);
}

void ProgressOverlayState::showOverlay(const ProgressOverlay &overlay)
{
    m_value = overlay;
    emit valueChanged();
}

int openNotificationSheet(AppContext &context, const BottomNotification &notification, bool dismissible)
{
    RootNavigator &navigator = navigatorOf(context);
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
    if (notification.type == BottomNotificationType::ok) {
        content.actions.insert(QStringLiteral("ok"), closeThen(navigator, notification.onOk));
    } else {
        content.actions.insert(QStringLiteral("yes"), closeThen(navigator, notification.onYes));
        content.actions.insert(QStringLiteral("no"), closeThen(navigator, notification.onNo));
    }
    return navigator.openSheet(std::move(content), dismissible);
}

int openNotificationSheet(AppContext &context, const ErrorNotification &notification, bool dismissible)
{
    RootNavigator &navigator = navigatorOf(context);
    SheetContent content;
    content.component = QStringLiteral("ErrorNotificationSheet");
    content.properties = {
        {QStringLiteral("title"), notification.title},
        {QStringLiteral("message"), notification.message},
    };
    content.actions.insert(QStringLiteral("dismiss"), [&navigator, &context](int sheetId) {
        if (context.hasHolder<TestCaseStore>())
            context.holder<TestCaseStore>().resetStatuses();
        navigator.closeSheet(sheetId);
    });
    return navigator.openSheet(std::move(content), dismissible);
}

int openNotificationSheet(AppContext &context, SheetContent content, bool dismissible)
{
    return navigatorOf(context).openSheet(std::move(content), dismissible);
}

int openProgressSheet(AppContext &context, bool dismissible)
{
    SheetContent content;
    content.component = QStringLiteral("ProgressSheet");
    return navigatorOf(context).openSheet(std::move(content), dismissible);
}

int openRunningTestsSheet(AppContext &context, std::function<void()> onAbort, bool dismissible)
{
    SheetContent content;
    content.component = QStringLiteral("RunningTestsSheet");
    content.properties = {
        {QStringLiteral("title"), QStringLiteral("Running Tests")},
        {QStringLiteral("message"), QStringLiteral("Please wait while your tests are being performed.")},
    };
    content.actions.insert(QStringLiteral("abort"), [onAbort = std::move(onAbort)](int) {
        if (onAbort)
            onAbort();
    });
    return navigatorOf(context).openSheet(std::move(content), dismissible);
}

int showAdaptiveDialog(AppContext &context, SheetContent content, double widthFactor, std::function<void()> onClosed)
{
    RootNavigator &navigator = navigatorOf(context);
    const bool mobile = deviceScreenTypeOf(navigator.windowWidth()) == DeviceScreenType::mobile;
    return navigator.openSheet(std::move(content), true,
                               mobile ? SheetPresentation::fullHeightBottomSheet : SheetPresentation::dialog,
                               widthFactor, std::move(onClosed));
}

int openSuccessSheet(AppContext &context, std::function<void()> onDone)
{
    SheetContent content;
    content.component = QStringLiteral("SuccessSheet");
    content.properties = {
        {QStringLiteral("title"), QStringLiteral("Success!")},
        {QStringLiteral("message"), QStringLiteral("All Tests ran successfuly - hooray!!")},
    };
    content.actions.insert(QStringLiteral("done"), [onDone = std::move(onDone)](int) {
        if (onDone)
            onDone();
    });
    return showAdaptiveDialog(context, std::move(content), 1.0);
}

} // namespace tevra
