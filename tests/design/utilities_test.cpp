#include "core/errors/user_facing_exception.h"
#include "core/settings/preference_store.h"
#include "core/utils/user_notices.h"
#include "design/components/korvo_button.h"
#include "design/components/korvo_dialog.h"
#include "design/utils/app_utils.h"
#include "design/widgets/currency_text.h"
#include "design/widgets/korvo_bottom_sheet.h"
#include "design_test_support.h"
#include "support/test_registry.h"

#include <QTest>
#include <chrono>
#include <gtest/gtest.h>
#include <qcoro/qcorotimer.h>
#include <stdexcept>

namespace korvo {
namespace {

class UtilitiesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.resize(900, 700);
        window.show();
    }
    test::TestRegistry registry;
    MemoryPreferenceStore &store = registry.store();
    QWidget window;
};

QCoro::Task<std::optional<QString>> exportTo(std::optional<QString> path)
{
    co_await QCoro::sleepFor(std::chrono::milliseconds(10));
    co_return path;
}

QCoro::Task<std::optional<QString>> failingExport()
{
    co_await QCoro::sleepFor(std::chrono::milliseconds(10));
    throw std::runtime_error("disk full");
}

TEST_F(UtilitiesTest, ExportRunnerReportsEveryOutcome)
{
    auto snackbarSays = [&](const QString &text) {
        return test::waitUntil([&] {
            return KorvoSnackbar::current(&window) && KorvoSnackbar::current(&window)->message() == text;
        });
    };
    runExcelExport(&window, [] { return exportTo(std::nullopt); });
    EXPECT_NE(window.findChild<KorvoModal *>(), nullptr); // the progress dialog while it runs
    EXPECT_TRUE(snackbarSays(QStringLiteral("excel_save_cancelled")));

    runExcelExport(&window, [] { return exportTo(QStringLiteral("C:\\Users\\me\\Reports\\sales.xlsx")); });
    EXPECT_TRUE(snackbarSays(QStringLiteral("excel_saved_success: sales.xlsx")));

    runExcelExport(&window, [] { return failingExport(); });
    ASSERT_TRUE(snackbarSays(QStringLiteral("excel_export_error: disk full")));
    EXPECT_EQ(KorvoSnackbar::current(&window)->message(), QStringLiteral("excel_export_error: disk full"));
    EXPECT_EQ(KorvoSnackbar::current(&window)->background(), QColor::fromRgba(KorvoColors::danger));

    // A named failure reads as its sentence, not as its class name.
    runExcelExport(&window, []() -> QCoro::Task<std::optional<QString>> {
        co_await QCoro::sleepFor(std::chrono::milliseconds(10));
        throw UserFacingException(QStringLiteral("storage_full"));
    });
    EXPECT_TRUE(snackbarSays(QStringLiteral("excel_export_error: storage_full")));
}

TEST_F(UtilitiesTest, GlobalNoticesReachTheWindowOnceInstalled)
{
    AppUtils::installGlobalNotices();
    QApplication::setActiveWindow(&window);
    UserNotices::showGlobalUnconfirmedToast();
    auto toasts = window.findChildren<KorvoToast *>();
    ASSERT_EQ(toasts.size(), 1);
    EXPECT_EQ(toasts.first()->title(), QStringLiteral("sync_write_unconfirmed"));
    EXPECT_EQ(toasts.first()->color(), QColor::fromRgba(0xFFE19C2E));
    UserNotices::setSink(nullptr);
}

TEST_F(UtilitiesTest, CurrencyTextFollowsItsScopeUnlessToldNotTo)
{
    store.write(QStringLiteral("decimal_numbers"), 0);
    store.write(QStringLiteral("currency"), QStringLiteral("DZD"));
    QWidget scope;
    MoneyCurrencyScope::set(&scope, QStringLiteral("usd"));
    auto *scoped = new CurrencyText(12.5, true, std::nullopt, false, &scope);
    auto *base = new CurrencyText(12.5, true, std::nullopt, true, &scope);
    scope.show();
    EXPECT_EQ(scoped->text(), QStringLiteral("13 $"));
    EXPECT_EQ(base->text(), QStringLiteral("12.5 DZD"));
}

TEST_F(UtilitiesTest, BottomSheetDefaultsAndTheActionDecides)
{
    int primary = 0;
    KorvoBottomSheet::Options o;
    o.title = QStringLiteral("add_unit");
    o.primaryLabel = QStringLiteral("save");
    o.primaryAction = [&primary] { ++primary; };
    KorvoModal *modal = KorvoBottomSheet::show(&window, o);
    ASSERT_NE(modal, nullptr);
    auto *sheet = modal->findChild<KorvoBottomSheet *>();
    EXPECT_EQ(sheet->accent(), QColor::fromRgba(0xFF3D4FE0));
    sheet->primaryButton()->click();
    EXPECT_EQ(primary, 1);
    EXPECT_TRUE(modal->isVisible()); // the sheet stays: the action decides
    bool finished = false;
    QObject::connect(modal, &KorvoModal::finished, [&finished] { finished = true; });
    sheet->cancelButton()->click();
    EXPECT_TRUE(finished);
}

TEST(CustomTextFormFieldTest, OneLineByDefaultAndValidatorMessageBelow)
{
    CustomTextFormField::Options o;
    o.label = QStringLiteral("name");
    o.validator = [](const QString &text) { return text.isEmpty() ? QStringLiteral("required") : QString(); };
    CustomTextFormField field(o);
    field.show();
    EXPECT_FALSE(field.validate());
    EXPECT_EQ(field.errorText(), QStringLiteral("required"));
    field.setText(QStringLiteral("Sara"));
    EXPECT_TRUE(field.validate());
    EXPECT_TRUE(field.errorText().isEmpty());
    EXPECT_LT(field.editorHeight(), 60);
}

} // namespace
} // namespace korvo
