#include "core/files/attachment_file.h"
#include "core/files/file_dialog_service.h"
#include "core/links/link_policy.h"
#include "support/async.h"
#include "support/temp_files.h"

#include <QDir>
#include <QFile>
#include <QUrl>
#include <gtest/gtest.h>

namespace korvo {
namespace {
namespace attachment_file_test {

using namespace attachment_file;

struct ExtensionCase {
    const char *reference;
    const char *extension;
};

class AttachmentExtension : public ::testing::TestWithParam<ExtensionCase> { };

TEST_P(AttachmentExtension, OfReference)
{
    EXPECT_EQ(attachmentExtensionOf(QString::fromUtf8(GetParam().reference)),
        QString::fromLatin1(GetParam().extension));
}

INSTANTIATE_TEST_SUITE_P(Cases, AttachmentExtension,
    ::testing::Values(ExtensionCase { "https://cdn.x/files/invoice.PDF?sig=a.b", "pdf" },
        ExtensionCase { "/home/u/scans/receipt", "" }, ExtensionCase { "/home/u.v/scans/receipt", "" },
        ExtensionCase { "C:\\Users\\a\\bill.Docx", "docx" },
        ExtensionCase { "data:image/jpeg;base64,AAA", "jpg" },
        ExtensionCase { "data:image/gif;base64,AAA", "gif" }, ExtensionCase { "data:,hello", "" },
        ExtensionCase { "data:text;base64,AAA", "" }, ExtensionCase { "", "" },
        ExtensionCase { "data:APPLICATION/VND.MS-EXCEL,AAA", "xls" }));

TEST(AttachmentFile, KindsAndNames)
{
    EXPECT_EQ(attachmentKindOf(QStringLiteral("a.csv")), AttachmentKind::spreadsheet);
    EXPECT_EQ(attachmentKindOf(QStringLiteral("a.gif")), AttachmentKind::image);
    EXPECT_EQ(attachmentKindOf(QStringLiteral("a")), AttachmentKind::other);
    EXPECT_EQ(toString(AttachmentKind::pdf), QStringLiteral("AttachmentKind.pdf"));
    EXPECT_EQ(attachmentDisplayName(QStringLiteral("/x/y/report.docx")), QStringLiteral("DOCX"));
    EXPECT_EQ(attachmentDisplayName(QStringLiteral("/x/y/report")), QString());
    EXPECT_FALSE(hasAttachment(std::nullopt));
    EXPECT_FALSE(hasAttachment(QString()));
    EXPECT_FALSE(isAttachmentExtensionAllowed(QStringLiteral("gif")));
    EXPECT_TRUE(isAttachmentExtensionAllowed(QStringLiteral("PNG")));
}

class AttachmentFiles : public ::testing::Test {
protected:
    test::TempFolder root;
    ImageFolders folders { root.path(QStringLiteral("support")), {} };

    QString file(const QString &name, qint64 size = 10)
    {
        QDir().mkpath(root.path(QStringLiteral("picked")));
        QFile f(root.path(QStringLiteral("picked/") + name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        EXPECT_TRUE(f.resize(size));
        return f.fileName();
    }
};

TEST_F(AttachmentFiles, PickChecksTypeAndTheTwentyMebibyteEdge)
{
    using AttachmentPicker::check;
    EXPECT_EQ(check(file(QStringLiteral("at.pdf"), kMaxAttachmentBytes)).path,
        root.path(QStringLiteral("picked/at.pdf")));
    EXPECT_EQ(check(file(QStringLiteral("over.pdf"), kMaxAttachmentBytes + 1)).errorKey,
        QStringLiteral("attachment_too_large"));
    EXPECT_TRUE(check(file(QStringLiteral("PHOTO.PNG"))).path);
    EXPECT_EQ(
        check(file(QStringLiteral("movie.gif"))).errorKey, QStringLiteral("attachment_type_not_allowed"));
    EXPECT_EQ(check(file(QStringLiteral("pdf"))).errorKey, QStringLiteral("attachment_type_not_allowed"));
    EXPECT_EQ(
        check(file(QStringLiteral("trailing."))).errorKey, QStringLiteral("attachment_type_not_allowed"));

    struct Dialogs : FileDialogService {
        std::optional<QString> answer;
        QStringList asked;
        QCoro::Task<std::optional<QString>> saveFile(SaveRequest) override { co_return std::nullopt; }
        QCoro::Task<std::optional<QString>> pickFile(QStringList extensions) override
        {
            asked = extensions;
            co_return answer;
        }
    } dialogs;
    EXPECT_EQ(test::await(AttachmentPicker::pickFile(dialogs)), AttachmentPick {});
    EXPECT_EQ(dialogs.asked, allowedExtensions());
}

TEST_F(AttachmentFiles, StagingCopiesOnceAndOnlyWhatItMay)
{
    using AttachmentPipeline::keep;
    using AttachmentPipeline::prepare;
    using Origin = AttachmentPipeline::Origin;
    const QString picked = file(QStringLiteral("bill.pdf"));
    const std::optional<PreparedAttachment> staged = test::await(prepare(picked, folders, Origin::picked));
    ASSERT_TRUE(staged);
    EXPECT_EQ(staged->localPath, staged->uploadPath);
    EXPECT_TRUE(
        staged->localPath.startsWith(folders.applicationSupport + QStringLiteral("/attachments/attach_")));
    EXPECT_TRUE(staged->localPath.endsWith(QStringLiteral(".pdf")));
    EXPECT_TRUE(QFile::exists(staged->localPath));

    // Already staged: not copied again.
    EXPECT_EQ(test::await(prepare(staged->localPath, folders, Origin::stored)), staged);
    EXPECT_EQ(QDir(AttachmentPipeline::stagingFolder(folders)).entryList(QDir::Files).size(), 1);

    // A picked file of a type the program does not take, and a stored path outside its
    // folders, stay as they are and are not copied.
    const QString script = file(QStringLiteral("run.sh"));
    EXPECT_EQ(test::await(keep(script, folders, Origin::picked)), script);
    EXPECT_EQ(test::await(keep(picked, folders, Origin::stored)), picked);
    EXPECT_EQ(QDir(AttachmentPipeline::stagingFolder(folders)).entryList(QDir::Files).size(), 1);

    // Remote references pass; a missing file gives nothing to prepare but is kept as it was.
    EXPECT_EQ(test::await(prepare(QStringLiteral("https://x/a.pdf"), folders, Origin::stored)),
        (PreparedAttachment { QStringLiteral("https://x/a.pdf"), QStringLiteral("https://x/a.pdf") }));
    const QString gone = root.path(QStringLiteral("gone.pdf"));
    EXPECT_FALSE(test::await(prepare(gone, folders, Origin::picked)));
    EXPECT_EQ(test::await(keep(gone, folders, Origin::picked)), gone);
    EXPECT_EQ(test::await(keep(QString(), folders, Origin::picked)), QString());
    EXPECT_EQ(test::await(keep(std::nullopt, folders, Origin::picked)), std::nullopt);
}

TEST_F(AttachmentFiles, StagedNameWithoutExtensionHasNoDot)
{
    // A file without extension is staged only from inside the program's folders and of an
    // allowed type, so it is never staged: its name never gets a dot.
    const QString bare = file(QStringLiteral("scan"));
    EXPECT_EQ(test::await(AttachmentPipeline::keep(bare, folders, AttachmentPipeline::Origin::picked)), bare);
}

struct Launcher : UrlLauncher {
    bool accepts = true;
    QList<QUrl> opened;
    bool open(const QUrl &url) override
    {
        opened.append(url);
        return accepts;
    }
};

TEST_F(AttachmentFiles, OpeningGivesAKeyOnFailure)
{
    using attachment_opener::openAttachment;
    Launcher launcher;
    EXPECT_EQ(test::await(openAttachment(std::nullopt, launcher, folders)), std::nullopt);
    EXPECT_EQ(
        test::await(openAttachment(QStringLiteral("https://x/a.pdf"), launcher, folders)), std::nullopt);
    EXPECT_EQ(test::await(openAttachment(root.path(QStringLiteral("none.pdf")), launcher, folders)),
        QStringLiteral("attachment_file_missing"));
    const auto staged = test::await(AttachmentPipeline::prepare(
        file(QStringLiteral("a.xlsx")), folders, AttachmentPipeline::Origin::picked));
    EXPECT_EQ(test::await(openAttachment(staged->localPath, launcher, folders)), std::nullopt);
    EXPECT_EQ(launcher.opened.back(), QUrl::fromLocalFile(staged->localPath));

    // Outside the program's folders, or a link the system must not get: refused unseen.
    const qsizetype before = launcher.opened.size();
    EXPECT_EQ(test::await(openAttachment(file(QStringLiteral("b.pdf")), launcher, folders)),
        QStringLiteral("attachment_open_failed"));
    EXPECT_EQ(test::await(openAttachment(QStringLiteral("data:text/html,<b>x</b>"), launcher, folders)),
        QStringLiteral("attachment_open_failed"));
    EXPECT_EQ(launcher.opened.size(), before);

    launcher.accepts = false;
    EXPECT_EQ(test::await(openAttachment(QStringLiteral("http://nobody/a.pdf"), launcher, folders)),
        QStringLiteral("attachment_open_failed"));
}

} // namespace attachment_file_test
} // namespace
} // namespace korvo
