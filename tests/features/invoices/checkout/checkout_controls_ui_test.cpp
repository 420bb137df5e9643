#include "core/localisation/translator.h"
#include "features/invoices/presentation/widgets/checkout/discount_type_toggle.h"
#include "features/invoices/presentation/widgets/checkout/invoice_date_field.h"
#include "support/eventually.h"
#include "support/test_registry.h"

#include <QCalendarWidget>
#include <QDialog>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {
namespace checkout_controls_ui_test {

using namespace korvo;

const QDate kToday(2026, 3, 10);

TEST(InvoiceDateField, ShowsTheDayInLatinDigitsAndWarnsOffToday)
{
    test::TestRegistry registry;
    InvoiceDateField field(true, [] { return kToday; });
    field.setDate(QDateTime(kToday, QTime(10, 15)));
    EXPECT_EQ(field.shownText(), QStringLiteral("10/03/2026"));
    EXPECT_FALSE(field.isNotToday());
    EXPECT_TRUE(field.toolTip().isEmpty());

    field.setDate(QDateTime(kToday.addDays(-1), QTime(23, 59)));
    EXPECT_EQ(field.shownText(), QStringLiteral("09/03/2026"));
    EXPECT_TRUE(field.isNotToday());
    EXPECT_EQ(field.toolTip(), l10n::text(u"invoice_date_not_today"));
}

TEST(InvoiceDateField, PickerReachesAYearEitherSideWidenedToTheFormDate)
{
    struct Case {
        QDate form, first, last;
    };
    const Case cases[] = {
        { kToday, kToday.addDays(-365), kToday.addDays(365) },
        // An invoice older than a year keeps its own day reachable.
        { QDate(2024, 1, 5), QDate(2024, 1, 5), kToday.addDays(365) },
        { QDate(2028, 6, 1), kToday.addDays(-365), QDate(2028, 6, 1) },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(InvoiceDateField::firstPickable(c.form, kToday), c.first)
            << c.form.toString().toStdString();
        EXPECT_EQ(InvoiceDateField::lastPickable(c.form, kToday), c.last) << c.form.toString().toStdString();
    }
}

TEST(InvoiceDateField, OnlyAUserWhoMayChangeTheDateOpensThePicker)
{
    test::TestRegistry registry;
    InvoiceDateField locked(false, [] { return kToday; });
    QSignalSpy lockedPicks(&locked, &InvoiceDateField::datePicked);
    QTest::mouseClick(&locked, Qt::LeftButton);
    EXPECT_EQ(locked.findChild<QDialog *>(), nullptr);
    EXPECT_EQ(locked.openPicker(), nullptr);
    EXPECT_EQ(locked.focusPolicy(), Qt::NoFocus);

    InvoiceDateField field(true, [] { return kToday; });
    field.setDate(QDateTime(QDate(2026, 3, 3), QTime(10, 15)));
    QSignalSpy picks(&field, &InvoiceDateField::datePicked);
    QTest::mouseClick(&field, Qt::LeftButton);
    auto *dialog = field.findChild<QDialog *>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), l10n::text(u"invoice_date"));
    auto *calendar = dialog->findChild<QCalendarWidget *>();
    ASSERT_NE(calendar, nullptr);
    EXPECT_EQ(calendar->selectedDate(), QDate(2026, 3, 3));
    EXPECT_EQ(calendar->minimumDate(), kToday.addDays(-365));
    Q_EMIT calendar->activated(QDate(2026, 3, 5));
    ASSERT_EQ(picks.size(), 1);
    EXPECT_EQ(picks.front().front().toDate(), QDate(2026, 3, 5));
    // The field shows what the form holds, not what was picked.
    EXPECT_EQ(field.shownText(), QStringLiteral("03/03/2026"));
}

TEST(DiscountTypeToggle, ReportsOnlyTheOtherSegmentAndLeavesTheValueToItsOwner)
{
    test::TestRegistry registry;
    DiscountTypeToggle toggle(InvoiceDiscountType::Amount);
    QSignalSpy changes(&toggle, &DiscountTypeToggle::changed);
    QTest::mouseClick(toggle.segment(InvoiceDiscountType::Amount), Qt::LeftButton);
    EXPECT_EQ(changes.size(), 0);

    QTest::mouseClick(toggle.segment(InvoiceDiscountType::Percentage), Qt::LeftButton);
    ASSERT_EQ(changes.size(), 1);
    EXPECT_EQ(changes.front().front().value<InvoiceDiscountType>(), InvoiceDiscountType::Percentage);
    EXPECT_EQ(toggle.value(), InvoiceDiscountType::Amount);

    toggle.setValue(InvoiceDiscountType::Percentage);
    EXPECT_TRUE(toggle.segment(InvoiceDiscountType::Percentage)->isCurrent());
    QTest::mouseClick(toggle.segment(InvoiceDiscountType::Percentage), Qt::LeftButton);
    EXPECT_EQ(changes.size(), 1);
    EXPECT_EQ(toggle.segment(InvoiceDiscountType::Amount)->text(), l10n::text(u"amount"));
    EXPECT_EQ(toggle.segment(InvoiceDiscountType::Percentage)->text(), QStringLiteral("%"));
    EXPECT_EQ(
        toggle.segment(InvoiceDiscountType::Percentage)->toolTip(), l10n::text(u"discount_kind.percentage"));
}

TEST(DiscountTypeToggle, StartsFilledAndFadesToANewValue)
{
    test::TestRegistry registry;
    DiscountTypeToggle toggle(InvoiceDiscountType::Amount);
    toggle.show();
    DiscountTypeSegment *amount = toggle.segment(InvoiceDiscountType::Amount);
    DiscountTypeSegment *percentage = toggle.segment(InvoiceDiscountType::Percentage);
    EXPECT_EQ(amount->fill(), 1.0);
    EXPECT_EQ(percentage->fill(), 0.0);
    toggle.setValue(InvoiceDiscountType::Percentage);
    EXPECT_LT(percentage->fill(), 1.0);
    TRY_ASSERT_EQ(percentage->fill(), 1.0);
    TRY_ASSERT_EQ(amount->fill(), 0.0);
}

} // namespace checkout_controls_ui_test
} // namespace
