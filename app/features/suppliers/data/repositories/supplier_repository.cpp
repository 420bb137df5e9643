#include "features/suppliers/data/repositories/supplier_repository.h"

#include "core/party/change_set_json.h"
#include "core/permissions/write_permissions.h"
#include "core/sync/local_create.h"
#include "database/all_daos.h"
#include "database/app_database.h"

#include <nlohmann/json.hpp>

namespace korvo {

namespace supplier_repository_cpp {

using json = nlohmann::ordered_json;

} // namespace supplier_repository_cpp

SupplierRepository::SupplierRepository(Inputs inputs)
    : m_in(std::move(inputs))
{
}

QCoro::Task<std::vector<db::Supplier>> SupplierRepository::getAllSuppliers()
{
    auto reading
        = m_in.database->run([d = m_in.database](db::Connection &) { return d->suppliersDao().getAll(); });
    co_return co_await std::move(reading);
}

QCoro::Task<std::optional<db::Supplier>> SupplierRepository::getSupplierById(qint64 id)
{
    auto reading = m_in.database->run(
        [d = m_in.database, id](db::Connection &) { return d->suppliersDao().getSupplierById(id); });
    co_return co_await std::move(reading);
}

QString SupplierRepository::createBody(const db::SuppliersCompanion &entry)
{
    using change_set_json::put;
    supplier_repository_cpp::json body = supplier_repository_cpp::json::object();
    put(body, "name", entry.name);
    put(body, "company_name", entry.companyName);
    put(body, "phone", entry.phone);
    put(body, "email", entry.email);
    put(body, "address", entry.address);
    put(body, "tax_number", entry.taxNumber);
    put(body, "balance", entry.balance);
    put(body, "notes", entry.notes);
    put(body, "is_active", entry.isActive);
    return QString::fromStdString(body.dump());
}

QCoro::Task<qint64> SupplierRepository::insertSupplier(db::SuppliersCompanion entry)
{
    if (m_in.writeGuard) {
        m_in.writeGuard();
    }
    if (!m_in.registry) {
        WritePermissions::require(WriteAction::supplierCreate);
    } else {
        WritePermissions::require(WriteAction::supplierCreate, std::nullopt, *m_in.registry);
    }
    db::AppDatabase *d = m_in.database;
    const sync::LocalCreate create { d, m_in.outbox.get(), m_in.startDrain, QStringLiteral("/suppliers"),
        QStringLiteral("supplier") };
    auto creating = create.run([d, entry] {
        return std::pair<qint64, QString>(d->suppliersDao().insert(entry), createBody(entry));
    });
    co_return co_await std::move(creating);
}

} // namespace korvo
