#include "database/daos/logistics/sales_routes_dao.h"

#include "database/app_database.h"
#include "database/daos/in_list.h"
#include "database/daos/logistics/server_mirror.h"

#include <algorithm>
#include <iterator>
#include <tuple>

namespace korvo::db {

namespace sales_routes_dao_detail {

std::vector<SalesRoute> activeRoutes(const SalesRoutesTable &routes, Connection &c, qint64 repUserId)
{
    return routes.select(
        c, QStringLiteral("WHERE rep_user_id = ? AND is_active = 1 ORDER BY name ASC"), { repUserId });
}

QHash<QString, qint64> customerCounts(Connection &c)
{
    QHash<QString, qint64> out;
    const auto rows = c.select(QStringLiteral(
        "SELECT route_id, COUNT(id) AS customers FROM sales_route_customers GROUP BY route_id"));
    for (const ResultRow &row : rows) {
        out.insert(row.textValue(QStringLiteral("route_id")), row.intValue(QStringLiteral("customers")));
    }
    return out;
}

} // namespace sales_routes_dao_detail

std::vector<SalesRoute> SalesRoutesDao::allRoutes() const
{
    return db().salesRoutes().select(connection(), QStringLiteral("ORDER BY name ASC"));
}

std::shared_ptr<QObject> SalesRoutesDao::watchAll(
    QObject *context, std::function<void(std::vector<SalesRoute>)> onResult) const
{
    const SalesRoutesTable &routes = db().salesRoutes();
    return db().watch<std::vector<SalesRoute>>(
        { routes.actualTableName() },
        [&routes](Connection &c) { return routes.select(c, QStringLiteral("ORDER BY name ASC")); }, context,
        std::move(onResult));
}

std::optional<SalesRoute> SalesRoutesDao::routeById(const QString &routeId) const
{
    auto rows = db().salesRoutes().select(connection(), QStringLiteral("WHERE id = ?"), { routeId });
    return rows.empty() ? std::nullopt : std::optional<SalesRoute>(std::move(rows.front()));
}

std::vector<SalesRoute> SalesRoutesDao::activeRoutesOf(qint64 repUserId) const
{
    return sales_routes_dao_detail::activeRoutes(db().salesRoutes(), connection(), repUserId);
}

std::shared_ptr<QObject> SalesRoutesDao::watchActiveRoutesOf(
    qint64 repUserId, QObject *context, std::function<void(std::vector<SalesRoute>)> onResult) const
{
    const SalesRoutesTable &routes = db().salesRoutes();
    return db().watch<std::vector<SalesRoute>>(
        { routes.actualTableName() },
        [&routes, repUserId](
            Connection &c) { return sales_routes_dao_detail::activeRoutes(routes, c, repUserId); },
        context, std::move(onResult));
}

std::vector<SalesRouteCustomer> SalesRoutesDao::customersOf(const QString &routeId) const
{
    return db().salesRouteCustomers().select(
        connection(), QStringLiteral("WHERE route_id = ? ORDER BY sort_order ASC"), { routeId });
}

std::vector<SalesRouteCustomer> SalesRoutesDao::customersOfRoutes(const std::vector<QString> &routeIds) const
{
    std::vector<SalesRouteCustomer> found;
    in_list::forEachChunk(routeIds, [&](const QString &marks, const std::vector<SqlValue> &args) {
        auto part = db().salesRouteCustomers().select(
            connection(), QStringLiteral("WHERE route_id IN (") + marks + QLatin1Char(')'), args);
        std::move(part.begin(), part.end(), std::back_inserter(found));
    });
    // Chunks each come back in their own order; the whole list is ordered once here.
    std::stable_sort(
        found.begin(), found.end(), [](const SalesRouteCustomer &a, const SalesRouteCustomer &b) {
            return std::tie(a.routeId, a.sortOrder) < std::tie(b.routeId, b.sortOrder);
        });
    return found;
}

std::shared_ptr<QObject> SalesRoutesDao::watchCustomerCounts(
    QObject *context, std::function<void(QHash<QString, qint64>)> onResult) const
{
    return db().watch<QHash<QString, qint64>>({ db().salesRouteCustomers().actualTableName() },
        &sales_routes_dao_detail::customerCounts, context, std::move(onResult));
}

void SalesRoutesDao::saveRoute(
    const SalesRoutesCompanion &route, const std::vector<qint64> &customerIds) const
{
    connection().transaction([&] {
        db().salesRoutes().insertOrUpdate(connection(), route);
        replaceCustomers(route.id.value(), customerIds);
    });
}

void SalesRoutesDao::deleteRoute(const QString &routeId) const
{
    Connection &c = connection();
    c.transaction([&] {
        db().salesRouteCustomers().deleteWhere(c, QStringLiteral("route_id = ?"), { routeId });
        db().salesRoutes().deleteWhere(c, QStringLiteral("id = ?"), { routeId });
    });
}

void SalesRoutesDao::replaceAllFromServer(const std::vector<SalesRoutesCompanion> &routes,
    const QHash<QString, std::vector<qint64>> &customers, const QSet<QString> &heldBack) const
{
    Connection &c = connection();
    c.transaction([&] {
        server_mirror::mirror(
            db().salesRoutes().select(c), routes, heldBack, [&](const QString &id) { deleteRoute(id); },
            [&](const SalesRoutesCompanion &route) {
                db().salesRoutes().insertOrUpdate(c, route);
                replaceCustomers(route.id.value(), customers.value(route.id.value()));
            });
    });
}

void SalesRoutesDao::replaceCustomers(const QString &routeId, const std::vector<qint64> &customerIds) const
{
    Connection &c = connection();
    db().salesRouteCustomers().deleteWhere(c, QStringLiteral("route_id = ?"), { routeId });
    for (size_t i = 0; i < customerIds.size(); ++i) {
        SalesRouteCustomersCompanion row;
        row.routeId = routeId;
        row.customerId = customerIds[i];
        row.sortOrder = static_cast<qint64>(i);
        db().salesRouteCustomers().insert(c, row);
    }
}

} // namespace korvo::db
