/*
 * Shows a modal dialog for each request and, once something is chosen, remembers its folder for
 * the next time. A cancelled dialog gives an empty path, which leaves the remembered folder alone
 * and reaches the caller as nullopt.
 */
#include "ui/controls/NativeFileDialogs.h"

#include <QFileDialog>
#include <QFileInfo>

namespace tevra {

namespace {

// The kind is part of the key, so "save|Report" and "open|Report" remember their folders
// separately.
QString dialogKey(const char *kind, const QString &title)
{
    return QLatin1StringView(kind) + QLatin1Char('|') + title;
}

std::optional<QString> chosen(const QString &path)
{
    return path.isEmpty() ? std::nullopt : std::optional<QString>(path);
}

} // namespace

// The static dialogs run their own modal loop; the window's QML keeps being
// drawn meanwhile, and the coroutine continues once the user has chosen.
QCoro::Task<std::optional<QString>> NativeFileDialogs::saveFile(QString title, QString proposedName,
                                                          QStringList extensions)
{
    const QString key = dialogKey("save", title);
    const QString path = QFileDialog::getSaveFileName(nullptr, title, startPath(key, proposedName),
                                                      filterFor(extensions));
    // Only the folder is kept: choosing "/data/out/a.csv" remembers "/data/out".
    if (!path.isEmpty())
        remember(key, QFileInfo(path).absolutePath());
    co_return chosen(path);
}

QCoro::Task<std::optional<QString>> NativeFileDialogs::openFile(QString title, QStringList extensions)
{
    const QString key = dialogKey("open", title);
    const QString path = QFileDialog::getOpenFileName(nullptr, title, startFolder(key), filterFor(extensions));
    if (!path.isEmpty())
        remember(key, QFileInfo(path).absolutePath());
    co_return chosen(path);
}

QCoro::Task<std::optional<QString>> NativeFileDialogs::chooseDirectory(QString title, QString startFolder)
{
    const QString key = dialogKey("folder", title);
    // A folder given by the caller goes before the remembered one. The parameter hides the method
    // of the same name, hence the explicit this.
    const QString start = startFolder.isEmpty() ? this->startFolder(key) : startFolder;
    const QString path = QFileDialog::getExistingDirectory(nullptr, title, start);
    // The path is itself the folder, so it is stored as it is; absolutePath() could give its
    // parent instead.
    if (!path.isEmpty())
        remember(key, path);
    co_return chosen(path);
}

} // namespace tevra
