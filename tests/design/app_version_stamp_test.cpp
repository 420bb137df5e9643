#include "core/localisation/app_locales.h"
#include "core/localisation/translation_tables.h"
#include "core/theme/appearance.h"
#include "core/update/app_version.h"
#include "design/components/korvo_dialog.h"
#include "design/foundation/korvo_icon_view.h"
#include "design/foundation/korvo_style.h"
#include "design/widgets/app_version_stamp.h"
#include "design_test_support.h"
#include "features/product_import/presentation/widgets/reference_step_views.h"
#include "support/artifacts.h"
#include "support/async.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <qcoro/qcorosignal.h>

namespace korvo {
namespace {

class FixedPackageInfo : public QObject, public PackageInfoSource {
    Q_OBJECT
public:
    explicit FixedPackageInfo(AppVersionInfo info, bool held = false)
        : m_info(std::move(info))
        , m_held(held)
    {
    }
    QCoro::Task<AppVersionInfo> read() override
    {
        if (m_held) {
            co_await qCoro(this, &FixedPackageInfo::released);
        }
        AppVersionInfo copy = m_info;
        co_return copy;
    }
    void release() { Q_EMIT released(); }

Q_SIGNALS:
    void released();

private:
    AppVersionInfo m_info;
    bool m_held;
};

const AppVersionInfo kVersion { QStringLiteral("2.4.1"), QStringLiteral("57"), QStringLiteral("app.korvo") };

TEST(AppVersionStamp, TakesNoRoomUntilTheVersionIsKnown)
{
    test::TestRegistry guard;
    auto source = std::make_shared<FixedPackageInfo>(kVersion, true);
    AppVersion version(source);
    AppVersionStamp stamp(version, Qt::gray);
    stamp.show();
    EXPECT_EQ(stamp.size(), QSize(0, 0));
    EXPECT_EQ(stamp.text(), QString());
    source->release();
    ASSERT_TRUE(test::waitUntil([&] { return !stamp.text().isEmpty(); }));
    EXPECT_EQ(stamp.text(), QStringLiteral("v2.4.1 (57) · ") + AppVersionInfo::platformLabel());
    EXPECT_GT(stamp.sizeHint().width(), 40);

    // Once read, a new stamp shows it at once; an empty version shows nothing.
    AppVersionStamp again(version, Qt::gray);
    EXPECT_FALSE(again.text().isEmpty());
    AppVersion empty(std::make_shared<FixedPackageInfo>(AppVersionInfo {}));
    AppVersionStamp none(empty, Qt::gray);
    test::waitMs(20);
    EXPECT_EQ(none.text(), QString());
    EXPECT_EQ(none.sizeHint(), QSize(0, 0));
}

TEST(AppVersionStamp, AClickCopiesTheVersionAndSaysSo)
{
    test::TestRegistry guard;
    AppVersion version(std::make_shared<FixedPackageInfo>(kVersion));
    ASSERT_EQ(test::await(version.resolve()), kVersion);
    QWidget window;
    window.resize(400, 200);
    auto *layout = new QVBoxLayout(&window);
    auto *stamp = new AppVersionStamp(version, Qt::gray);
    layout->addWidget(stamp);
    window.show();
    auto *text = qobject_cast<AppVersionStampText *>(stamp->content());
    ASSERT_TRUE(text);
    EXPECT_EQ(text->toolTip(), QStringLiteral("app_version.tap_to_copy"));
    EXPECT_EQ(text->layoutDirection(), Qt::LeftToRight);
    QTest::mouseClick(text, Qt::LeftButton);
    const QString full = QStringLiteral("2.4.1 (57) · ") + AppVersionInfo::platformLabel();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), full);
    ASSERT_TRUE(KorvoSnackbar::current(&window));
    EXPECT_EQ(KorvoSnackbar::current(&window)->message(), QStringLiteral("app_version.copied: ") + full);
    // The keyboard reaches it too.
    QGuiApplication::clipboard()->clear();
    text->setFocus();
    QTest::keyClick(text, Qt::Key_Space);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), full);
}

using test::LookCase;

class VersionAndImportViewsLook : public ::testing::TestWithParam<LookCase> { };

// The version stamp under the product import's reference-step views, in each look.
TEST_P(VersionAndImportViewsLook, Screenshot)
{
    test::TestRegistry guard;
    korvo_ui::registerFonts();
    guard.appearance().dark = GetParam().dark;
    auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
    korvo_ui::applyPalette(*app);
    const bool rtl = GetParam().direction == Qt::RightToLeft;
    guard.locale().switchTo(AppLocale { rtl ? QStringLiteral("ar") : QStringLiteral("en"), {} });
    guard.registry().registerSingleton<Translator>(std::make_shared<TableTranslator>(guard.locale()));

    AppVersion version(std::make_shared<FixedPackageInfo>(kVersion));
    test::await(version.resolve());

    QWidget page;
    page.setLayoutDirection(GetParam().direction);
    page.setAutoFillBackground(true);
    QPalette palette = page.palette();
    palette.setColor(QPalette::Window, KorvoColors::bg());
    page.setPalette(palette);
    auto *column = new QVBoxLayout(&page);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(12);
    ProductImportState state;
    state.sheets = { ImportTable {
        { QStringLiteral("Name"), rtl ? QStringLiteral("سعر البيع") : QStringLiteral("Sale price") }, {} } };
    state.mapping = { ColumnTarget { ImportField::name }, ColumnTarget { ImportField::sellingPrice } };
    column->addWidget(makeSellingPriceNote(state));
    state.mapping = { ColumnTarget { ImportField::name }, ColumnTarget {} };
    column->addWidget(makeSellingPriceNote(state));
    column->addWidget(new ReferenceStatus(
        new KorvoIconView(KorvoIcon::check, 16, [] { return QColor(KorvoColors::success); }),
        rtl ? QStringLiteral("تم حفظ الفئات") : QStringLiteral("Categories saved"),
        QColor(KorvoColors::success)));
    auto *stamp = new AppVersionStamp(version, KorvoColors::ink3());
    column->addWidget(stamp, 0, Qt::AlignHCenter);
    page.resize(520, 260);
    page.show();
    test::waitMs(50);
    ASSERT_FALSE(stamp->text().isEmpty());
    // The version reads left to right inside a right-to-left page.
    EXPECT_EQ(stamp->content()->layoutDirection(), Qt::LeftToRight);

    // The resting look: no focus wash.
    stamp->content()->clearFocus();
    const QImage shot = page.grab().toImage();
    EXPECT_TRUE(test::saveArtifact(shot, QLatin1String(GetParam().file)));
    guard.appearance().dark = false;
    korvo_ui::applyPalette(*app);
}

INSTANTIATE_TEST_SUITE_P(Looks, VersionAndImportViewsLook,
    ::testing::Values(LookCase { false, Qt::LeftToRight, "version_stamp_light_ltr.png" },
        LookCase { true, Qt::LeftToRight, "version_stamp_dark_ltr.png" },
        LookCase { false, Qt::RightToLeft, "version_stamp_light_rtl.png" },
        LookCase { true, Qt::RightToLeft, "version_stamp_dark_rtl.png" }));

} // namespace
} // namespace korvo

#include "app_version_stamp_test.moc"
