#include "core/theme/appearance.h"
#include "design/components/korvo_button.h"
#include "design/foundation/korvo_style.h"
#include "design/widgets/attachment_row.h"
#include "design_test_support.h"
#include "support/artifacts.h"
#include "support/temp_files.h"

#include <QApplication>
#include <QDir>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace korvo {
namespace {

QString picture(const test::TempFolder &folder)
{
    QImage image(300, 200, QImage::Format_RGB32);
    image.fill(QColor(0xE0, 0x4E, 0x4E));
    const QString path = folder.path(QStringLiteral("receipt.png"));
    image.save(path);
    return path;
}

TEST(AttachmentRowTest, ButtonsOpenReplaceAndRemove)
{
    test::TestRegistry registry;
    test::TempFolder folder;
    QStringList opened;
    int picks = 0;
    std::optional<QString> nextPick;
    AttachmentRow row(folder.path(QStringLiteral("bill.pdf")),
        { .open = [&](const QString &reference) { opened.append(reference); },
            .pick = [&]() -> QCoro::Task<std::optional<QString>> {
                ++picks;
                const std::optional<QString> answer = nextPick; // co_return would move from it
                co_return answer;
            } });
    row.resize(420, 60);
    row.show();
    std::vector<std::optional<QString>> changes;
    QObject::connect(
        &row, &AttachmentRow::changed, [&](const std::optional<QString> &r) { changes.push_back(r); });
    EXPECT_EQ(row.nameText(), QStringLiteral("PDF"));

    QTest::mouseClick(row.openButton(), Qt::LeftButton);
    EXPECT_EQ(opened, QStringList { folder.path(QStringLiteral("bill.pdf")) });

    QTest::mouseClick(row.replaceButton(), Qt::LeftButton); // cancelled: nothing changes
    ASSERT_TRUE(test::waitUntil([&] { return picks == 1; }));
    test::waitMs(20);
    EXPECT_TRUE(changes.empty());

    nextPick = folder.path(QStringLiteral("new.xlsx"));
    row.replaceButton()->setFocus();
    QTest::keyClick(row.replaceButton(), Qt::Key_Space); // keys reach it too
    ASSERT_TRUE(test::waitUntil([&] { return changes.size() == 1; }));
    EXPECT_EQ(changes.at(0), nextPick);

    QTest::mouseClick(row.removeButton(), Qt::LeftButton);
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes.at(1), std::nullopt);

    row.setReference(folder.path(QStringLiteral("scan")));
    EXPECT_EQ(row.nameText(), QStringLiteral("expense_attachment")); // no extension: the generic label
}

TEST(AttachmentRowTest, ThumbShowsPicturesAndIconsOtherwise)
{
    test::TempFolder folder;
    AttachmentThumb image(picture(folder));
    EXPECT_TRUE(image.showsPicture());
    image.show();
    const QImage shot = image.grab().toImage();
    EXPECT_EQ(shot.pixelColor(22, 22).rgb(), QColor(0xE0, 0x4E, 0x4E).rgb());

    AttachmentThumb pdf(folder.path(QStringLiteral("a.pdf")));
    AttachmentThumb missingPicture(folder.path(QStringLiteral("gone.png")));
    EXPECT_FALSE(pdf.showsPicture());
    EXPECT_FALSE(missingPicture.showsPicture());
}

struct Look {
    bool dark;
    Qt::LayoutDirection direction;
    const char *file;
};

void PrintTo(const Look &look, std::ostream *out)
{
    *out << look.file;
}

class AttachmentRowLook : public ::testing::TestWithParam<Look> { };

TEST_P(AttachmentRowLook, Screenshot)
{
    test::TestRegistry registry;
    korvo_ui::registerFonts();
    registry.appearance().dark = GetParam().dark;
    auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
    korvo_ui::applyPalette(*app);
    test::TempFolder folder;

    QWidget page;
    page.setLayoutDirection(GetParam().direction);
    page.setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(&page);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(10);
    AttachmentRow::Actions none;
    auto *image = new AttachmentRow(picture(folder), none);
    auto *pdf = new AttachmentRow(QStringLiteral("https://files.example/invoice.PDF?x=1"), none);
    auto *sheet = new AttachmentRow(folder.path(QStringLiteral("stock.xlsx")), none);
    auto *bare = new AttachmentRow(folder.path(QStringLiteral("scan")), none);
    for (AttachmentRow *row : { image, pdf, sheet, bare }) {
        layout->addWidget(row);
    }
    page.resize(460, 300);
    page.show();
    test::waitMs(50);

    // The buttons stand at the end side, the preview at the start side.
    const QPoint thumb = image->mapTo(&page, QPoint(30, 30));
    const QPoint remove = image->removeButton()->mapTo(&page, QPoint(0, 0));
    if (GetParam().direction == Qt::RightToLeft) {
        EXPECT_GT(thumb.x(), remove.x());
    } else {
        EXPECT_LT(thumb.x(), remove.x());
    }
    const QImage shot = page.grab().toImage();
    EXPECT_TRUE(test::saveArtifact(shot, QLatin1String(GetParam().file)));
    registry.appearance().dark = false;
    korvo_ui::applyPalette(*app);
}

INSTANTIATE_TEST_SUITE_P(Looks, AttachmentRowLook,
    ::testing::Values(Look { false, Qt::LeftToRight, "attachment_row_light_ltr.png" },
        Look { true, Qt::LeftToRight, "attachment_row_dark_ltr.png" },
        Look { false, Qt::RightToLeft, "attachment_row_light_rtl.png" },
        Look { true, Qt::RightToLeft, "attachment_row_dark_rtl.png" }));

} // namespace
} // namespace korvo
