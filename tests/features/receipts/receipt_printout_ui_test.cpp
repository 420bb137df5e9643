#include "core/localisation/app_locales.h"
#include "features/receipts/presentation/helpers/receipt_printout.h"
#include "support/artifacts.h"
#include "support/test_registry.h"

#include <gtest/gtest.h>

namespace {
namespace receipt_printout_ui_test {

using namespace korvo;
using namespace korvo::receipts;

db::Receipt rpReceipt(qint64 id, double amount, std::optional<QString> currency = std::nullopt)
{
    db::Receipt receipt;
    receipt.id = id;
    receipt.amount = amount;
    receipt.currency = std::move(currency);
    receipt.type = QStringLiteral("in");
    receipt.sourceType = QStringLiteral("customer");
    receipt.sourceId = 20;
    receipt.paymentMethod = QStringLiteral("cash");
    receipt.receiptDate = QDateTime(QDate(2026, 3, 4), QTime(15, 5));
    return receipt;
}

ReceiptPrintout rpPrintout(bool rightToLeft)
{
    ReceiptPrintout printout;
    printout.companyName = QStringLiteral("Dar El Baraka");
    db::Receipt head = rpReceipt(1000000005, 150, QStringLiteral("DZD"));
    head.groupId = QStringLiteral("g-1");
    head.invoiceId = QStringLiteral("inv-1");
    head.note = QStringLiteral("May instalment");
    db::Receipt second = rpReceipt(1000000006, 50, QStringLiteral("DZD"));
    second.groupId = head.groupId;
    printout.group.receipts = { head, second };
    printout.receipt = head;
    printout.kindName = QStringLiteral("Receipt voucher");
    printout.paymentMethodName = QStringLiteral("Cash");
    printout.balanceText = QStringLiteral("250.00");
    printout.partyName = QStringLiteral("Salma");
    printout.rightToLeft = rightToLeft;
    printout.printedAt = QDateTime(QDate(2026, 3, 4), QTime(21, 30));
    printout.width = 284;
    return printout;
}

TEST(ReceiptPrintout, AmountKeepsTwoDecimalsAndItsCurrency)
{
    EXPECT_EQ(receiptPrintAmount(rpReceipt(1, 150, QStringLiteral("DZD"))), QStringLiteral("150.00 DZD"));
    EXPECT_EQ(receiptPrintAmount(rpReceipt(1, 150)), QStringLiteral("150.00"));
    db::Receipt none = rpReceipt(1, 0);
    none.amount.reset();
    EXPECT_EQ(receiptPrintAmount(none), QStringLiteral("0.00"));
    // English markers and Latin digits whatever the interface language.
    EXPECT_EQ(receiptPrintDate(QDateTime(QDate(2026, 3, 4), QTime(21, 30))),
        QStringLiteral("04/03/2026 - 09:30 PM"));
}

// The same printout laid out both ways: the Arabic one runs right to left and is kept for review.
TEST(ReceiptPrintout, DrawsBothDirectionsAtThePaperWidth)
{
    test::TestRegistry registry;
    for (const bool rightToLeft : { false, true }) {
        if (rightToLeft) {
            registry.locale().switchTo(AppLocale { QStringLiteral("ar"), {} });
        }
        const printing::PrintView view = buildReceiptPrintView(rpPrintout(rightToLeft));
        EXPECT_EQ(view.context.rightToLeft(), rightToLeft);
        const QImage image = printing::captureView(view, 2);
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.width(), 284 * 2);
        EXPECT_GT(image.height(), 300);
        EXPECT_TRUE(test::saveArtifact(image,
            rightToLeft ? QStringLiteral("receipt_printout_ar_rtl.png")
                        : QStringLiteral("receipt_printout_ltr.png")));
    }
}

// A receipt without a note and without a group prints fewer lines than one with both.
TEST(ReceiptPrintout, GroupTotalAndNoteAddTheirLines)
{
    test::TestRegistry registry;
    ReceiptPrintout full = rpPrintout(false);
    ReceiptPrintout plain = full;
    plain.receipt.note.reset();
    plain.group.receipts = { plain.receipt };
    const int fullHeight = printing::captureView(buildReceiptPrintView(full), 1).height();
    const int plainHeight = printing::captureView(buildReceiptPrintView(plain), 1).height();
    EXPECT_GT(fullHeight, plainHeight + 30);
}

} // namespace receipt_printout_ui_test
} // namespace
