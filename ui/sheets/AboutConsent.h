#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QUrl>

#include <functional>

namespace tevra {

class RootNavigator;
class ShowAnalyticsConsent;
class TelemetryEnabled;

// Opens the documentation site in the user's browser.
class DocumentationLinks : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    // Hands a web address to the platform; answers whether a handler took it.
    using UrlOpener = std::function<bool(const QUrl &)>;

    // The product's documentation site, in the user's browser. No default
    // parent: a default-constructible singleton would be built by Qt 6.4
    // itself rather than taken from the objects provided to the engine.
    explicit DocumentationLinks(QObject *parent);
    DocumentationLinks(QUrl documentationUrl, UrlOpener opener, QObject *parent = nullptr);
    static DocumentationLinks *create(QQmlEngine *engine, QJSEngine *);

    // Whether the browser could be asked is not reported to the user.
    Q_INVOKABLE void openDocumentation();
    QUrl documentationUrl() const { return m_url; }

private:
    QUrl m_url;
    UrlOpener m_opener;
};

// The consent sheet's backend: the usage data switch, which shows the stored
// choice and moves once a change is stored.
class UsageDataConsent : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool telemetryOn READ telemetryOn NOTIFY telemetryOnChanged)
public:
    explicit UsageDataConsent(TelemetryEnabled &telemetry);
    static UsageDataConsent *create(QQmlEngine *engine, QJSEngine *);

    bool telemetryOn() const;
    Q_INVOKABLE void chooseTelemetry(bool on);

Q_SIGNALS:
    void telemetryOnChanged();

private:
    TelemetryEnabled &m_telemetry;
};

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
