#include "app/PlatformPlugins.h"

#include "app/AnimationRuntime.h"
#include "app/AppContext.h"
#include "app/AppVersionInfo.h"
#include "app/dialogs/AboutConsent.h"
#include "app/settings/SettingsStore.h"
#include "telemetry/AnalyticsClient.h"
#include "telemetry/CrashReporter.h"
#include "telemetry/ServiceCore.h"
#include "telemetry/update/UpdateComponent.h"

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
