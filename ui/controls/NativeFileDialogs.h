#pragma once

#include "core/FileDialogs.h"

namespace tevra {

// The platform's file dialogs: Qt Widgets' static dialogs, which use the
// native panel of the platform (the only Qt 6.4 dialogs that can propose a
// file name that does not exist yet).
class NativeFileDialogs final : public FileDialogs {
    Q_OBJECT
public:
    NativeFileDialogs() = default;

    QCoro::Task<std::optional<QString>> saveFile(QString title, QString proposedName,
                                                 QStringList extensions) override;
    QCoro::Task<std::optional<QString>> openFile(QString title, QStringList extensions) override;
    QCoro::Task<std::optional<QString>> chooseDirectory(QString title, QString startFolder) override;
};

} // namespace tevra
