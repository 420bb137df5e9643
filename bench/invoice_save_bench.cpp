// A cash sale of 30 lines saved through the invoice service with all its effects (stock and its
// movements, cost layers drawn, the vault, the invoice row, its lines and payment lines, the
// outbox request) in one transaction, against bare INSERTs of the same rows (invoice, 30 lines,
// a payment line, an outbox row) in one transaction.

#include "bench_support.h"
#include "core/costing/costing_environment.h"
#include "core/permissions/permission_service.h"
#include "core/settings/preference_store.h"
#include "core/utils/uuid_generator.h"
#include "database/app_database.h"
#include "database/daos/catalog/products_dao.h"
#include "database/daos/stock/product_stocks_dao.h"
#include "di/service_registry.h"
#include "features/invoices/data/services/invoice_service.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

using korvo::bench::runSync;

constexpr int kLines = 30;
const QDateTime kNow(QDate(2026, 3, 10), QTime(11, 0));
const qint64 kNowSecs = kNow.toSecsSinceEpoch();

struct Fixture {
    QTemporaryDir dir;
    std::unique_ptr<korvo::db::AppDatabase> db
        = korvo::db::AppDatabase::forTesting(dir.filePath(QStringLiteral("pos_db.sqlite")));
    korvo::di::ScopedRegistry scope;
    std::shared_ptr<korvo::MemoryPreferenceStore> store = std::make_shared<korvo::MemoryPreferenceStore>();
    std::shared_ptr<korvo::PermissionService> permissions
        = std::make_shared<korvo::PermissionService>(*store);
    std::vector<korvo::db::Product> products;

    // 30 products with plenty of stock and one opening cost layer each, and a till.
    Fixture()
    {
        scope.registry().registerSingleton<korvo::PreferenceStore>(store);
        scope.registry().registerSingleton<korvo::PermissionService>(permissions);
        permissions->setPermissions({ QStringLiteral("invoices.add") });
        runSync(store->write(QStringLiteral("loggedInUserId"), qint64(1)));
        products = runSync(db->transaction([this](korvo::db::Connection &c) {
            c.execute(QStringLiteral("INSERT INTO warehouses (id, name) VALUES (1, 'Main')"));
            c.execute(QStringLiteral(
                "INSERT INTO cash_vaults (id, name, current_balance, currency) VALUES (7, 'Till', 0, '')"));
            std::vector<korvo::db::Product> rows;
            for (int i = 1; i <= kLines; ++i) {
                c.execute(QStringLiteral("INSERT INTO products (id, name, purchase_price) VALUES (?, ?, 2)"),
                    { qint64(i), QStringLiteral("Product %1").arg(i) });
                c.execute(
                    QStringLiteral(
                        "INSERT INTO cost_layers (id, product_id, unit_cost, quantity, remaining_quantity, "
                        "source_type, received_at) VALUES (?, ?, 2, 1000000, 1000000, 'opening', ?)"),
                    { QStringLiteral("opening-%1").arg(i), qint64(i), kNowSecs });
                db->productStocksDao().updateStock(i, 1, 1000000);
                rows.push_back(*db->productsDao().getById(i));
            }
            return rows;
        }));
    }

    korvo::InvoiceService service()
    {
        korvo::InvoiceService::Inputs in;
        in.database = db.get();
        in.registry = &scope.registry();
        in.store = store.get();
        // Rights granted, variances kept by the device: the offline-only till.
        in.costing = { [] { return true; }, [](const QString &) { return true; } };
        in.clock = [] { return kNow; };
        return korvo::InvoiceService(std::move(in));
    }

    korvo::SaveInvoiceRequest sale(int round) const
    {
        korvo::SaveInvoiceRequest r;
        r.invoiceDate = kNow;
        r.localInvoiceNumber = QStringLiteral("BNCH-%1").arg(round);
        double total = 0;
        for (const korvo::db::Product &product : products) {
            korvo::CartItemModel line;
            line.product = product;
            line.quantity = 1;
            line.unitPrice = 5;
            line.totalPrice = 5;
            line.warehouseId = 1;
            r.lines.push_back(line);
            total += 5;
        }
        r.totalAmount = r.netTotal = r.paidAmount = total;
        r.vaultId = 7;
        return r;
    }
};

Fixture &fixture()
{
    static Fixture f;
    return f;
}

void BM_ServiceSave(benchmark::State &state)
{
    Fixture &f = fixture();
    int round = 0;
    for (auto _ : state) {
        auto svc = std::make_shared<korvo::InvoiceService>(f.service());
        const QString id = runSync(svc->saveInvoiceAsConfirmed(f.sale(++round)));
        benchmark::DoNotOptimize(id.data());
    }
}

// The rows a save leaves, written as they stand: no reads, no costing, no balances.
void BM_BareInserts(benchmark::State &state)
{
    Fixture &f = fixture();
    int round = 0;
    for (auto _ : state) {
        const QString id = korvo::uuid_generator::generateUuidV4();
        const QString number = QStringLiteral("BARE-%1").arg(++round);
        runSync(f.db->transaction([&](korvo::db::Connection &c) {
            c.execute(
                QStringLiteral(
                    "INSERT INTO invoices (id, local_invoice_number, invoice_type, vault_id, invoice_date, "
                    "total_amount, net_total, payment_type, paid_amount, due_amount, status, created_at, "
                    "updated_at) VALUES (?, ?, 'sale', 7, ?, 150, 150, 'cash', 150, 0, 'confirmed', ?, ?)"),
                { id, number, kNowSecs, kNowSecs, kNowSecs });
            for (int i = 1; i <= kLines; ++i) {
                c.execute(QStringLiteral(
                              "INSERT INTO invoice_items (invoice_id, product_id, item_name, warehouse_id, "
                              "quantity, unit_price, actual_cost_price, total, profit, created_at, "
                              "updated_at) VALUES (?, ?, ?, 1, 1, 5, 2, 5, 3, ?, ?)"),
                    { id, qint64(i), QStringLiteral("Product %1").arg(i), kNowSecs, kNowSecs });
            }
            c.execute(
                QStringLiteral("INSERT INTO invoice_payments (id, invoice_id, vault_id, method, amount, "
                               "sort_order) VALUES (?, ?, 7, 'cash', 150, 0)"),
                { korvo::uuid_generator::generateUuidV4(), id });
            c.execute(QStringLiteral(
                          "INSERT INTO pending_syncs (entity_type, local_id, operation, payload, endpoint, "
                          "http_method, created_at, updated_at) VALUES ('invoice', ?, 'create', '{}', "
                          "'/invoices', 'POST', ?, ?)"),
                { id, kNowSecs, kNowSecs });
            return 0;
        }));
    }
}

BENCHMARK(BM_BareInserts)->Apply(korvo::bench::timed);
BENCHMARK(BM_ServiceSave)->Apply(korvo::bench::timed);

} // namespace

int main(int argc, char **argv)
{
    return korvo::bench::runComparison(argc, argv, "30-line sale save with its effects / bare INSERTs",
        "BM_ServiceSave", "BM_BareInserts", [] { fixture(); });
}
