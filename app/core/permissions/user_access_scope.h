#pragma once

#include "di/service_registry.h"

#include <QMutex>
#include <QSet>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

namespace korvo::db {
class AppDatabase;
} // namespace korvo::db

namespace korvo {

class PermissionService;
class PreferenceStore;

// Which warehouses and cash vaults the signed-in user may work with. Van stock and van cash
// are reachable only inside a van session, and a van user sees only the van. Until the first
// successful read nothing is allowed; a failed read keeps the last scope read.
class UserAccessScope {
public:
    // What one read found: an absent set means no limit.
    struct Limits {
        std::optional<QSet<qint64>> vaults;
        std::optional<QSet<qint64>> warehouses;
        std::optional<qint64> vanWarehouse;
        std::optional<qint64> vanDamagedWarehouse;
        std::optional<QString> vanName;
    };

    UserAccessScope(db::AppDatabase &database, PreferenceStore &store, PermissionService &permissions);

    // The registry's scope; without one, a scope that is never read and allows nothing.
    static UserAccessScope &current(di::ServiceRegistry &registry = di::sl());

    // Reads the scope again: at start-up, after sign-in and user switches, after pulls of
    // users, permissions and vans.
    QCoro::Task<void> refresh();
    // At sign-out: nobody is signed in, so nothing is limited.
    void clear();
    bool isLoaded() const;

    template <typename Row> std::vector<Row> warehouses(const std::vector<Row> &rows) const
    {
        return filtered(rows, [this](qint64 id) { return allowsWarehouse(id); });
    }
    template <typename Row> std::vector<Row> vaults(const std::vector<Row> &rows) const
    {
        return filtered(rows, [this](qint64 id) { return allowsVault(id); });
    }
    bool allowsWarehouse(qint64 id) const;
    bool allowsVault(qint64 id) const;
    // The van's name (empty when it has none) when the user works in a van whose warehouse is
    // not among `warehouseIds`; none otherwise. Screens explain the missing van stock with it.
    std::optional<QString> vanWithoutWarehouse(const std::vector<qint64> &warehouseIds) const;
    template <typename Row> std::optional<QString> vanWithoutWarehouse(const std::vector<Row> &rows) const
    {
        std::vector<qint64> ids;
        for (const Row &row : rows) {
            ids.push_back(row.id);
        }
        return vanWithoutWarehouse(ids);
    }

    std::optional<Limits> limits() const;

private:
    UserAccessScope() = default;
    template <typename Row, typename Allowed>
    static std::vector<Row> filtered(const std::vector<Row> &rows, Allowed allowed)
    {
        std::vector<Row> out;
        for (const Row &row : rows) {
            if (allowed(row.id)) {
                out.push_back(row);
            }
        }
        return out;
    }

    db::AppDatabase *m_db = nullptr;
    PreferenceStore *m_store = nullptr;
    PermissionService *m_permissions = nullptr;
    mutable QMutex m_mutex;
    std::optional<Limits> m_limits;
};

} // namespace korvo
