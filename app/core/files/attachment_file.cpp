#include "core/files/attachment_file.h"

#include "core/files/file_dialog_service.h"
#include "core/links/link_policy.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <chrono>

namespace korvo {

namespace {
namespace attachment_file_cpp {

struct MimeRow {
    const char *extension;
    const char *mime;
};

constexpr MimeRow kMimeTypes[] = {
    { "jpg", "image/jpeg" },
    { "jpeg", "image/jpeg" },
    { "png", "image/png" },
    { "webp", "image/webp" },
    { "pdf", "application/pdf" },
    { "doc", "application/msword" },
    { "docx", "application/vnd.openxmlformats-officedocument.wordprocessingml.document" },
    { "xls", "application/vnd.ms-excel" },
    { "xlsx", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet" },
};

bool isRemote(const QString &reference)
{
    return reference.startsWith(QStringLiteral("http")) || reference.startsWith(QStringLiteral("data:"));
}

qint64 nowMicros()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::system_clock::now().time_since_epoch())
        .count();
}

} // namespace attachment_file_cpp
} // namespace

namespace attachment_file {

const QStringList &allowedExtensions()
{
    static const QStringList list { QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"),
        QStringLiteral("webp"), QStringLiteral("pdf"), QStringLiteral("doc"), QStringLiteral("docx"),
        QStringLiteral("xls"), QStringLiteral("xlsx") };
    return list;
}

bool hasAttachment(const std::optional<QString> &reference)
{
    return reference && !reference->isEmpty();
}

QString attachmentExtensionOf(const std::optional<QString> &reference)
{
    if (!hasAttachment(reference)) {
        return {};
    }
    const QString &ref = *reference;
    if (!ref.startsWith(QStringLiteral("data:"))) {
        const QString withoutQuery = ref.section(QLatin1Char('?'), 0, 0);
        const qsizetype slash = std::max(
            withoutQuery.lastIndexOf(QLatin1Char('/')), withoutQuery.lastIndexOf(QLatin1Char('\\')));
        const QString last = withoutQuery.mid(slash + 1);
        const qsizetype dot = last.lastIndexOf(QLatin1Char('.'));
        return dot < 0 ? QString() : last.mid(dot + 1).toLower();
    }
    qsizetype end = -1;
    for (qsizetype i = 5; i < ref.size(); ++i) {
        if (ref.at(i) == QLatin1Char(';') || ref.at(i) == QLatin1Char(',')) {
            end = i;
            break;
        }
    }
    if (end <= 5) {
        return {};
    }
    const QString mime = ref.mid(5, end - 5).toLower();
    for (const auto &row : attachment_file_cpp::kMimeTypes) {
        if (mime == QLatin1String(row.mime)) {
            return QString::fromLatin1(row.extension);
        }
    }
    const qsizetype slash = mime.indexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : mime.mid(slash + 1);
}

bool isAttachmentExtensionAllowed(const QString &extension)
{
    return allowedExtensions().contains(extension.toLower());
}

QString attachmentDisplayName(const QString &reference)
{
    return attachmentExtensionOf(reference).toUpper();
}

} // namespace attachment_file

AttachmentKind attachmentKindOf(const QString &reference)
{
    const QString e = attachment_file::attachmentExtensionOf(reference);
    if (e == u"jpg" || e == u"jpeg" || e == u"png" || e == u"webp" || e == u"gif") {
        return AttachmentKind::image;
    }
    if (e == u"pdf") {
        return AttachmentKind::pdf;
    }
    if (e == u"doc" || e == u"docx") {
        return AttachmentKind::document;
    }
    if (e == u"xls" || e == u"xlsx" || e == u"csv") {
        return AttachmentKind::spreadsheet;
    }
    return AttachmentKind::other;
}

QString toString(AttachmentKind kind)
{
    switch (kind) {
    case AttachmentKind::image:
        return QStringLiteral("AttachmentKind.image");
    case AttachmentKind::pdf:
        return QStringLiteral("AttachmentKind.pdf");
    case AttachmentKind::document:
        return QStringLiteral("AttachmentKind.document");
    case AttachmentKind::spreadsheet:
        return QStringLiteral("AttachmentKind.spreadsheet");
    case AttachmentKind::other:
        break;
    }
    return QStringLiteral("AttachmentKind.other");
}

namespace AttachmentPicker {

AttachmentPick check(const QString &path)
{
    // A name without a dot has no extension (a file named "pdf" is not a PDF).
    const QString extension = attachment_file::attachmentExtensionOf(QFileInfo(path).fileName());
    if (!attachment_file::isAttachmentExtensionAllowed(extension)) {
        return { std::nullopt, QStringLiteral("attachment_type_not_allowed") };
    }
    if (QFileInfo(path).size() > attachment_file::kMaxAttachmentBytes) {
        return { std::nullopt, QStringLiteral("attachment_too_large") };
    }
    return { path, std::nullopt };
}

QCoro::Task<AttachmentPick> pickFile(FileDialogService &dialogs)
{
    auto dialog = dialogs.pickFile(attachment_file::allowedExtensions());
    const std::optional<QString> chosen = co_await std::move(dialog);
    if (!chosen) {
        co_return AttachmentPick {};
    }
    co_return check(*chosen);
}

} // namespace AttachmentPicker

namespace AttachmentPipeline {

QString stagingFolder(const ImageFolders &folders)
{
    return folders.applicationSupport + QStringLiteral("/attachments");
}

QCoro::Task<std::optional<PreparedAttachment>> prepare(QString reference, ImageFolders folders, Origin origin)
{
    if (reference.isEmpty()) {
        co_return std::nullopt;
    }
    if (attachment_file_cpp::isRemote(reference)) {
        co_return PreparedAttachment { reference, reference };
    }
    const QFileInfo source(reference);
    if (!source.isFile()) {
        co_return std::nullopt;
    }
    const QString staging = stagingFolder(folders);
    if (ImagePipeline::isInside(reference, ImageFolders { staging, {} })) {
        co_return PreparedAttachment { reference, reference };
    }
    const QString extension = attachment_file::attachmentExtensionOf(reference);
    const bool allowedPlace = origin == Origin::picked || ImagePipeline::isInside(reference, folders);
    if (!allowedPlace || !attachment_file::isAttachmentExtensionAllowed(extension)
        || source.size() > attachment_file::kMaxAttachmentBytes) {
        // Not staged: the reference stays as it was, and is never read from here.
        qDebug().noquote() << QStringLiteral("AttachmentPipeline: refused to stage ") + reference;
        co_return PreparedAttachment { reference, reference };
    }
    try {
        if (!QDir().mkpath(staging)) {
            throw std::runtime_error("cannot create " + staging.toStdString());
        }
        const QString target = staging + QStringLiteral("/attach_")
            + QString::number(attachment_file_cpp::nowMicros())
            + (extension.isEmpty() ? QString() : QLatin1Char('.') + extension);
        if (!QFile::copy(reference, target)) {
            throw std::runtime_error("copy to " + target.toStdString() + " failed");
        }
        co_return PreparedAttachment { target, target };
    } catch (const std::exception &e) {
        qDebug().noquote() << QStringLiteral("AttachmentPipeline: staging failed for ") + reference
                + QStringLiteral(": ") + QString::fromUtf8(e.what());
        co_return PreparedAttachment { reference, reference };
    }
}

QCoro::Task<std::optional<QString>> keep(
    std::optional<QString> reference, ImageFolders folders, Origin origin)
{
    if (!attachment_file::hasAttachment(reference)) {
        co_return reference;
    }
    auto staging = AttachmentPipeline::prepare(*reference, std::move(folders), origin);
    const std::optional<PreparedAttachment> prepared = co_await std::move(staging);
    co_return prepared ? std::optional<QString>(prepared->uploadPath) : reference;
}

} // namespace AttachmentPipeline

namespace attachment_opener {

QCoro::Task<std::optional<QString>> openAttachment(
    std::optional<QString> reference, UrlLauncher &launcher, ImageFolders folders)
{
    if (!attachment_file::hasAttachment(reference)) {
        co_return std::nullopt;
    }
    const QString failed = QStringLiteral("attachment_open_failed");
    try {
        if (attachment_file_cpp::isRemote(*reference)) {
            co_return openExternalLink(launcher, QUrl(*reference)) ? std::nullopt
                                                                   : std::optional<QString>(failed);
        }
        if (!QFileInfo::exists(*reference)) {
            co_return QStringLiteral("attachment_file_missing");
        }
        // A path read from a record opens only inside the program's folders, and only of a
        // type the program accepts.
        if (!ImagePipeline::isInside(*reference, folders)
            || !attachment_file::isAttachmentExtensionAllowed(
                attachment_file::attachmentExtensionOf(reference))) {
            qDebug().noquote() << QStringLiteral("openAttachment: refused ") + *reference;
            co_return failed;
        }
        co_return launcher.open(QUrl::fromLocalFile(*reference)) ? std::nullopt
                                                                 : std::optional<QString>(failed);
    } catch (const std::exception &e) {
        qDebug().noquote() << QStringLiteral("openAttachment: could not open ") + *reference
                + QStringLiteral(" — ") + QString::fromUtf8(e.what());
        co_return failed;
    }
}

} // namespace attachment_opener

} // namespace korvo
