#include "core/FileDialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

#include <stdexcept>

#include "core/AppContext.h"

namespace tevra {

FileDialogs::FileDialogs(AppContext &) {}

FileDialogs::~FileDialogs() = default;

QString FileDialogs::filterFor(const QStringList &extensions)
{
    if (extensions.isEmpty())
        return {};
    QStringList patterns;
    for (const QString &extension : extensions)
        patterns.append(QStringLiteral("*.") + extension);
    return extensions.join(QLatin1Char(' ')).toUpper() + QStringLiteral(" (") + patterns.join(QLatin1Char(' '))
        + QLatin1Char(')');
}

QString FileDialogs::startFolder(const QString &dialog) const
{
    const QString last = m_lastFolders.value(dialog);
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
    if (!folder.isEmpty())
        m_lastFolders.insert(dialog, folder);
}

namespace {

QString dialogKey(const char *kind, const QString &title)
{
    return QLatin1String(kind) + QLatin1Char('|') + title;
}

std::optional<QString> chosen(const QString &path)
{
    return path.isEmpty() ? std::nullopt : std::optional<QString>(path);
}

} // namespace

// The static dialogs run their own modal loop; the window's QML keeps being
// drawn meanwhile, and the coroutine continues once the user has chosen.
QCoro::Task<std::optional<QString>> FileDialogs::saveFile(QString title, QString proposedName,
                                                          QStringList extensions)
{
    const QString key = dialogKey("save", title);
    const QString path = QFileDialog::getSaveFileName(nullptr, title, startPath(key, proposedName),
                                                      filterFor(extensions));
    if (!path.isEmpty())
        remember(key, QFileInfo(path).absolutePath());
    co_return chosen(path);
}

QCoro::Task<std::optional<QString>> FileDialogs::openFile(QString title, QStringList extensions)
{
    const QString key = dialogKey("open", title);
    const QString path = QFileDialog::getOpenFileName(nullptr, title, startFolder(key), filterFor(extensions));
    if (!path.isEmpty())
        remember(key, QFileInfo(path).absolutePath());
    co_return chosen(path);
}

QCoro::Task<std::optional<QString>> FileDialogs::chooseDirectory(QString title, QString startFolder)
{
    const QString key = dialogKey("folder", title);
    const QString start = startFolder.isEmpty() ? this->startFolder(key) : startFolder;
    const QString path = QFileDialog::getExistingDirectory(nullptr, title, start);
    if (!path.isEmpty())
        remember(key, path);
    co_return chosen(path);
}

QueuedFileDialogs::QueuedFileDialogs(AppContext &context) : FileDialogs(context) {}

void QueuedFileDialogs::enqueue(Answer answer)
{
    m_answers.append(std::move(answer));
}

std::optional<QString> QueuedFileDialogs::answer(Request request)
{
    m_requests.append(std::move(request));
    if (m_answers.isEmpty())
        return std::nullopt;
    Answer next = m_answers.takeFirst();
    if (const auto *failure = std::get_if<Failure>(&next))
        throw std::runtime_error(failure->message.toStdString());
    return std::get<std::optional<QString>>(next);
}

QCoro::Task<std::optional<QString>> QueuedFileDialogs::saveFile(QString title, QString proposedName,
                                                                QStringList extensions)
{
    co_return answer({Kind::saveFile, std::move(title), std::move(proposedName), std::move(extensions)});
}

QCoro::Task<std::optional<QString>> QueuedFileDialogs::openFile(QString title, QStringList extensions)
{
    co_return answer({Kind::openFile, std::move(title), QString(), std::move(extensions)});
}

QCoro::Task<std::optional<QString>> QueuedFileDialogs::chooseDirectory(QString title, QString startFolder)
{
    co_return answer({Kind::chooseDirectory, std::move(title), std::move(startFolder), {}});
}

} // namespace tevra
