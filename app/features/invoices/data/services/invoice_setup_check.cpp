#include "features/invoices/data/services/invoice_setup_check.h"

#include "core/permissions/user_access_scope.h"
#include "database/app_database.h"
#include "database/daos/catalog/categories_dao.h"
#include "database/daos/catalog/products_dao.h"
#include "database/daos/money/cash_vaults_dao.h"
#include "database/daos/stock/warehouses_dao.h"

namespace korvo {

InvoiceSetupCheck::InvoiceSetupCheck(db::AppDatabase &database, const UserAccessScope &scope)
    : m_database(database)
    , m_scope(scope)
{
}

QCoro::Task<InvoiceSetupStatus> InvoiceSetupCheck::run()
{
    struct Found {
        std::vector<db::Category> categories;
        std::vector<db::Warehouse> warehouses;
        std::vector<db::CashVault> vaults;
        bool hasActiveProduct = false;
    };
    auto read = m_database.run([this](db::Connection &) {
        Found found;
        found.categories = m_database.categoriesDao().getAll();
        found.warehouses = m_database.warehousesDao().getAll();
        found.vaults = m_database.cashVaultsDao().getAll();
        found.hasActiveProduct = !m_database.productsDao().getAllWithStockPaginated(1, 0).empty();
        return found;
    });
    const Found found = co_await read;

    InvoiceSetupStatus status;
    const bool hasOwnWarehouse = !m_scope.warehouses(found.warehouses).empty();
    const bool hasOwnVault = !m_scope.vaults(found.vaults).empty();
    status.vanWithoutWarehouse = m_scope.vanWithoutWarehouse(found.warehouses);

    if (found.categories.empty()) {
        status.missing.insert(MasterDataKind::category);
    }
    if (found.warehouses.empty() && !status.vanWithoutWarehouse) {
        status.missing.insert(MasterDataKind::warehouse);
    }
    if (found.vaults.empty()) {
        status.missing.insert(MasterDataKind::cashVault);
    }
    if (!found.hasActiveProduct) {
        status.missing.insert(MasterDataKind::product);
    }
    if ((!found.warehouses.empty() && !hasOwnWarehouse) || status.vanWithoutWarehouse) {
        status.outOfReach.insert(MasterDataKind::warehouse);
    }
    if (!found.vaults.empty() && !hasOwnVault) {
        status.outOfReach.insert(MasterDataKind::cashVault);
    }
    co_return status;
}

} // namespace korvo
