#include "core/errors/uncaught_error_reporter.h"
#include "core/files/file_dialog_service.h"
#include "core/files/file_output_io.h"
#include "support/async.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

using namespace korvo;

class RecordingDialogs : public FileDialogService {
public:
    std::vector<SaveRequest> saves;
    QCoro::Task<std::optional<QString>> saveFile(SaveRequest request) override
    {
        saves.push_back(request);
        co_return std::nullopt;
    }
    QCoro::Task<std::optional<QString>> pickFile(QStringList) override { co_return std::nullopt; }
};

TEST(OutputBytes, WritesUnderASafeNameThenOffersToSaveIt)
{
    RecordingDialogs dialogs;
    SaveDialogShare share(dialogs);
    const QByteArray pdf("%PDF-1.4 body");
    test::await(file_output_io::outputBytes(share, pdf, QStringLiteral("../stock/branch 1.pdf"),
        { .mimeType = QStringLiteral("application/pdf"),
            .shareSubject = QStringLiteral("Stock"),
            .shareText = {} }));

    const QString written = file_output_io::temporaryPathFor(QStringLiteral("../stock/branch 1.pdf"));
    EXPECT_TRUE(written.endsWith(QStringLiteral("/stock_branch_1.pdf")));
    QFile file(written);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), pdf);
    file.remove();

    ASSERT_EQ(dialogs.saves.size(), 1u);
    EXPECT_EQ(dialogs.saves[0].fileName, QStringLiteral("stock_branch_1.pdf"));
    EXPECT_EQ(dialogs.saves[0].title, QStringLiteral("Stock"));
    EXPECT_EQ(dialogs.saves[0].extensions, QStringList { QStringLiteral("pdf") });
    EXPECT_EQ(dialogs.saves[0].bytes, pdf);
}

TEST(UncaughtErrorReporter, CameraScannerErrorsOnceAndNotFatal)
{
    struct Report {
        QString error;
        bool fatal;
    };
    std::vector<Report> reports;
    UncaughtErrorReporter reporter([&](const QString &error, const QString &, bool fatal) {
        reports.push_back({ error, fatal });
    });
    const auto camera = [] {
        return std::make_exception_ptr(
            PlatformChannelException(UncaughtErrorReporter::kCameraBarcodeErrorCode, "frame unreadable"));
    };
    reporter.report(camera());
    reporter.report(camera());
    reporter.report(std::make_exception_ptr(std::runtime_error("boom")));
    reporter.report(std::make_exception_ptr(PlatformChannelException(QStringLiteral("other"), "printer")));

    ASSERT_EQ(reports.size(), 3u);
    EXPECT_EQ(reports[0].error, QStringLiteral("frame unreadable"));
    EXPECT_FALSE(reports[0].fatal);
    EXPECT_TRUE(reports[1].fatal);
    EXPECT_TRUE(reports[2].fatal);
}

} // namespace
