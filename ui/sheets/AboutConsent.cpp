/*
 * Fills in the About and consent sheets and opens them through `openNotificationSheet`. Their
 * buttons are named actions, each called with the id of its sheet. The consent tick is held in a
 * flag shared by three actions and reaches the stored preference only on "dismiss".
 * `openConsentSheet` does not check whether the prompt is due; `shouldPromptForConsent` answers
 * that separately.
 */
#include "ui/sheets/AboutConsent.h"

#include <QPointer>

#include <memory>

#include "core/Async.h"
#include "core/ShowAnalyticsConsent.h"
#include "core/TelemetryEnabled.h"
#include "ui/sheets/DocumentationLinks.h"
#include "ui/sheets/NotificationSheets.h"

namespace tevra {

namespace {

// The flag is passed by value, so the coroutine keeps it alive even if the sheet's actions go
// first. `showConsent` is only a reference and must last until the storing is done.
QCoro::Task<> dismissConsent(RootNavigator &navigator, ShowAnalyticsConsent &showConsent,
                             std::shared_ptr<bool> doNotShowAgain, int sheetId)
{
    // Made before the first suspension, while the navigator is known to exist; a plain reference
    // could not be tested afterwards.
    const QPointer<RootNavigator> guarded = &navigator;
    if (*doNotShowAgain)
        co_await showConsent.disable();
    // The navigator, and the sheet with it, may have gone while the flag was
    // being stored.
    if (guarded)
        guarded->closeSheet(sheetId);
}

} // namespace

int openAboutSheet(RootNavigator &navigator, DocumentationLinks &documentation)
{
    SheetContent content;
    content.component = QStringLiteral("AboutSheet");
    content.properties = {
        {QStringLiteral("title"), QStringLiteral("About TevraTests")},
        {QStringLiteral("message"),
         QStringLiteral("TevraTests is an End-to-End (E2E) testing solution designed specifically for Flutter "
                        "developers and testers alike. Organize your test suites, define step-by-step test cases, "
                        "and track pass/fail results across your iOS and Android projects \u2014 all in one place.")},
    };
    // Ignores the sheet id, so the sheet stays open behind the browser. `documentation` is
    // captured by reference and must outlive the sheet.
    content.actions.insert(QStringLiteral("documentation"),
                           [&documentation](int) { documentation.openDocumentation(); });
    content.actions.insert(QStringLiteral("ok"), [&navigator](int sheetId) { navigator.closeSheet(sheetId); });
    return openNotificationSheet(navigator, std::move(content), true);
}

int openConsentSheet(RootNavigator &navigator, ShowAnalyticsConsent &showConsent)
{
    // Lives as long as the sheet's actions, that is while the sheet is open.
    auto doNotShowAgain = std::make_shared<bool>(false);
    SheetContent content;
    content.component = QStringLiteral("ConsentSheet");
    content.properties = {
        {QStringLiteral("title"), QStringLiteral("Help us improve!")},
        {QStringLiteral("message"), QStringLiteral("Please allow us to collect anonymous usage data. We will never "
                                                   "collect any personal information.\nYou can opt-out at any time "
                                                   "from the Settings page.")},
    };
    // An action receives nothing but the sheet id, so ticking and unticking need an action each.
    // Ticking and then unticking leaves false, and dismissing then stores nothing.
    content.actions.insert(QStringLiteral("doNotShowAgainOn"), [doNotShowAgain](int) { *doNotShowAgain = true; });
    content.actions.insert(QStringLiteral("doNotShowAgainOff"), [doNotShowAgain](int) { *doNotShowAgain = false; });
    content.actions.insert(QStringLiteral("dismiss"), [&navigator, &showConsent, doNotShowAgain](int sheetId) {
        startDetached(dismissConsent(navigator, showConsent, doNotShowAgain, sheetId));
    });
    return openNotificationSheet(navigator, std::move(content), false);
}

bool shouldPromptForConsent(const ShowAnalyticsConsent &showConsent, const TelemetryEnabled &telemetry)
{
    return showConsent.value() && !telemetry.value();
}

} // namespace tevra
