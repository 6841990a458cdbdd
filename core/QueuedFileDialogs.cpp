/*
 * Stands in for real dialogs by replaying queued answers. The three operations differ only in the
 * Request they build; answer() records it and takes the next answer from the front of the queue.
 */
#include "core/QueuedFileDialogs.h"

#include <stdexcept>
#include <utility>

namespace tevra {

QueuedFileDialogs::QueuedFileDialogs() = default;

void QueuedFileDialogs::enqueue(Answer answer)
{
    m_answers.append(std::move(answer));
}

std::optional<QString> QueuedFileDialogs::answer(Request request)
{
    // Recorded first, so requests() also lists dialogs that were cancelled or failed.
    m_requests.append(std::move(request));
    if (m_answers.isEmpty())
        return std::nullopt;
    Answer next = m_answers.takeFirst();
    // The failure has already left the queue, so the next dialog gets the answer after it. Thrown
    // inside the calling coroutine, it reaches whoever awaits the task.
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
    // The start folder travels in proposedName, and there are no extensions to filter by.
    co_return answer({Kind::chooseDirectory, std::move(title), std::move(startFolder), {}});
}

} // namespace tevra
