// A payment spread over 20 open invoices saved through the receipt repository with all its
// effects (20 receipt rows with their balance-after, the party's and the vault's balances, 20
// invoice payments, 20 outbox requests) in one transaction, against bare INSERTs of the same
// rows (20 receipts, 20 outbox rows) in one transaction.

#include "bench_support.h"
#include "core/permissions/permission_service.h"
#include "core/settings/preference_store.h"
#include "database/app_database.h"
#include "di/service_registry.h"
#include "features/receipts/data/repositories/receipt_repository.h"

#include <QTemporaryDir>
#include <QUuid>
#include <benchmark/benchmark.h>

namespace {

using korvo::bench::runSync;

constexpr int kInvoices = 20;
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
    std::unique_ptr<korvo::ReceiptRepository> repository;

    // A till, a customer and 20 open credit sales large enough never to be settled here.
    Fixture()
    {
        scope.registry().registerSingleton<korvo::PreferenceStore>(store);
        scope.registry().registerSingleton<korvo::PermissionService>(permissions);
        permissions->setPermissions(
            { QStringLiteral("receipts.add"), QStringLiteral("receipts.receive_payment") });
        runSync(store->write(QStringLiteral("loggedInUserId"), qint64(1)));
        runSync(db->transaction([](korvo::db::Connection &c) {
            c.execute(QStringLiteral(
                "INSERT INTO cash_vaults (id, name, current_balance, currency) VALUES (7, 'Till', 0, '')"));
            c.execute(
                QStringLiteral("INSERT INTO customers (id, name, balance) VALUES (20, 'Salma', 1000000000)"));
            for (int i = 0; i < kInvoices; ++i) {
                c.execute(QStringLiteral(
                              "INSERT INTO invoices (id, invoice_type, status, payment_type, customer_id, "
                              "paid_amount, due_amount, net_total, current_balance, invoice_date) "
                              "VALUES (?, 'sale', 'confirmed', 'deferred', 20, 0, 1e9, 1e9, 1e9, ?)"),
                    { QStringLiteral("inv-%1").arg(i), kNowSecs + i });
            }
            return 0;
        }));
        korvo::ReceiptRepository::Inputs in;
        in.database = db.get();
        in.registry = &scope.registry();
        in.signedInUser = [] { return std::optional<qint64>(1); };
        in.clock = [] { return kNow; };
        repository = std::make_unique<korvo::ReceiptRepository>(std::move(in));
    }

    korvo::ReceiptSaveRequest payment() const
    {
        korvo::ReceiptSaveRequest r;
        for (int i = 0; i < kInvoices; ++i) {
            r.allocations.push_back({ QStringLiteral("inv-%1").arg(i), 1.25 });
        }
        r.partyId = 20;
        r.vaultId = 7;
        r.receiptDate = kNow;
        return r;
    }
};

Fixture &fixture()
{
    static Fixture f;
    return f;
}

void BM_RepositorySave(benchmark::State &state)
{
    Fixture &f = fixture();
    for (auto _ : state) {
        const std::vector<qint64> ids = runSync(f.repository->saveDistributedReceipt(f.payment()));
        benchmark::DoNotOptimize(ids.data());
    }
}

// The rows a save leaves, written as they stand: no reads, no balances, no invoice payments.
void BM_BareInserts(benchmark::State &state)
{
    Fixture &f = fixture();
    for (auto _ : state) {
        const QString group = QUuid::createUuid().toString(QUuid::WithoutBraces);
        runSync(f.db->transaction([&](korvo::db::Connection &c) {
            for (int i = 0; i < kInvoices; ++i) {
                c.execute(
                    QStringLiteral("INSERT INTO receipts (user_id, vault_id, invoice_id, group_id, type, "
                                   "source_type, source_id, amount, balance, payment_method, receipt_date, "
                                   "created_at, updated_at) VALUES (1, 7, ?, ?, 'in', 'customer', 20, 1.25, "
                                   "0, 'cash', ?, ?, ?)"),
                    { QStringLiteral("inv-%1").arg(i), group, kNowSecs, kNowSecs, kNowSecs });
                const qint64 id = std::get<qint64>(c.scalar(QStringLiteral("SELECT last_insert_rowid()")));
                c.execute(
                    QStringLiteral(
                        "INSERT INTO pending_syncs (entity_type, local_id, operation, payload, endpoint, "
                        "http_method, created_at, updated_at) VALUES ('receipt', ?, 'create', '{}', "
                        "'/receipts', 'POST', ?, ?)"),
                    { QString::number(id), kNowSecs, kNowSecs });
            }
            return 0;
        }));
    }
}

BENCHMARK(BM_BareInserts)->Apply(korvo::bench::timed);
BENCHMARK(BM_RepositorySave)->Apply(korvo::bench::timed);

} // namespace

int main(int argc, char **argv)
{
    return korvo::bench::runComparison(argc, argv, "receipt over 20 invoices with its effects / bare INSERTs",
        "BM_RepositorySave", "BM_BareInserts", [] { fixture(); });
}
