#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <qcoro/qcorotask.h>

namespace korvo {

// The operating system's file dialogs (the registry's `FileDialogService`; the interface
// supplies the real one).
class FileDialogService {
public:
    struct SaveRequest {
        QString title {};
        QString fileName {};
        QStringList extensions {}; // without dots; empty allows any
        QByteArray bytes {};
    };
    virtual ~FileDialogService();
    // Asks where to save and writes the bytes there: the path, or none when cancelled. A write
    // failure throws.
    virtual QCoro::Task<std::optional<QString>> saveFile(SaveRequest request) = 0;
    // One chosen file, or none when cancelled.
    virtual QCoro::Task<std::optional<QString>> pickFile(QStringList extensions) = 0;
};

} // namespace korvo
