#include "core/files/file_output_io.h"

#include "core/files/file_dialog_service.h"
#include "core/links/share_origin.h"
#include "core/utils/safe_file_name.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <stdexcept>

namespace korvo {

FileDialogService::~FileDialogService() = default;
ShareService::~ShareService() = default;

SaveDialogShare::SaveDialogShare(FileDialogService &dialogs)
    : m_dialogs(dialogs)
{
}

QCoro::Task<void> SaveDialogShare::shareFile(SharedFile file)
{
    QFile source(file.path);
    if (!source.open(QIODevice::ReadOnly)) {
        throw std::runtime_error("cannot read the file to share: " + file.path.toStdString());
    }
    const QFileInfo info(file.path);
    FileDialogService::SaveRequest request { .title = file.subject,
        .fileName = info.fileName(),
        .extensions = info.suffix().isEmpty() ? QStringList() : QStringList { info.suffix() },
        .bytes = source.readAll() };
    auto task = m_dialogs.saveFile(std::move(request));
    co_await std::move(task);
}

namespace file_output_io {

QString temporaryPathFor(const QString &fileName)
{
    return QDir(QDir::tempPath()).filePath(safe_file_name::fileName(fileName));
}

QCoro::Task<void> outputBytes(ShareService &share, QByteArray bytes, QString fileName, OutputOptions options)
{
    const QString path = temporaryPathFor(fileName);
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) {
        throw std::runtime_error("cannot write " + path.toStdString());
    }
    // No element to point at: the share opens at the screen's centre.
    ShareService::SharedFile shared { .path = path,
        .mimeType = options.mimeType,
        .subject = options.shareSubject,
        .text = options.shareText,
        .origin = share_origin::resolveShareOrigin(std::nullopt, share_origin::screenSize()) };
    auto task = share.shareFile(std::move(shared));
    co_await std::move(task);
}

} // namespace file_output_io

} // namespace korvo
