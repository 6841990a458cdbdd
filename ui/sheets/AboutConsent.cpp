#include "ui/sheets/AboutConsent.h"

#include <QDesktopServices>
#include <QPointer>

#include <memory>

#include "BuildInfo.h"
#include "core/AppContext.h"
#include "core/Async.h"
#include "core/SettingHolders.h"
#include "ui/sheets/NotificationSheets.h"

namespace tevra {

namespace {

QCoro::Task<> dismissConsent(AppContext &context, std::shared_ptr<bool> doNotShowAgain, int sheetId)
{
    QPointer<RootNavigator> navigator = &context.holder<RootNavigator>();
    if (*doNotShowAgain)
        co_await context.holder<ShowAnalyticsConsent>().disable();
    // The sheet may have gone while the flag was being stored.
    if (navigator)
        navigator->closeSheet(sheetId);
}

} // namespace

DocumentationLinks::DocumentationLinks(AppContext &context)
    : DocumentationLinks(context, QUrl(QString::fromLatin1(build::kDocumentationUrl)),
                         [](const QUrl &url) { return QDesktopServices::openUrl(url); })
{
}

DocumentationLinks::DocumentationLinks(AppContext &, QUrl documentationUrl, UrlOpener opener)
    : m_url(std::move(documentationUrl)), m_opener(std::move(opener))
{
}

DocumentationLinks *DocumentationLinks::create(QQmlEngine *engine, QJSEngine *)
{
    return AppContext::singletonFor<DocumentationLinks>(engine);
}

void DocumentationLinks::openDocumentation()
{
    if (m_opener)
        m_opener(m_url);
}

UsageDataConsent::UsageDataConsent(AppContext &context) : UsageDataConsent(context.holder<TelemetryEnabled>()) {}

UsageDataConsent::UsageDataConsent(TelemetryEnabled &telemetry) : m_telemetry(telemetry)
{
    connect(&telemetry, &TelemetryEnabled::valueChanged, this, &UsageDataConsent::telemetryOnChanged);
}

UsageDataConsent *UsageDataConsent::create(QQmlEngine *engine, QJSEngine *)
{
    return AppContext::singletonFor<UsageDataConsent>(engine);
}

bool UsageDataConsent::telemetryOn() const
{
    return m_telemetry.value();
}

void UsageDataConsent::chooseTelemetry(bool on)
{
    m_telemetry.requestSet(on);
}

int openAboutSheet(AppContext &context)
{
    RootNavigator &navigator = context.holder<RootNavigator>();
    SheetContent content;
    content.component = QStringLiteral("AboutSheet");
    content.properties = {
        {QStringLiteral("title"), QStringLiteral("About TevraTests")},
        {QStringLiteral("message"),
         QStringLiteral("TevraTests is an End-to-End (E2E) testing solution designed specifically for Flutter "
                        "developers and testers alike. Organize your test suites, define step-by-step test cases, "
                        "and track pass/fail results across your iOS and Android projects \u2014 all in one place.")},
    };
    content.actions.insert(QStringLiteral("documentation"),
                           [&context](int) { context.holder<DocumentationLinks>().openDocumentation(); });
    content.actions.insert(QStringLiteral("ok"), [&navigator](int sheetId) { navigator.closeSheet(sheetId); });
    return openNotificationSheet(context, std::move(content), true);
}

int openConsentSheet(AppContext &context)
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
    content.actions.insert(QStringLiteral("doNotShowAgainOn"), [doNotShowAgain](int) { *doNotShowAgain = true; });
    content.actions.insert(QStringLiteral("doNotShowAgainOff"), [doNotShowAgain](int) { *doNotShowAgain = false; });
    content.actions.insert(QStringLiteral("dismiss"), [&context, doNotShowAgain](int sheetId) {
        startDetached(dismissConsent(context, doNotShowAgain, sheetId));
    });
    return openNotificationSheet(context, std::move(content), false);
}

bool shouldPromptForConsent(AppContext &context)
{
    return context.holder<ShowAnalyticsConsent>().value() && !context.holder<TelemetryEnabled>().value();
}

} // namespace tevra
