#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QUrl>

#include <functional>

namespace tevra {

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

} // namespace tevra
