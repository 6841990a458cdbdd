/*
 * Passes the documentation address to a replaceable opener: one constructor supplies the built-in
 * address and the desktop's handler, the other takes both from the caller.
 */
#include "ui/sheets/DocumentationLinks.h"

#include <QDesktopServices>

#include <utility>

#include "BuildInfo.h"
#include "ui/controls/QmlBackends.h"

namespace tevra {

DocumentationLinks::DocumentationLinks(QObject *parent)
    : DocumentationLinks(QUrl(QString::fromLatin1(build::kDocumentationUrl)),
                         [](const QUrl &url) { return QDesktopServices::openUrl(url); }, parent)
{
}

DocumentationLinks::DocumentationLinks(QUrl documentationUrl, UrlOpener opener, QObject *parent)
    : QObject(parent), m_url(std::move(documentationUrl)), m_opener(std::move(opener))
{
}

DocumentationLinks *DocumentationLinks::create(QQmlEngine *engine, QJSEngine *)
{
    return providedBackend<DocumentationLinks>(engine);
}

void DocumentationLinks::openDocumentation()
{
    // Calling an empty `std::function` throws, so without an opener the request does nothing.
    if (m_opener)
        m_opener(m_url);
}

} // namespace tevra
