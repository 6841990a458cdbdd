#pragma once

namespace tevra {

class AppContext;

// Makes the platform services available to the application's logic before
// the window starts it, in a fixed order: software update, file chooser,
// analytics, service core, crash reporting, package information, animation
// runtime, preferences, URL opener. Registering creates each service's
// holder; nothing is loaded or contacted until the logic asks for it.
void registerPlatformPlugins(AppContext &context);

} // namespace tevra
