/*
 * Works out what a file dialog shows at first: its filter text, its folder and its proposed path.
 * remember() feeds startFolder(), which startPath() builds on.
 */
#include "core/FileDialogs.h"

#include <QDir>
#include <QFileInfo>

namespace tevra {

FileDialogs::FileDialogs() = default;

FileDialogs::~FileDialogs() = default;

QString FileDialogs::filterFor(const QStringList &extensions)
{
    if (extensions.isEmpty())
        return {};
    QStringList patterns;
    for (const QString &extension : extensions)
        patterns.append(QStringLiteral("*.") + extension);
    // {"json", "txt"} gives "JSON TXT (*.json *.txt)".
    return extensions.join(QLatin1Char(' ')).toUpper() + QStringLiteral(" (") + patterns.join(QLatin1Char(' '))
        + QLatin1Char(')');
}

QString FileDialogs::startFolder(const QString &dialog) const
{
    const QString last = m_lastFolders.value(dialog);
    // The folder may have been deleted or unmounted since it was remembered, so it is checked at
    // each opening.
    if (!last.isEmpty() && QFileInfo(last).isDir())
        return last;
    return QDir::homePath();
}

QString FileDialogs::startPath(const QString &dialog, const QString &proposedName) const
{
    const QString folder = startFolder(dialog);
    return proposedName.isEmpty() ? folder : QDir(folder).filePath(proposedName);
}

void FileDialogs::remember(const QString &dialog, const QString &folder)
{
    // An empty folder leaves the one remembered earlier in place.
    if (!folder.isEmpty())
        m_lastFolders.insert(dialog, folder);
}

} // namespace tevra
