/*
 * Makes a data folder fail in a chosen way until release() undoes it, and gathers Qt's log
 * messages in a list shared across the file. The file size limit and the message handler apply to
 * the whole process, so other code feels them too.
 */
#include "TelemetryTestSupport.h"

#include <QDir>
#include <QFile>
#include <QtGlobal>

#include <csignal>

#include <unistd.h>

namespace tevra::test {

namespace {

QStringList g_messages;
QtMessageHandler g_previousHandler = nullptr;

void captureMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    g_messages << message;
    // Passed on, so captured messages still reach the earlier handler's output.
    if (g_previousHandler)
        g_previousHandler(type, context, message);
}

} // namespace

StorageFailureScope::StorageFailureScope(StorageFailure failure, const QTemporaryDir &root)
{
    switch (failure) {
    case StorageFailure::FolderUnderAFile: {
        QFile blocker(root.filePath(QStringLiteral("not-a-folder")));
        if (blocker.open(QIODevice::WriteOnly))
            m_dataFolder = blocker.fileName() + QStringLiteral("/data");
        break;
    }
    case StorageFailure::ReadOnlyFolder:
        if (geteuid() == 0)
            break; // root writes anywhere
        m_readOnlyFolder = root.filePath(QStringLiteral("read-only"));
        QDir().mkpath(m_readOnlyFolder);
        // The execute bit stays, so the path can be entered but "data" cannot be created in it.
        QFile::setPermissions(m_readOnlyFolder, QFile::ReadOwner | QFile::ExeOwner);
        m_dataFolder = m_readOnlyFolder + QStringLiteral("/data");
        break;
    case StorageFailure::DiskFull: {
        // Big enough for lock files, too small for any item: the write of
        // the item itself fails, as on a full disk.
        m_dataFolder = root.filePath(QStringLiteral("full"));
        // Passing the limit raises SIGXFSZ, which ends the process by default; once ignored, the
        // write fails with an error instead.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        m_previousLimit = limit;
        // Only the soft limit drops, to 100 bytes; the hard one stays, so release() can raise it
        // again without privileges.
        limit.rlim_cur = 100;
        setrlimit(RLIMIT_FSIZE, &limit);
        break;
    }
    }
}

StorageFailureScope::~StorageFailureScope()
{
    release();
}

void StorageFailureScope::release()
{
    // Each part is cleared once undone, so the destructor does nothing more after an explicit
    // release().
    if (m_previousLimit) {
        setrlimit(RLIMIT_FSIZE, &*m_previousLimit);
        m_previousLimit.reset();
    }
    if (!m_readOnlyFolder.isEmpty()) {
        QFile::setPermissions(m_readOnlyFolder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        m_readOnlyFolder.clear();
    }
}

MessageCapture::MessageCapture()
{
    g_messages.clear();
    g_previousHandler = qInstallMessageHandler(captureMessage);
}

MessageCapture::~MessageCapture()
{
    qInstallMessageHandler(g_previousHandler);
}

const QStringList &MessageCapture::messages() const
{
    return g_messages;
}

} // namespace tevra::test
