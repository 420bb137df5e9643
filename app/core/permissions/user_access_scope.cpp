#include "core/permissions/user_access_scope.h"

#include "core/permissions/permission_service.h"
#include "core/settings/preference_store.h"
#include "database/app_database.h"
#include "database/daos/logistics/vans_dao.h"
#include "database/daos/money/user_cash_vaults_dao.h"
#include "database/daos/stock/user_warehouses_dao.h"

#include <QDebug>
#include <QVariant>

namespace korvo {

namespace {
namespace user_access_scope_cpp {

std::optional<QSet<qint64>> limitOrNone(const QSet<qint64> &ids)
{
    // A user with no assignment (or only van assignments) is not limited.
    return ids.isEmpty() ? std::nullopt : std::optional<QSet<qint64>>(ids);
}

UserAccessScope::Limits read(db::AppDatabase &database, qint64 userId, bool mayDriveVan)
{
    UserAccessScope::Limits limits;
    if (mayDriveVan) {
        const std::optional<db::Van> van = database.vansDao().activeVanOf(userId);
        if (van && van->warehouseId && van->cashVaultId) {
            limits.vanWarehouse = van->warehouseId;
            limits.vanDamagedWarehouse = van->damagedWarehouseId;
            limits.vanName = van->name;
            limits.vaults = QSet<qint64> { *van->cashVaultId };
            QSet<qint64> warehouses { *van->warehouseId };
            if (van->damagedWarehouseId) {
                warehouses.insert(*van->damagedWarehouseId);
            }
            limits.warehouses = warehouses;
            return limits;
        }
    }
    QSet<qint64> vanVaults;
    QSet<qint64> vanWarehouses;
    for (const db::Van &van : database.vansDao().allVans()) {
        if (van.cashVaultId) {
            vanVaults.insert(*van.cashVaultId);
        }
        if (van.warehouseId) {
            vanWarehouses.insert(*van.warehouseId);
        }
        if (van.damagedWarehouseId) {
            vanWarehouses.insert(*van.damagedWarehouseId);
        }
    }
    QSet<qint64> vaults;
    for (qint64 id : database.userCashVaultsDao().getUserCashVaultIds(userId)) {
        if (!vanVaults.contains(id)) {
            vaults.insert(id);
        }
    }
    QSet<qint64> warehouses;
    for (qint64 id : database.userWarehousesDao().getUserWarehouseIds(userId)) {
        if (!vanWarehouses.contains(id)) {
            warehouses.insert(id);
        }
    }
    limits.vaults = limitOrNone(vaults);
    limits.warehouses = limitOrNone(warehouses);
    return limits;
}

} // namespace user_access_scope_cpp
} // namespace

UserAccessScope::UserAccessScope(
    db::AppDatabase &database, PreferenceStore &store, PermissionService &permissions)
    : m_db(&database)
    , m_store(&store)
    , m_permissions(&permissions)
{
}

UserAccessScope &UserAccessScope::current(di::ServiceRegistry &registry)
{
    if (registry.isRegistered<UserAccessScope>()) {
        return registry.get<UserAccessScope>();
    }
    // Without its inputs the scope is never read, so it allows nothing.
    static UserAccessScope unread;
    return unread;
}

QCoro::Task<void> UserAccessScope::refresh()
{
    if (!m_db || !m_store || !m_permissions) {
        co_return;
    }
    const bool admin = m_store->getBool(QStringLiteral("isAdmin")).value_or(false);
    const std::optional<QVariant> user = m_store->read(QStringLiteral("loggedInUserId"));
    const bool hasUser = user && (user->typeId() == QMetaType::Int || user->typeId() == QMetaType::LongLong);
    if (admin || !hasUser) {
        QMutexLocker lock(&m_mutex);
        m_limits = Limits {};
        co_return;
    }
    const qint64 userId = user->toLongLong();
    // Only a user who visits customers works from a van.
    const bool mayDriveVan = m_permissions->has(QStringLiteral("routes.visit"));
    try {
        db::AppDatabase *database = m_db;
        auto read = database->run([database, userId, mayDriveVan](db::Connection &) {
            return user_access_scope_cpp::read(*database, userId, mayDriveVan);
        });
        Limits limits = co_await std::move(read);
        QMutexLocker lock(&m_mutex);
        m_limits = std::move(limits);
    } catch (const std::exception &e) {
        // Keeping the last scope read never lifts a limit; a first failure leaves nothing allowed.
        qDebug().noquote() << QStringLiteral("UserAccessScope: could not read assignments — ")
                + QString::fromUtf8(e.what());
    }
}

void UserAccessScope::clear()
{
    QMutexLocker lock(&m_mutex);
    if (m_db) {
        m_limits = Limits {};
    }
}

bool UserAccessScope::isLoaded() const
{
    QMutexLocker lock(&m_mutex);
    return m_limits.has_value();
}

std::optional<UserAccessScope::Limits> UserAccessScope::limits() const
{
    QMutexLocker lock(&m_mutex);
    return m_limits;
}

bool UserAccessScope::allowsWarehouse(qint64 id) const
{
    QMutexLocker lock(&m_mutex);
    return m_limits && (!m_limits->warehouses || m_limits->warehouses->contains(id));
}

bool UserAccessScope::allowsVault(qint64 id) const
{
    QMutexLocker lock(&m_mutex);
    return m_limits && (!m_limits->vaults || m_limits->vaults->contains(id));
}

std::optional<QString> UserAccessScope::vanWithoutWarehouse(const std::vector<qint64> &warehouseIds) const
{
    QMutexLocker lock(&m_mutex);
    if (!m_limits || !m_limits->vanWarehouse) {
        return std::nullopt;
    }
    for (qint64 id : warehouseIds) {
        if (id == *m_limits->vanWarehouse) {
            return std::nullopt;
        }
    }
    return m_limits->vanName.value_or(QString());
}

} // namespace korvo
