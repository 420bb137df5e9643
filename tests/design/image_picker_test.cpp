#include "core/errors/user_facing_exception.h"
#include "design/utils/image_picker.h"
#include "support/async.h"
#include "support/temp_files.h"
#include "support/test_registry.h"

#include <QImage>
#include <QImageReader>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace {

using namespace korvo;

// The chooser as the test sets it: a file, or a cancel.
class FakeSource : public ImageSourcePlatform {
public:
    std::optional<QString> next;
    std::optional<ImageSource> asked;
    QCoro::Task<std::optional<QString>> choose(ImageSource source) override
    {
        asked = source;
        co_return next;
    }
};

class ImagePickerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QStandardPaths::setTestModeEnabled(true);
        registry.registry().registerSingleton<ImageSourcePlatform>(source);
    }

    QString picture(int w, int h, QImage::Format format = QImage::Format_RGB32, const char *name = "in.png")
    {
        QImage image(w, h, format);
        image.fill(format == QImage::Format_ARGB32 ? QColor(10, 20, 30, 100) : QColor(10, 20, 30));
        const QString path = folder.path(QString::fromLatin1(name));
        EXPECT_TRUE(image.save(path, "PNG"));
        return path;
    }

    korvo::test::TempFolder folder;
    FakeSource source;
    korvo::test::TestRegistry registry;
};

TEST_F(ImagePickerTest, FitsWithin1024KeepingProportionsAndNeverEnlarges)
{
    struct Case {
        QSize in;
        QSize out;
    };
    for (const Case &c : { Case { { 2000, 1000 }, { 1024, 512 } }, Case { { 600, 3000 }, { 204, 1024 } },
             Case { { 300, 200 }, { 300, 200 } }, Case { { 1024, 1024 }, { 1024, 1024 } } }) {
        const QString stored = image_picker::fitAndStore(
            picture(c.in.width(), c.in.height()), folder.path(QStringLiteral("out")));
        QImageReader reader(stored);
        EXPECT_EQ(reader.format(), QByteArray("jpeg")) << stored.toStdString();
        EXPECT_EQ(reader.size(), c.out) << c.in.width() << "x" << c.in.height();
    }
}

TEST_F(ImagePickerTest, TransparentPicturesStayPng)
{
    const QString stored = image_picker::fitAndStore(
        picture(1500, 1500, QImage::Format_ARGB32), folder.path(QStringLiteral("out")));
    QImageReader reader(stored);
    EXPECT_EQ(reader.format(), QByteArray("png"));
    EXPECT_EQ(reader.size(), QSize(1024, 1024));
    EXPECT_TRUE(reader.read().hasAlphaChannel());
}

TEST_F(ImagePickerTest, CancelGivesNothingAndAFileThatIsNoPictureIsRefused)
{
    source.next = std::nullopt;
    EXPECT_EQ(korvo::test::await(AppUtils::pickImagePath()), std::nullopt);
    EXPECT_EQ(source.asked, ImageSource::gallery);

    QFile text(folder.path(QStringLiteral("notes.jpg")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a picture");
    text.close();
    source.next = text.fileName();
    EXPECT_THROW(korvo::test::await(AppUtils::pickImageFromCameraPath()), UserFacingException);
    EXPECT_EQ(source.asked, ImageSource::camera);
    source.next = folder.path(QStringLiteral("missing.png"));
    EXPECT_THROW(korvo::test::await(AppUtils::pickImagePath()), UserFacingException);
}

TEST_F(ImagePickerTest, ThePickedPathIsTheStoredCopy)
{
    source.next = picture(1600, 800);
    const std::optional<QString> path = korvo::test::await(AppUtils::pickImagePath());
    ASSERT_TRUE(path.has_value());
    EXPECT_NE(*path, *source.next);
    EXPECT_TRUE(path->startsWith(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)));
    EXPECT_EQ(QImageReader(*path).size(), QSize(1024, 512));
    QFile::remove(*path);
}

} // namespace
