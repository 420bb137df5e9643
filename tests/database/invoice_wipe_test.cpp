#include "core/costing/costing_engine.h"
#include "core/costing/invoice_wipe.h"
#include "database/costing/costing_environments.h"
#include "database/daos/stock/stock_fixture.h"

#include <QDateTime>

namespace {

using namespace korvo::db;
using korvo::test::await;

constexpr qint64 Boxed = 10; // kept in warehouse 3, box of 12
constexpr qint64 Loose = 11; // no home warehouse
constexpr qint64 Gone = 12; // sold, then its product row was removed
constexpr qint64 Till = 7;
constexpr qint64 Safe = 8;
const QString OldStamp = QStringLiteral("2020-01-01T00:00:00.000");

class InvoiceWipeTest : public korvo::test::StockFixture {
protected:
    void SetUp() override
    {
        addProduct(Boxed, 1.0);
        addProduct(Loose, 1.0);
        sql(QStringLiteral("UPDATE products SET warehouse_id = 3 WHERE id = ?"), { Boxed });
        sql(QStringLiteral(
                "INSERT INTO product_units (product_id, unit_id, conversion_factor) VALUES (?, 5, 12)"),
            { Boxed });
        for (const auto &[id, balance] : { std::pair { Till, 1000.0 }, std::pair { Safe, 500.0 } }) {
            sql(QStringLiteral(
                    "INSERT INTO cash_vaults (id, name, current_balance, updated_at) VALUES (?, ?, ?, ?)"),
                { id, QStringLiteral("Vault %1").arg(id), balance, OldStamp });
        }
        setStock(Boxed, 3, 6);
    }

    void setStock(qint64 product, qint64 warehouse, double quantity)
    {
        inDb([&](AppDatabase &d) { d.productStocksDao().updateStock(product, warehouse, quantity); });
    }
    double stock(qint64 product, qint64 warehouse)
    {
        return inDb(
            [&](AppDatabase &d) { return d.productStocksDao().getAvailableQuantity(product, warehouse); });
    }
    double balance(qint64 vault)
    {
        return std::get<double>(
            scalar(QStringLiteral("SELECT current_balance FROM cash_vaults WHERE id = ?"), { vault }));
    }
    bool vaultTouched(qint64 vault)
    {
        return scalar(QStringLiteral("SELECT updated_at FROM cash_vaults WHERE id = ?"), { vault })
            != SqlValue(OldStamp);
    }
    qint64 count(const QString &table, const QString &where = QStringLiteral("1"))
    {
        return std::get<qint64>(
            scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table + QStringLiteral(" WHERE ") + where));
    }

    struct Doc {
        QString id;
        SqlValue type {};
        QString status = QStringLiteral("confirmed");
        SqlValue vault {};
        SqlValue paymentType {};
        SqlValue paid {};
    };
    void addInvoice(const Doc &doc)
    {
        sql(QStringLiteral(
                "INSERT INTO invoices (id, invoice_type, status, vault_id, payment_type, paid_amount) "
                "VALUES (?, ?, ?, ?, ?, ?)"),
            { doc.id, doc.type, doc.status, doc.vault, doc.paymentType, doc.paid });
    }
    void addLine(const QString &invoice, qint64 product, double quantity, SqlValue unit = {})
    {
        sql(QStringLiteral(
                "INSERT INTO invoice_items (invoice_id, product_id, unit_id, quantity) VALUES (?, ?, ?, ?)"),
            { invoice, product, unit, quantity });
    }
    void addPayment(const QString &invoice, qint64 vault, double amount)
    {
        sql(QStringLiteral("INSERT INTO invoice_payments (id, invoice_id, vault_id, method, amount) "
                           "VALUES (lower(hex(randomblob(16))), ?, ?, 'cash', ?)"),
            { invoice, vault, amount });
    }
    void wipe() { await(korvo::costing::InvoiceWipe(*database, korvo::test::offlineDevice()).run()); }
};

TEST_F(InvoiceWipeTest, ConfirmedSaleOfBoxesComesBackToItsProductsWarehouse)
{
    const auto layer = inDb([](AppDatabase &d) {
        korvo::costing::CostingEngine::ReceiveOptions o;
        o.sourceId = QStringLiteral("p1");
        return korvo::costing::CostingEngine(d, korvo::test::offlineDevice())
            .receive(Boxed, QStringLiteral("purchase"), 30, 2.0, o);
    });
    inDb([](AppDatabase &d) {
        korvo::costing::CostingEngine::IssueOptions o;
        o.sourceId = QStringLiteral("s1");
        korvo::costing::CostingEngine(d, korvo::test::offlineDevice())
            .issue(korvo::costing::CostingMethod::fifo, Boxed, 24, o);
    });
    addInvoice({ .id = QStringLiteral("s1"),
        .type = QStringLiteral("sale"),
        .vault = Till,
        .paymentType = QStringLiteral("cash"),
        .paid = 50.0 });
    addLine(QStringLiteral("s1"), Boxed, 2, qint64(5));

    wipe();

    const auto movements = inDb([](AppDatabase &d) { return d.stockMovements().select(d.connection()); });
    ASSERT_EQ(movements.size(), 1U);
    const StockMovement &m = movements.front();
    EXPECT_EQ(m.productId, Boxed);
    EXPECT_EQ(m.warehouseId, 3);
    EXPECT_EQ(m.quantity, 24.0);
    EXPECT_EQ(m.direction, QStringLiteral("in"));
    EXPECT_EQ(m.movementType, QStringLiteral("sale_cancel"));
    EXPECT_EQ(m.note, QStringLiteral("Inventory reversal - Invoice #s1 deleted"));
    EXPECT_FALSE(m.userId.has_value()); // nobody signed in
    EXPECT_FALSE(m.referenceId.has_value());
    EXPECT_EQ(stock(Boxed, 3), 30.0);
    EXPECT_EQ(balance(Till), 950.0);
    EXPECT_EQ(count(QStringLiteral("cost_layer_consumptions")), 0);
    EXPECT_EQ(std::get<double>(scalar(
                  QStringLiteral("SELECT remaining_quantity FROM cost_layers WHERE id = ?"), { layer->id })),
        30.0);
    EXPECT_EQ(count(QStringLiteral("invoices")), 0);
    EXPECT_EQ(count(QStringLiteral("invoice_items")), 0);
}

TEST_F(InvoiceWipeTest, VaultsFollowPaymentLinesThenThePaidAmount)
{
    // A purchase paid from two vaults: each gets its line back; the header's paid amount is not used.
    addInvoice({ .id = QStringLiteral("p"),
        .type = QStringLiteral("purchase"),
        .vault = Till,
        .paymentType = QStringLiteral("cash"),
        .paid = 999.0 });
    addPayment(QStringLiteral("p"), Till, 30.0);
    addPayment(QStringLiteral("p"), Safe, 20.25);
    // A deferred sale without lines of payment: no vault moves.
    addInvoice({ .id = QStringLiteral("d"),
        .type = QStringLiteral("sale"),
        .vault = Safe,
        .paymentType = QStringLiteral("deferred"),
        .paid = 40.0 });
    // A payment into a vault that no longer exists is skipped.
    addInvoice({ .id = QStringLiteral("x"),
        .type = QStringLiteral("SaleReturn"),
        .vault = qint64(99),
        .paymentType = QStringLiteral("cash"),
        .paid = 5.0 });

    wipe();

    EXPECT_EQ(balance(Till), 1030.0);
    EXPECT_EQ(balance(Safe), 520.25);
    EXPECT_EQ(count(QStringLiteral("invoice_payments")), 0);
    EXPECT_EQ(count(QStringLiteral("cash_vaults")), 2);
}

TEST_F(InvoiceWipeTest, DraftsGoWithoutEffectsAndQuotationsMoveNoStock)
{
    addInvoice({ .id = QStringLiteral("draft"),
        .type = QStringLiteral("sale"),
        .status = QStringLiteral("draft"),
        .vault = Till,
        .paymentType = QStringLiteral("cash"),
        .paid = 70.0 });
    addLine(QStringLiteral("draft"), Boxed, 1);
    addPayment(QStringLiteral("draft"), Till, 70.0);
    addInvoice({ .id = QStringLiteral("q"),
        .type = QStringLiteral("offer"),
        .vault = Safe,
        .paymentType = QStringLiteral("cash"),
        .paid = 15.0 });
    addLine(QStringLiteral("q"), Boxed, 4);

    wipe();

    EXPECT_EQ(count(QStringLiteral("stock_movements")), 0);
    EXPECT_EQ(stock(Boxed, 3), 6.0);
    EXPECT_EQ(balance(Till), 1000.0);
    EXPECT_FALSE(vaultTouched(Till));
    // The quotation's vault is rewritten unchanged, with a new time.
    EXPECT_EQ(balance(Safe), 500.0);
    EXPECT_TRUE(vaultTouched(Safe));
    EXPECT_EQ(count(QStringLiteral("invoices")), 0);
    EXPECT_EQ(count(QStringLiteral("invoice_items")), 0);
    EXPECT_EQ(count(QStringLiteral("invoice_payments")), 0);
}

TEST_F(InvoiceWipeTest, ReturnsTakeStockOutAndLinesWithoutAProductRowGoToWarehouseOne)
{
    setStock(Loose, 1, 10);
    setStock(Gone, 1, 10);
    addInvoice({ .id = QStringLiteral("r"), .type = QStringLiteral("return_sale") });
    addLine(QStringLiteral("r"), Loose, 3);
    addLine(QStringLiteral("r"), Gone, 2);
    sql(QStringLiteral(
        "INSERT INTO invoice_items (invoice_id, quantity) VALUES ('r', 9)")); // no product: skipped
    addInvoice({ .id = QStringLiteral("rp"), .type = QStringLiteral("purchasereturn") });
    addLine(QStringLiteral("rp"), Boxed, 1.5, qint64(77)); // a unit the product does not have: factor 1

    wipe();

    EXPECT_EQ(stock(Loose, 1), 7.0);
    EXPECT_EQ(stock(Gone, 1), 8.0);
    EXPECT_EQ(stock(Boxed, 3), 7.5);
    EXPECT_EQ(
        count(QStringLiteral("stock_movements"),
            QStringLiteral("direction = 'out' AND movement_type = 'sale_return_cancel' AND quantity < 0")),
        2);
    EXPECT_EQ(count(QStringLiteral("stock_movements"),
                  QStringLiteral(
                      "direction = 'in' AND movement_type = 'purchase_return_cancel' AND quantity = 1.5")),
        1);
}

TEST_F(InvoiceWipeTest, AnUnknownTypeUndoesEverythingAlreadyReversed)
{
    addInvoice({ .id = QStringLiteral("a"),
        .type = QStringLiteral("sale"),
        .vault = Till,
        .paymentType = QStringLiteral("cash"),
        .paid = 50.0 });
    addLine(QStringLiteral("a"), Boxed, 1, qint64(5));
    addInvoice({ .id = QStringLiteral("b"), .type = QStringLiteral("barter") });

    try {
        wipe();
        FAIL() << "an unknown invoice type must fail the wipe";
    } catch (const std::invalid_argument &e) {
        EXPECT_STREQ(e.what(), "Invalid invoice type: barter");
    }
    EXPECT_EQ(stock(Boxed, 3), 6.0);
    EXPECT_EQ(balance(Till), 1000.0);
    EXPECT_EQ(count(QStringLiteral("stock_movements")), 0);
    EXPECT_EQ(count(QStringLiteral("invoices")), 2);
    EXPECT_EQ(count(QStringLiteral("invoice_items")), 1);
}

} // namespace
