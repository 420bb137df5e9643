// The checkout made ready to use (customers, suppliers and vaults read, the next local number
// peeked, the split options read) over 50,000 customers and 5,000 suppliers, against the bare
// SELECTs of the same rows.

#include "bench_support.h"
#include "core/permissions/permission_service.h"
#include "core/permissions/user_access_scope.h"
#include "core/settings/preference_store.h"
#include "database/app_database.h"
#include "di/service_registry.h"
#include "features/cash_vaults/data/repositories/cash_vaults_repository.h"
#include "features/customers/data/repositories/customer_repository.h"
#include "features/customers/data/repositories/customer_type_repository.h"
#include "features/invoices/data/repositories/invoice_repository.h"
#include "features/invoices/data/services/local_invoice_number_service.h"
#include "features/invoices/presentation/cubit/invoice_creation_cubit.h"
#include "features/printing/data/invoice_settings_service.h"
#include "features/suppliers/data/repositories/supplier_repository.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

using korvo::bench::runSync;

constexpr int kCustomers = 50000;
constexpr int kSuppliers = 5000;

QCoro::Task<int> done(QCoro::Task<void> task)
{
    co_await std::move(task);
    co_return 0;
}

struct Fixture {
    QTemporaryDir dir;
    std::unique_ptr<korvo::db::AppDatabase> db
        = korvo::db::AppDatabase::forTesting(dir.filePath(QStringLiteral("pos_db.sqlite")));
    korvo::di::ScopedRegistry scope;
    std::shared_ptr<korvo::MemoryPreferenceStore> store = std::make_shared<korvo::MemoryPreferenceStore>();
    korvo::PermissionService permissions { *store };
    korvo::UserAccessScope access { *db, *store, permissions };
    korvo::printing::InvoiceSettingsService settings { *store };
    korvo::CustomerRepository customers { customerInputs() };
    korvo::SupplierRepository suppliers { supplierInputs() };
    korvo::CustomerTypeRepository types { *db };
    korvo::CashVaultsRepository vaults { *db, access };
    korvo::InvoiceRepository invoices { korvo::InvoiceRepository::Inputs { db.get(), {} } };
    korvo::LocalInvoiceNumberService numbers { *store, *db };

    Fixture()
    {
        runSync(store->setString(QStringLiteral("invoice_device_id"), QStringLiteral("BNCH")));
        runSync(db->transaction([](korvo::db::Connection &c) {
            c.execute(QStringLiteral("INSERT INTO cash_vaults (id, name, currency) VALUES (1, 'Till', ''), "
                                     "(2, 'Safe', ''), (3, 'Bank', '')"));
            for (int i = 1; i <= kCustomers; ++i) {
                c.execute(QStringLiteral("INSERT INTO customers (id, name, phone, balance, is_active) "
                                         "VALUES (?, ?, ?, ?, ?)"),
                    { qint64(i), QStringLiteral("Customer %1").arg(i),
                        QStringLiteral("05%1").arg(i, 8, 10, QChar(u'0')), double(i % 300),
                        qint64(i % 50 != 0) });
            }
            for (int i = 1; i <= kSuppliers; ++i) {
                c.execute(QStringLiteral("INSERT INTO suppliers (id, name, balance) VALUES (?, ?, 0)"),
                    { qint64(i), QStringLiteral("Supplier %1").arg(i) });
            }
            return 0;
        }));
        runSync(done(access.refresh()));
    }

    korvo::CustomerRepository::Inputs customerInputs()
    {
        korvo::CustomerRepository::Inputs in;
        in.database = db.get();
        return in;
    }
    korvo::SupplierRepository::Inputs supplierInputs()
    {
        korvo::SupplierRepository::Inputs in;
        in.database = db.get();
        return in;
    }
    korvo::InvoiceCreationInputs formInputs()
    {
        korvo::InvoiceCreationInputs in
            = korvo::InvoiceCreationInputs::of(customers, types, suppliers, vaults, invoices, numbers);
        in.settings = &settings;
        in.scope = &access;
        return in;
    }
};

Fixture &fixture()
{
    static Fixture f;
    return f;
}

QCoro::Task<int> loaded(korvo::InvoiceCreationCubit &form)
{
    auto loading = form.loadAllData(QString(), korvo::InvoiceTypeModel::Sale, false);
    co_await std::move(loading);
    co_return form.state().isLoaded() ? int(form.state().loaded->customers.size()) : -1;
}

void BM_CheckoutReady(benchmark::State &state)
{
    Fixture &f = fixture();
    for (auto _ : state) {
        korvo::InvoiceCreationCubit form(f.formInputs());
        const int offered = runSync(loaded(form));
        if (offered <= 0) {
            state.SkipWithError("the checkout did not load");
            break;
        }
        benchmark::DoNotOptimize(offered);
    }
}

// The rows the checkout offers, read as they stand in one block.
void BM_BareSelects(benchmark::State &state)
{
    Fixture &f = fixture();
    for (auto _ : state) {
        const size_t rows = runSync(f.db->run([](korvo::db::Connection &c) {
            return c.select(QStringLiteral("SELECT * FROM customers")).size()
                + c.select(QStringLiteral("SELECT * FROM suppliers")).size()
                + c.select(QStringLiteral("SELECT * FROM cash_vaults")).size();
        }));
        benchmark::DoNotOptimize(rows);
    }
}

BENCHMARK(BM_BareSelects)->Apply(korvo::bench::timed);
BENCHMARK(BM_CheckoutReady)->Apply(korvo::bench::timed);

} // namespace

int main(int argc, char **argv)
{
    return korvo::bench::runComparison(argc, argv,
        "checkout ready over 50,000 customers and 5,000 suppliers / bare SELECTs", "BM_CheckoutReady",
        "BM_BareSelects", [] { fixture(); });
}
