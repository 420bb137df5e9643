#include "features/receipts/receipt_fixture.h"

#include <QSet>

namespace {
namespace receipt_save_test {

using namespace korvo;
using korvo::test::await;
using Json = nlohmann::ordered_json;

class ReceiptSave : public test::ReceiptFixture { };

struct BalanceCase {
    const char *name;
    bool customer;
    bool in;
    double before;
    std::vector<double> amounts;
    std::vector<double> balancesAfter;
    double partyAfter;
};

class ReceiptBalances : public ReceiptSave, public ::testing::WithParamInterface<BalanceCase> { };

TEST_P(ReceiptBalances, EachRowCarriesTheRunningBalanceAndThePartyEndsThere)
{
    const BalanceCase &c = GetParam();
    std::vector<ReceiptAllocation> allocations;
    for (std::size_t i = 0; i < c.amounts.size(); ++i) {
        const QString id = QStringLiteral("i%1").arg(i);
        invoice(id, 500, 0, c.customer);
        allocations.push_back({ id, c.amounts[i] });
    }
    ReceiptSaveRequest request = payment(0, allocations);
    request.type = c.in ? ReceiptType::receive : ReceiptType::pay;
    request.sourceType = c.customer ? ReceiptSourceType::customer : ReceiptSourceType::supplier;
    request.partyId = c.customer ? Customer : Supplier;
    c.customer ? setCustomerBalance(c.before) : setSupplierBalance(c.before);

    const std::vector<qint64> ids = save(request);
    ASSERT_EQ(ids.size(), c.balancesAfter.size());
    for (std::size_t i = 0; i < ids.size(); ++i) {
        EXPECT_DOUBLE_EQ(*receipt(ids[i]).balance, c.balancesAfter[i]) << i;
    }
    EXPECT_DOUBLE_EQ(c.customer ? customerBalance() : supplierBalance(), c.partyAfter);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReceiptBalances,
    ::testing::Values(
        BalanceCase { "customer_pays_over_two", true, true, 300, { 60, 40 }, { 240, 200 }, 200 },
        BalanceCase { "supplier_paid", false, false, 300, { 100 }, { 200 }, 200 },
        BalanceCase { "supplier_refund", false, true, 300, { 100 }, { 400 }, 400 },
        BalanceCase { "customer_refunded", true, false, 300, { 100 }, { 400 }, 400 }),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(ReceiptSave, AForeignVaultStoresTheAmountAndMovesThePartyByTheAppliedAmount)
{
    multiCurrency = { true, QStringLiteral("DZD") };
    sql(QStringLiteral("INSERT INTO currencies (code, name, rate) VALUES ('EUR', 'Euro', 140)"));
    sql(QStringLiteral(
        "INSERT INTO cash_vaults (id, name, current_balance, currency) VALUES (9, 'Euros', 0, 'EUR')"));
    ReceiptSaveRequest request = payment(10.005);
    request.vaultId = 9;
    request.exchangeRate = 0.5;
    const qint64 id = save(request).front();

    const db::Receipt row = receipt(id);
    EXPECT_DOUBLE_EQ(*row.amount, 10.005);
    EXPECT_EQ(row.currency, QStringLiteral("EUR"));
    EXPECT_DOUBLE_EQ(*row.exchangeRate, 0.5);
    EXPECT_DOUBLE_EQ(*row.appliedAmount, 5.0);
    EXPECT_DOUBLE_EQ(customerBalance(), 10 - 5.0);
    EXPECT_DOUBLE_EQ(vault(9), 10.005);

    const Json body = requests().front().second;
    EXPECT_EQ(body["currency"], "EUR");
    EXPECT_EQ(body["exchange_rate"], 0.5);
    EXPECT_EQ(body["applied_amount"], 5.0);
}

TEST_F(ReceiptSave, AForeignVaultWithoutARateWritesNothing)
{
    multiCurrency = { true, QStringLiteral("DZD") };
    sql(QStringLiteral(
        "INSERT INTO cash_vaults (id, name, current_balance, currency) VALUES (9, 'Euros', 0, 'EUR')"));
    ReceiptSaveRequest request = payment(50);
    request.vaultId = 9;
    EXPECT_THROW(save(request), std::logic_error);
    EXPECT_EQ(count(QStringLiteral("receipts")), 0);
    EXPECT_EQ(count(QStringLiteral("pending_syncs")), 0);
}

struct InvoiceCase {
    const char *name;
    double amount;
    bool largestLineCard;
    const char *after;
};

class InvoicePayments : public ReceiptSave, public ::testing::WithParamInterface<InvoiceCase> { };

TEST_P(InvoicePayments, PaidDueAndPaymentTypeFollow)
{
    const InvoiceCase &c = GetParam();
    invoice(QStringLiteral("s1"), 100, 30);
    if (c.largestLineCard) {
        sql(QStringLiteral("INSERT INTO invoice_payments (id, invoice_id, vault_id, method, amount) VALUES "
                           "('p1', 's1', 8, 'card', 20), ('p2', 's1', 7, 'cash', 10)"));
    }
    if (c.amount > 0) {
        save(payment(0, { { QStringLiteral("s1"), c.amount } }));
    } else {
        inDb([&c](db::AppDatabase &d) {
            ReceiptRepository::applyInvoicePaymentLocally(d, QStringLiteral("s1"), c.amount);
        });
    }
    EXPECT_EQ(invoiceText(QStringLiteral("s1")), QString::fromUtf8(c.after));
}

INSTANTIATE_TEST_SUITE_P(Cases, InvoicePayments,
    ::testing::Values(InvoiceCase { "settled_without_lines_is_cash", 70, false, "cash 100.0 0.0" },
        InvoiceCase { "settled_takes_the_largest_line", 70, true, "card 100.0 0.0" },
        InvoiceCase { "part_stays_deferred", 50, false, "deferred 80.0 20.0" },
        InvoiceCase { "taken_back", -30, false, "deferred 0.0 100.0" }),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(ReceiptSave, TakingAPaymentBackRaisesTheInvoiceBalance)
{
    invoice(QStringLiteral("s1"), 100, 100);
    inDb([](db::AppDatabase &d) {
        ReceiptRepository::applyInvoicePaymentLocally(d, QStringLiteral("s1"), -70);
    });
    EXPECT_EQ(invoiceText(QStringLiteral("s1")), QStringLiteral("deferred 30.0 70.0"));
    EXPECT_DOUBLE_EQ(real(QStringLiteral("SELECT current_balance FROM invoices WHERE id = 's1'")), 70);
}

TEST_F(ReceiptSave, RowsAboveZeroThenTheRestOnAccountShareOneGroup)
{
    invoice(QStringLiteral("a"), 100);
    invoice(QStringLiteral("b"), 100);
    const auto ids = save(payment(20, { { QStringLiteral("a"), 0 }, { QStringLiteral("b"), 50 } }));
    ASSERT_EQ(ids.size(), 2U);
    const db::Receipt first = receipt(ids[0]);
    const db::Receipt rest = receipt(ids[1]);
    EXPECT_EQ(first.invoiceId, QStringLiteral("b"));
    EXPECT_DOUBLE_EQ(*first.amount, 50);
    EXPECT_FALSE(rest.invoiceId);
    EXPECT_DOUBLE_EQ(*rest.amount, 20);
    ASSERT_TRUE(first.groupId);
    EXPECT_EQ(first.groupId, rest.groupId);
    EXPECT_EQ(invoiceText(QStringLiteral("b")), QStringLiteral("deferred 50.0 50.0"));
    EXPECT_EQ(invoiceText(QStringLiteral("a")), QStringLiteral("deferred 0.0 100.0"));
    EXPECT_DOUBLE_EQ(vault(Till), 1070);

    const auto sentRows = requests();
    ASSERT_EQ(sentRows.size(), 2U);
    EXPECT_EQ(sentRows[0].second["group_id"], sentRows[1].second["group_id"]);
    EXPECT_EQ(sentRows[1].second["invoice_id"], nullptr);

    const auto single = save(payment(80));
    EXPECT_EQ(single.size(), 1U);
    EXPECT_FALSE(receipt(single.front()).groupId);
}

TEST_F(ReceiptSave, NothingToDistributeIsItsOwnRefusal)
{
    EXPECT_EQ(refusal([this] {
        save(payment(0.0, { { QStringLiteral("x"), 0 } }));
    }),
        QStringLiteral("no_amount_to_distribute"));
    EXPECT_EQ(count(QStringLiteral("pending_syncs")), 0);
}

TEST_F(ReceiptSave, AMissingInvoiceRefusesTheWholePaymentBeforeAnyWrite)
{
    invoice(QStringLiteral("a"), 100);
    EXPECT_EQ(refusal([this] {
        save(payment(10, { { QStringLiteral("a"), 40 }, { QStringLiteral("gone"), 30 } }));
    }),
        QStringLiteral("invoice_not_found"));
    EXPECT_EQ(count(QStringLiteral("receipts")), 0);
    EXPECT_EQ(count(QStringLiteral("pending_syncs")), 0);
    EXPECT_EQ(invoiceText(QStringLiteral("a")), QStringLiteral("deferred 0.0 100.0"));
    EXPECT_DOUBLE_EQ(vault(Till), 1000);
    EXPECT_DOUBLE_EQ(customerBalance(), 10);
}

TEST_F(ReceiptSave, AChequeOverThreeInvoicesOpensThreePapersAndMovesNoVault)
{
    for (const char *id : { "a", "b", "c" }) {
        invoice(QString::fromLatin1(id), 100);
    }
    ReceiptSaveRequest request = payment(
        0, { { QStringLiteral("a"), 100 }, { QStringLiteral("b"), 100 }, { QStringLiteral("c"), 50 } });
    request.paymentMethod = PaymentMethod::cheque;
    request.cheque.number = QStringLiteral("CH-7");
    request.cheque.bankName = QStringLiteral("Bank");
    const auto ids = save(request);

    ASSERT_EQ(ids.size(), 3U);
    const auto papers = cheques();
    ASSERT_EQ(papers.size(), 3U);
    QSet<QString> paperIds;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        const db::Cheque paper = chequeOf(ids[i]);
        paperIds.insert(paper.id);
        EXPECT_EQ(paper.status, QStringLiteral("in_hand"));
        EXPECT_EQ(paper.holderUserId, 1);
        EXPECT_EQ(paper.number, QStringLiteral("CH-7"));
        EXPECT_DOUBLE_EQ(paper.amount, *receipt(ids[i]).amount);
        EXPECT_EQ(requests()[i].second["cheque_id"], paper.id.toStdString());
    }
    EXPECT_EQ(paperIds.size(), 3);
    EXPECT_DOUBLE_EQ(vault(Till), 1000);
    EXPECT_DOUBLE_EQ(customerBalance(), 10 - 250);
}

struct PaperCase {
    const char *name;
    PaymentMethod method;
    ReceiptType type;
    bool vanVault;
    const char *paper; // "" for none
    double vaultAfter;
};

class Papers : public ReceiptSave, public ::testing::WithParamInterface<PaperCase> { };

TEST_P(Papers, OnlyAChequeOrATransferIntoAVansVaultIsFollowed)
{
    const PaperCase &c = GetParam();
    if (c.vanVault) {
        sql(QStringLiteral("INSERT INTO vans (id, name, cash_vault_id) VALUES ('v1', 'Van', 7)"));
    }
    ReceiptSaveRequest request = payment(100);
    request.paymentMethod = c.method;
    request.type = c.type;
    save(request);
    const auto papers = cheques();
    EXPECT_EQ(papers.empty() ? QString() : papers.front().kind, QString::fromLatin1(c.paper));
    EXPECT_DOUBLE_EQ(vault(Till), c.vaultAfter);
    if (!papers.empty()) {
        EXPECT_EQ(papers.front().status,
            c.type == ReceiptType::pay ? QStringLiteral("issued") : QStringLiteral("in_hand"));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, Papers,
    ::testing::Values(PaperCase { "bank_into_van_is_transfer", PaymentMethod::bank, ReceiptType::receive,
                          true, "transfer", 1000 },
        PaperCase { "bank_out_of_van_is_not", PaymentMethod::bank, ReceiptType::pay, true, "", 900 },
        PaperCase { "bank_elsewhere_moves_now", PaymentMethod::bank, ReceiptType::receive, false, "", 1100 },
        PaperCase {
            "cheque_paid_out_is_issued", PaymentMethod::cheque, ReceiptType::pay, false, "cheque", 1000 },
        PaperCase { "cash", PaymentMethod::cash, ReceiptType::receive, true, "", 1100 }),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(ReceiptSave, RightsAreCheckedAtTheWriteForTheReceiptsDirection)
{
    grant({ QStringLiteral("receipts.add"), QStringLiteral("receipts.make_payment") });
    EXPECT_EQ(refusal([this] { save(payment(50)); }), QStringLiteral("no_permission_message"));
    EXPECT_EQ(count(QStringLiteral("receipts")), 0);

    ReceiptSaveRequest out = payment(50);
    out.type = ReceiptType::pay;
    EXPECT_EQ(save(out).size(), 1U);
}

TEST_F(ReceiptSave, AVanishedPartyIsRefusedAndNothingIsWritten)
{
    ReceiptSaveRequest request = payment(50);
    request.partyId = 99;
    EXPECT_EQ(refusal([this, request] { save(request); }), QStringLiteral("customer_no_longer_exists"));
    EXPECT_EQ(count(QStringLiteral("receipts")), 0);
    EXPECT_DOUBLE_EQ(vault(Till), 1000);
}

} // namespace receipt_save_test
} // namespace
