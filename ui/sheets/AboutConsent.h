#pragma once

namespace tevra {

class DocumentationLinks;
class RootNavigator;
class ShowAnalyticsConsent;
class TelemetryEnabled;

// The About sheet: what the product is, its build and version, and the way
// to the documentation. Dismissible.
int openAboutSheet(RootNavigator &navigator, DocumentationLinks &documentation);
// The consent sheet: the telemetry switch and "Do not show this again.",
// which, ticked, clears `showConsent` as the sheet closes. A tap outside does
// not close it.
int openConsentSheet(RootNavigator &navigator, ShowAnalyticsConsent &showConsent);
// True exactly when the consent prompt may still be shown and telemetry is
// not on.
bool shouldPromptForConsent(const ShowAnalyticsConsent &showConsent, const TelemetryEnabled &telemetry);

} // namespace tevra
