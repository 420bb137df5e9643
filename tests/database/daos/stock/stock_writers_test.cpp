#include "database/costing/costing_environments.h"
#include "database/daos/stock/stock_fixture.h"
#include "database/invoice_wipe_request.h"
#include "database/repairs/ghost_warehouse_repair.h"
#include "features/invoices/data/services/invoice_effects.h"

#include <functional>

namespace {

using namespace korvo::db;
using korvo::test::await;

constexpr qint64 Plain = 1; // kept in thousandths
constexpr qint64 Twelfths = 2; // also sold by the twelfth
constexpr qint64 Home = 3;
constexpr qint64 Other = 4;

// Every path that changes stock on hand stores the same quantity for the same change.
class StockWritersTest : public korvo::test::StockFixture {
protected:
    void SetUp() override
    {
        // No warehouse 1: the ghost repair has work to do.
        sql(QStringLiteral("INSERT INTO warehouses (id, name) VALUES (3, 'Home'), (4, 'Other')"));
        addProduct(Plain);
        addProduct(Twelfths, 0.0, { 1.0 / 12 });
        sql(QStringLiteral("UPDATE products SET warehouse_id = 3"));
    }
    void clear()
    {
        for (const char *table : { "product_stocks", "stock_movements", "stock_transfers",
                 "stock_transfer_items", "invoices", "invoice_items" }) {
            sql(QStringLiteral("DELETE FROM ") + QLatin1StringView(table));
        }
    }
    double stock(qint64 product, qint64 warehouse)
    {
        return inDb(
            [&](AppDatabase &d) { return d.productStocksDao().getAvailableQuantity(product, warehouse); });
    }
    void ghostStock(qint64 product, double quantity)
    {
        sql(QStringLiteral("INSERT INTO product_stocks (product_id, warehouse_id, variation_id, quantity) "
                           "VALUES (?, 1, 0, ?)"),
            { product, quantity });
    }
};

TEST_F(StockWritersTest, EveryWriterSnapsToTheProductsGrid)
{
    struct Writer {
        const char *name;
        qint64 warehouse; // where the change lands
        std::function<void(qint64 product, double change)> write;
    };
    const Writer writers[] = {
        { "sale line", Home,
            [&](qint64 product, double change) {
                inDb([&](AppDatabase &d) { return d.productStocksDao().addStock(product, Home, change); });
            } },
        { "set", Home,
            [&](qint64 product, double change) {
                inDb([&](AppDatabase &d) { return d.productStocksDao().updateStock(product, Home, change); });
            } },
        { "transfer cancelled", Other,
            [&](qint64 product, double change) {
                inDb([&](AppDatabase &d) {
                    StockTransfersCompanion t;
                    t.fromWarehouseId = Other;
                    t.toWarehouseId = Home;
                    t.status = QStringLiteral("approved");
                    const qint64 id = d.stockTransfersDao().createTransfer(t);
                    StockTransferItemsCompanion line;
                    line.transferId = id;
                    line.productId = product;
                    line.quantity = change;
                    d.stockTransferItems().insert(d.connection(), line);
                    return d.stockTransfersDao().cancelLocally(id);
                });
            } },
        { "ghost warehouse repair, new row", Home,
            [&](qint64 product, double change) {
                ghostStock(product, change);
                inDb([](AppDatabase &d) { return repairGhostWarehouse(d.connection()).stocks; });
            } },
        { "ghost warehouse repair, onto a row", Home,
            [&](qint64 product, double change) {
                sql(QStringLiteral("INSERT INTO product_stocks (product_id, warehouse_id, variation_id, "
                                   "quantity) VALUES (?, 3, 0, 0.0)"),
                    { product });
                ghostStock(product, change);
                inDb([](AppDatabase &d) { return repairGhostWarehouse(d.connection()).stocks; });
            } },
        { "invoice delete-all", Home,
            [&](qint64 product, double change) {
                sql(QStringLiteral("INSERT INTO invoices (id, invoice_type, status) VALUES ('s', 'sale', "
                                   "'confirmed')"));
                sql(QStringLiteral(
                        "INSERT INTO invoice_items (invoice_id, product_id, quantity) VALUES ('s', ?, ?)"),
                    { product, change });
                AppDatabase &d = *database;
                await(deleteAllInvoices(d,
                    [&d](Connection &c, const Invoice &invoice) {
                        korvo::InventoryService(d, korvo::test::offlineDevice())
                            .revertInventory(korvo::InvoiceTypeModel::Sale,
                                d.invoiceItems().select(
                                    c, QStringLiteral("WHERE invoice_id = ?"), { invoice.id }),
                                invoice.id);
                    },
                    {}));
            } },
    };
    struct Case {
        qint64 product;
        double change;
        double stored;
    };
    const Case cases[] = {
        { Plain, 1.0625, 1.063 },
        { Plain, 2.0000000004, 2.0 },
        { Twelfths, 5.0 / 12, 1250.0 / 3000 },
    };
    for (const Writer &w : writers) {
        for (const Case &c : cases) {
            SCOPED_TRACE(QStringLiteral("%1: %2")
                             .arg(QLatin1StringView(w.name))
                             .arg(c.change, 0, 'g', 17)
                             .toStdString());
            clear();
            w.write(c.product, c.change);
            EXPECT_EQ(stock(c.product, w.warehouse), c.stored);
        }
    }
}

} // namespace
