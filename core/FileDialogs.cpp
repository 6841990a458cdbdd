#include "core/FileDialogs.h"

#include <QDir>
#include <QFileInfo>

#include <stdexcept>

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

QueuedFileDialogs::QueuedFileDialogs() = default;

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
