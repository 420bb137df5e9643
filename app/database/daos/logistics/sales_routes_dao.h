#pragma once

#include "database/daos/dao.h"
#include "database/tables/logistics_routes.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace korvo::db {

// Data access for `sales_routes` and their ordered customer lists (`sales_route_customers`).
class SalesRoutesDao : public Dao {
public:
    using Dao::Dao;

    // By name.
    std::vector<SalesRoute> allRoutes() const;
    std::shared_ptr<QObject> watchAll(
        QObject *context, std::function<void(std::vector<SalesRoute>)> onResult) const;
    std::optional<SalesRoute> routeById(const QString &routeId) const;
    // The representative's active routes, by name.
    std::vector<SalesRoute> activeRoutesOf(qint64 repUserId) const;
    std::shared_ptr<QObject> watchActiveRoutesOf(
        qint64 repUserId, QObject *context, std::function<void(std::vector<SalesRoute>)> onResult) const;
    // In route order.
    std::vector<SalesRouteCustomer> customersOf(const QString &routeId) const;
    // By route id, then in route order; an empty list asks nothing.
    std::vector<SalesRouteCustomer> customersOfRoutes(const std::vector<QString> &routeIds) const;
    // Routes without customers have no entry.
    std::shared_ptr<QObject> watchCustomerCounts(
        QObject *context, std::function<void(QHash<QString, qint64>)> onResult) const;
    // Inserts the route or updates the columns it gives, and replaces its customers in list order.
    void saveRoute(const SalesRoutesCompanion &route, const std::vector<qint64> &customerIds) const;
    // The route and its customers; visit logs naming it stay.
    void deleteRoute(const QString &routeId) const;
    // Makes the local routes the server's list, except the held-back ones (unsent local
    // changes), which stay exactly as they are. A route missing from `customers` ends with none.
    void replaceAllFromServer(const std::vector<SalesRoutesCompanion> &routes,
        const QHash<QString, std::vector<qint64>> &customers, const QSet<QString> &heldBack) const;

private:
    void replaceCustomers(const QString &routeId, const std::vector<qint64> &customerIds) const;
};

} // namespace korvo::db
