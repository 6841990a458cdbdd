#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

#include <qcoro/qcorotask.h>

namespace tevra {

// The file dialogs the logic asks for paths. Each operation completes with
// the chosen path, or nothing when the user cancels. Callers are handed one
// of these: the platform's dialogs in the application (a UI layer class),
// QueuedFileDialogs in tests and wherever there is no one to ask.
//
// The base keeps, per dialog, the folder last chosen during this run.
class FileDialogs : public QObject {
    Q_OBJECT
public:
    FileDialogs();
    ~FileDialogs() override;

    // `extensions` without dots ({"json"}); empty means any file.
    virtual QCoro::Task<std::optional<QString>> saveFile(QString title, QString proposedName,
                                                         QStringList extensions) = 0;
    virtual QCoro::Task<std::optional<QString>> openFile(QString title, QStringList extensions) = 0;
    virtual QCoro::Task<std::optional<QString>> chooseDirectory(QString title, QString startFolder) = 0;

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

} // namespace tevra
