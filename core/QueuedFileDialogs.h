#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

#include <qcoro/qcorotask.h>

#include "core/FileDialogs.h"

namespace tevra {

// The test form: records every request and answers from a queue filled in
// advance, in order. An empty queue answers like a cancel.
class QueuedFileDialogs final : public FileDialogs {
    Q_OBJECT
public:
    enum class Kind { saveFile, openFile, chooseDirectory };

    struct Request {
        Kind kind;
        QString title;
        QString proposedName; // the proposed file name or start folder
        QStringList extensions;
    };

    // What the next dialog answers: a path, nothing (cancel), or a failure
    // of the dialog itself, thrown as std::runtime_error with this text.
    struct Failure {
        QString message;
    };
    using Answer = std::variant<std::optional<QString>, Failure>;

    QueuedFileDialogs();

    void enqueue(Answer answer);
    void enqueuePath(const QString &path) { enqueue(std::optional<QString>(path)); }
    void enqueueCancel() { enqueue(std::optional<QString>()); }

    const QList<Request> &requests() const { return m_requests; }
    int pendingAnswers() const { return int(m_answers.size()); }

    QCoro::Task<std::optional<QString>> saveFile(QString title, QString proposedName,
                                                 QStringList extensions) override;
    QCoro::Task<std::optional<QString>> openFile(QString title, QStringList extensions) override;
    QCoro::Task<std::optional<QString>> chooseDirectory(QString title, QString startFolder) override;

private:
    std::optional<QString> answer(Request request);

    QList<Request> m_requests;
    QList<Answer> m_answers;
};

} // namespace tevra
