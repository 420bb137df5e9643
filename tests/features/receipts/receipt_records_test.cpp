#include "features/receipts/data/models/receipt_models.h"
#include "features/receipts/data/services/receipt_allocation.h"
#include "features/receipts/data/services/receipt_payloads.h"
#include "features/receipts/receipt_fixture.h"

namespace {
namespace receipt_records_test {

using namespace korvo;
using korvo::test::await;
using Json = nlohmann::ordered_json;

db::Receipt row(qint64 id, std::optional<QString> group, double amount)
{
    db::Receipt r;
    r.id = id;
    r.groupId = std::move(group);
    r.amount = amount;
    return r;
}

TEST(ReceiptRecords, GroupsKeepFirstAppearanceAndNeverMergeUngroupedRows)
{
    const auto groups = ReceiptGroup::from({ row(1, QStringLiteral("g1"), 10), row(2, std::nullopt, 5),
        row(3, QStringLiteral("g2"), 7), row(4, QStringLiteral("g1"), 20), row(5, std::nullopt, 5) });
    ASSERT_EQ(groups.size(), 4U);
    EXPECT_EQ(groups[0].receipts.size(), 2U);
    EXPECT_DOUBLE_EQ(groups[0].totalAmount(), 30);
    EXPECT_TRUE(groups[0].isSplit());
    EXPECT_EQ(groups[1].head().id, 2);
    EXPECT_EQ(groups[2].head().id, 3);
    EXPECT_EQ(groups[3].head().id, 5);
}

TEST(ReceiptRecords, OnAccountIsWhatTheOpenInvoicesDoNotExplain)
{
    const auto due = [](double amount, std::optional<double> rate = std::nullopt) {
        db::Invoice i;
        i.dueAmount = amount;
        i.exchangeRate = rate;
        return i;
    };
    EXPECT_DOUBLE_EQ(PartyBalanceBreakdown::of({ due(60), due(39.996) }, 100).onAccount(), 0);
    EXPECT_NEAR(PartyBalanceBreakdown::of({ due(60), due(39.99) }, 100).onAccount(), 0.01, 1e-9);
    const PartyBalanceBreakdown foreign = PartyBalanceBreakdown::of({ due(10, 3.333) }, 50);
    EXPECT_DOUBLE_EQ(foreign.invoicesDue, 33.33);
    EXPECT_EQ(foreign.openInvoiceCount, 1);
}

TEST(ReceiptRecords, AmountsPutBackIntoAFieldDropTrailingZeros)
{
    const std::pair<double, const char *> cases[] = { { 150, "150" }, { 12.5, "12.5" }, { 12.34, "12.34" },
        { 2.675, "2.67" }, { 0, "" }, { 0.1, "0.1" } };
    for (const auto &[amount, text] : cases) {
        EXPECT_EQ(formatReceiptAmount(amount), QString::fromLatin1(text)) << amount;
    }
}

TEST(ReceiptRecords, StoredTextsReadBackLeniently)
{
    EXPECT_EQ(receiptTypeOf(QStringLiteral("sideways")), ReceiptType::receive);
    EXPECT_EQ(receiptTypeOf(QStringLiteral("out")), ReceiptType::pay);
    EXPECT_EQ(receiptSourceTypeOf(std::nullopt), ReceiptSourceType::customer);
    EXPECT_EQ(paymentMethodOf(QStringLiteral("card")), PaymentMethod::cash);
    EXPECT_EQ(toWire(ReceiptType::pay), QStringLiteral("out"));
}

TEST(ReceiptRecords, ABaseVaultBodyHasNoCurrencyKeysAndNullChequeKeys)
{
    db::ReceiptsCompanion cs;
    cs.vaultId = 7;
    cs.invoiceId = std::nullopt;
    cs.type = QStringLiteral("in");
    cs.amount = 50.0;
    cs.chequeImageUrl = QStringLiteral("https://cdn/x.jpg");
    cs.attachmentImageUrl = QStringLiteral("/data/attachments/a.jpg");
    const Json body = receipt_payloads::createBody(cs, 1);
    EXPECT_EQ(body.dump(),
        R"({"user_id":1,"vault_id":7,"invoice_id":null,"type":"in","amount":50.0,)"
        R"("cheque_number":null,"cheque_bank_name":null,"cheque_company_name":null,)"
        R"("cheque_write_date":null,"cheque_due_date":null,)"
        R"("_images":{"attachment_image":"/data/attachments/a.jpg"}})");

    db::Receipt stored;
    stored.id = 3;
    stored.vaultId = 7;
    const Json update = receipt_payloads::updateBody(stored, std::nullopt);
    EXPECT_FALSE(update.contains("currency"));
    EXPECT_FALSE(update.contains("_images"));
    EXPECT_EQ(update["remove_cheque_image"], true);
    EXPECT_EQ(update["remove_attachment_image"], true);
}

class ReceiptReads : public test::ReceiptFixture { };

TEST_F(ReceiptReads, OpenInvoicesAndInvoiceNumbers)
{
    invoice(QStringLiteral("late"), 100);
    invoice(QStringLiteral("paid"), 100, 100);
    invoice(QStringLiteral("buy"), 100, 0, false);
    sql(QStringLiteral(
        "UPDATE invoices SET invoice_date = 1600000000, invoice_number = 'INV-9' WHERE id = 'late'"));
    invoice(QStringLiteral("next"), 50);
    const auto open = await(repo().getInvoiceByCustomerId(Customer));
    ASSERT_EQ(open.size(), 2U);
    EXPECT_EQ(open[0].id, QStringLiteral("late"));
    EXPECT_EQ(open[1].id, QStringLiteral("next"));

    EXPECT_TRUE(await(repo().invoiceNumbersOf({ row(1, std::nullopt, 5) })).isEmpty());
    db::Receipt linked = row(2, std::nullopt, 5);
    linked.invoiceId = QStringLiteral("late");
    EXPECT_EQ(
        await(repo().invoiceNumbersOf({ linked })).value(QStringLiteral("late")), QStringLiteral("INV-9"));

    db::Receipt orphan = row(7, QStringLiteral("gone"), 5);
    const auto group = await(repo().receiptsOfGroup(orphan));
    ASSERT_EQ(group.size(), 1U);
    EXPECT_EQ(group[0].id, 7);
}

} // namespace receipt_records_test
} // namespace

namespace {
namespace receipt_allocation_test {

using namespace korvo;
using namespace korvo::receipt_allocation;

TEST(ReceiptAllocation, AutoDistributeFillsTheOldestInvoicesFirst)
{
    struct Case {
        double entered;
        std::vector<double> dues;
        std::vector<double> shares;
    };
    const Case cases[]
        = { { 250, { 100, 100, 100 }, { 100, 100, 50 } }, { 250, { 0, 100, 300 }, { 100, 150 } },
              { 100.009, { 100, 50 }, { 100 } }, { 100.02, { 100, 50 }, { 100, 0.02 } }, { 0, { 100 }, {} } };
    for (const Case &c : cases) {
        std::vector<OpenInvoice> invoices;
        for (std::size_t i = 0; i < c.dues.size(); ++i) {
            invoices.push_back({ QString::number(i), c.dues[i] });
        }
        const auto given = autoDistribute(invoices, c.entered);
        ASSERT_EQ(given.size(), c.shares.size()) << c.entered;
        for (std::size_t i = 0; i < given.size(); ++i) {
            EXPECT_NEAR(given[i].amount, c.shares[i], 1e-9) << c.entered << ' ' << i;
        }
    }
}

TEST(ReceiptAllocation, RefusalsAndWarningsCarryTheirFiguresWithTwoDecimals)
{
    EXPECT_EQ(overAllocation(100, 140),
        (Message { QStringLiteral("allocated_exceeds_amount"),
            { QStringLiteral("140.00"), QStringLiteral("100.00") } }));
    EXPECT_FALSE(overAllocation(100, 100.009));
    EXPECT_EQ(advanceWarning(350, 500),
        (Message { QStringLiteral("amount_exceeds_balance_body"),
            { QStringLiteral("350.00"), QStringLiteral("500.00"), QStringLiteral("150.00") } }));
    EXPECT_FALSE(advanceWarning(350, 350.009));
    EXPECT_DOUBLE_EQ(unallocated(100, 99.995), 0);
    EXPECT_DOUBLE_EQ(clampToDue(80, 50), 50);
    EXPECT_DOUBLE_EQ(clampToDue(-5, 50), 0);
}

} // namespace receipt_allocation_test
} // namespace
