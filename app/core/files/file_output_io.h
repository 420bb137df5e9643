#pragma once

#include <QByteArray>
#include <QRectF>
#include <QString>
#include <qcoro/qcorotask.h>

namespace korvo {

class FileDialogService;

// Hands a finished file to the user (the registry's `ShareService`). Desktops have no share
// sheet: theirs offers to save a copy.
class ShareService {
public:
    struct SharedFile {
        QString path {};
        QString mimeType {};
        QString subject {};
        QString text {};
        QRectF origin {};
    };
    virtual ~ShareService();
    virtual QCoro::Task<void> shareFile(SharedFile file) = 0;
};

// Shares by a save dialog suggesting the file's own name.
class SaveDialogShare : public ShareService {
public:
    explicit SaveDialogShare(FileDialogService &dialogs);
    QCoro::Task<void> shareFile(SharedFile file) override;

private:
    FileDialogService &m_dialogs;
};

namespace file_output_io {

struct OutputOptions {
    QString mimeType = QStringLiteral("application/pdf");
    QString shareSubject {};
    QString shareText {};
};

// Writes a generated document to the temporary folder under a name made safe for a file and
// shares it through `share`. File and share failures reach the caller.
QCoro::Task<void> outputBytes(
    ShareService &share, QByteArray bytes, QString fileName, OutputOptions options = {});

// Where outputBytes writes (exposed for tests).
QString temporaryPathFor(const QString &fileName);

} // namespace file_output_io

} // namespace korvo
