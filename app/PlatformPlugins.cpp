/*
 * Asks the context for the holder of each platform service in turn. The results are ignored, since
 * the calls are made for their effect on the context, and the order of the lines is the order of
 * registration.
 */
#include "app/PlatformPlugins.h"

#include "core/AppContext.h"
#include "core/SettingsStore.h"
#include "telemetry/AnalyticsClient.h"
#include "telemetry/CrashReporter.h"
#include "telemetry/ServiceCore.h"
#include "telemetry/update/UpdateComponent.h"
#include "ui/controls/AnimationRuntime.h"
#include "ui/controls/AppVersionInfo.h"
#include "ui/sheets/AboutConsent.h"

namespace tevra {

void registerPlatformPlugins(AppContext &context)
{
    context.holder<UpdateComponent>();
    context.holder<AnalyticsClient>();
    context.holder<ServiceCore>();
    context.holder<CrashReporter>();
    context.holder<AppVersionInfo>();
    context.holder<AnimationRuntime>();
    context.holder<SettingsStore>();
    context.holder<DocumentationLinks>();
}

} // namespace tevra
