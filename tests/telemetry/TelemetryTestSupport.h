#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <optional>

#include <sys/resource.h>

namespace tevra::test {

// The ways the data folder can refuse telemetry. Each one must lose the item
// quietly: no exception, at most a warning.
enum class StorageFailure {
    FolderUnderAFile, // the data folder's parent is a regular file
    ReadOnlyFolder,   // no write permission (not testable as root)
    DiskFull,         // writes fail half-way: a tiny file size limit
};

class StorageFailureScope {
public:
    StorageFailureScope(StorageFailure failure, const QTemporaryDir &root);
    ~StorageFailureScope();
    StorageFailureScope(const StorageFailureScope &) = delete;
    StorageFailureScope &operator=(const StorageFailureScope &) = delete;

    // Empty when this failure cannot be produced here.
    QString dataFolder() const { return m_dataFolder; }
    void release();

private:
    QString m_dataFolder;
    QString m_readOnlyFolder;
    std::optional<rlimit> m_previousLimit;
};

// Collects every message Qt logs while alive.
class MessageCapture {
public:
    MessageCapture();
    ~MessageCapture();
    MessageCapture(const MessageCapture &) = delete;
    MessageCapture &operator=(const MessageCapture &) = delete;
    const QStringList &messages() const;
};

} // namespace tevra::test
