#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

#include <qcoro/qcorotask.h>

namespace tevra {

class AppContext;

// The platform's file dialogs. Each operation completes with the chosen path,
// or nothing when the user cancels. Every caller reaches the dialogs through
// this holder, so tests can install QueuedFileDialogs in its place and answer
// without a window.
//
// This base class is the production form: Qt Widgets' static dialogs, which
// use the native panel of the platform (the only Qt 6.4 dialogs that can
// propose a file name that does not exist yet).
class FileDialogs : public QObject {
    Q_OBJECT
public:
    explicit FileDialogs(AppContext &context);
    ~FileDialogs() override;

    // `extensions` without dots ({"json"}); empty means any file.
    virtual QCoro::Task<std::optional<QString>> saveFile(QString title, QString proposedName,
                                                         QStringList extensions);
    virtual QCoro::Task<std::optional<QString>> openFile(QString title, QStringList extensions);
    virtual QCoro::Task<std::optional<QString>> chooseDirectory(QString title, QString startFolder);

    // "JSON (*.json)"; empty for no extensions.
    static QString filterFor(const QStringList &extensions);

    // Where a dialog opens: the folder last chosen in the same dialog (by
    // kind and title) during this run, else the user's home folder. A
    // program started from a desktop launcher has "/" as its working
    // directory, so nothing may be left for Qt to resolve against it.
    QString startFolder(const QString &dialog) const;
    // The proposed file name inside that folder.
    QString startPath(const QString &dialog, const QString &proposedName) const;
    // Remembers the folder of a chosen path for the next opening.
    void remember(const QString &dialog, const QString &folder);

private:
    QHash<QString, QString> m_lastFolders;
};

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

    explicit QueuedFileDialogs(AppContext &context);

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
