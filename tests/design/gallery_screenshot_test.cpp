#include "core/theme/appearance.h"
#include "design/foundation/korvo_style.h"
#include "design/gallery/korvo_gallery_page.h"
#include "design_test_support.h"
#include "support/artifacts.h"

#include <QApplication>
#include <QDir>
#include <gtest/gtest.h>

namespace korvo {
namespace {

using GalleryCase = test::LookCase;

class GalleryScreenshotTest : public ::testing::TestWithParam<GalleryCase> { };

// Renders the whole gallery and writes it where the test run keeps its artefacts for review.
TEST_P(GalleryScreenshotTest, RendersEveryComponent)
{
    test::TestRegistry guard;
    korvo_ui::registerFonts();
    guard.appearance().dark = GetParam().dark;
    auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
    korvo_ui::applyPalette(*app);

    KorvoGalleryPage page;
    page.setLayoutDirection(GetParam().direction);
    page.resize(1400, 900);
    page.show();
    test::waitMs(450); // let the bars and transitions finish
    // Tall enough that nothing scrolls, so one grab shows the whole page.
    page.resize(1400, page.content()->sizeHint().height() + 4);
    test::waitMs(20);
    const QImage shot = page.grab(QRect(QPoint(0, 0), page.content()->size())).toImage();
    EXPECT_GT(shot.height(), 1500);
    // The page background is the active palette's.
    EXPECT_EQ(shot.pixelColor(2, 2).rgb(), KorvoColors::bg().rgb());

    EXPECT_TRUE(test::saveArtifact(shot, QLatin1String(GetParam().file)));
    guard.appearance().dark = false;
    korvo_ui::applyPalette(*app);
}

INSTANTIATE_TEST_SUITE_P(Looks, GalleryScreenshotTest,
    ::testing::Values(GalleryCase { false, Qt::LeftToRight, "gallery_light_ltr.png" },
        GalleryCase { true, Qt::LeftToRight, "gallery_dark_ltr.png" },
        GalleryCase { false, Qt::RightToLeft, "gallery_light_rtl.png" },
        GalleryCase { true, Qt::RightToLeft, "gallery_dark_rtl.png" }));

} // namespace
} // namespace korvo
