#pragma once

#include "core/images/image_pipeline.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <qcoro/qcorotask.h>

namespace korvo {

class FileDialogService;
class UrlLauncher;

// A file attached to a record is kept as a reference: an http(s) URL once uploaded, a "data:"
// URL, or the path of a local file that waits for upload.
namespace attachment_file {

inline constexpr qint64 kMaxAttachmentBytes = 20'971'520; // 20 MiB, that size included
const QStringList &allowedExtensions();

bool hasAttachment(const std::optional<QString> &reference);
// Lower case, without the dot; a query is ignored; a "data:" URL's MIME type gives it.
QString attachmentExtensionOf(const std::optional<QString> &reference);
bool isAttachmentExtensionAllowed(const QString &extension);
QString attachmentDisplayName(const QString &reference);

} // namespace attachment_file

enum class AttachmentKind { image, pdf, document, spreadsheet, other };
AttachmentKind attachmentKindOf(const QString &reference);
QString toString(AttachmentKind kind);

// What the file dialog gave: a path, a refusal's translation key, or neither (cancelled).
struct AttachmentPick {
    std::optional<QString> path {};
    std::optional<QString> errorKey {};
    bool operator==(const AttachmentPick &) const = default;
};

namespace AttachmentPicker {
// Checks a chosen file: "attachment_type_not_allowed", "attachment_too_large", or its path.
AttachmentPick check(const QString &path);
QCoro::Task<AttachmentPick> pickFile(FileDialogService &dialogs);
} // namespace AttachmentPicker

struct PreparedAttachment {
    QString localPath;
    QString uploadPath;
    bool operator==(const PreparedAttachment &) const = default;
};

// Copies a picked file into the program's "attachments" folder so that its path stays valid
// until the upload. Only a file the user just picked, or one already inside the program's
// folders, is staged, and only of an allowed type.
namespace AttachmentPipeline {
using Origin = ImagePipeline::Origin;
QString stagingFolder(const ImageFolders &folders);
QCoro::Task<std::optional<PreparedAttachment>> prepare(
    QString reference, ImageFolders folders, Origin origin);
// The reference to store: the staged path when staging took place, else the reference.
QCoro::Task<std::optional<QString>> keep(
    std::optional<QString> reference, ImageFolders folders, Origin origin);
} // namespace AttachmentPipeline

namespace attachment_opener {
// Hands the attachment to the system's viewer: none on success (or no attachment), else
// "attachment_file_missing" or "attachment_open_failed".
QCoro::Task<std::optional<QString>> openAttachment(
    std::optional<QString> reference, UrlLauncher &launcher, ImageFolders folders);
} // namespace attachment_opener

} // namespace korvo
