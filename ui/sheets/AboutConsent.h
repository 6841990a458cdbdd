#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QUrl>

#include <functional>

namespace tevra {

class AppContext;
class TelemetryEnabled;

// Opens the documentation site in the user's browser.
class DocumentationLinks : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    // Hands a web address to the platform; answers whether a handler took it.
    using UrlOpener = std::function<bool(const QUrl &)>;

    explicit DocumentationLinks(AppContext &context);
    DocumentationLinks(AppContext &context, QUrl documentationUrl, UrlOpener opener);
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
    explicit UsageDataConsent(AppContext &context);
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
int openAboutSheet(AppContext &context);
// The consent sheet: the telemetry switch and "Do not show this again.".
// A tap outside does not close it.
int openConsentSheet(AppContext &context);
// True exactly when the consent prompt may still be shown and telemetry is
// not on.
bool shouldPromptForConsent(AppContext &context);

} // namespace tevra
