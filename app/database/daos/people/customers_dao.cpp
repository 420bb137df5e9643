#include "database/daos/people/customers_dao.h"

#include "database/app_database.h"
#include "database/daos/in_list.h"
#include "database/daos/people/people_rows.h"
#include "database/search_index.h"

#include <algorithm>
#include <iterator>

namespace korvo::db {

std::vector<Customer> CustomersDao::getAll() const
{
    return db().customers().select(connection());
}

std::shared_ptr<QObject> CustomersDao::watchAllCustomers(
    QObject *context, std::function<void(std::vector<Customer>)> onResult) const
{
    return people_rows::watchRows(db(), db().customers(), {}, context, std::move(onResult));
}

std::optional<Customer> CustomersDao::getCustomerById(qint64 id) const
{
    return people_rows::byId(connection(), db().customers(), id, "CustomersDao::getCustomerById");
}

std::vector<Customer> CustomersDao::getByBarcodes(const QStringList &codes) const
{
    std::vector<Customer> found;
    in_list::forEachChunk(codes, [&](const QString &marks, const std::vector<SqlValue> &args) {
        auto rows = db().customers().select(
            connection(), QStringLiteral("WHERE UPPER(barcode) IN (") + marks + QLatin1Char(')'), args);
        std::move(rows.begin(), rows.end(), std::back_inserter(found));
    });
    return found;
}

std::vector<Customer> CustomersDao::pageActive(int offset, const QString &search) const
{
    const QString text = search.trimmed();
    QString where = QStringLiteral("WHERE (is_active IS NULL OR is_active = 1)");
    std::vector<SqlValue> args;
    if (!text.isEmpty()) {
        const QString pattern = people_sql::containsPattern(text);
        where += QStringLiteral(" AND (name LIKE ? ") + people_sql::kLikeEscape
            + QStringLiteral(" OR phone LIKE ? ") + people_sql::kLikeEscape
            + QStringLiteral(" OR barcode = ?)");
        args = { pattern, pattern, text };
        // The whole text is one word here; an equal barcode holds all its trigrams too.
        const QString candidates
            = db().memory<SearchIndexState>().customers ? search_index::candidatesQuery({ text }) : QString();
        if (!candidates.isEmpty() && search_index::caughtUp(connection(), search_index::customers())) {
            where += QStringLiteral(
                " AND id IN (SELECT rowid FROM perf_customers WHERE perf_customers MATCH ?)");
            args.emplace_back(candidates);
        }
    }
    args.emplace_back(qint64(kPageSize));
    args.emplace_back(qint64(std::max(offset, 0)));
    // The id settles equal names, so pages neither repeat nor skip a customer.
    return db().customers().select(
        connection(), where + QStringLiteral(" ORDER BY name ASC, id ASC LIMIT ? OFFSET ?"), args);
}

qint64 CustomersDao::insertCustomer(const CustomersCompanion &entry) const
{
    return db().customers().insert(connection(), entry);
}

bool CustomersDao::updateCustomer(const Customer &customer) const
{
    return db().customers().replace(connection(), customer);
}

int CustomersDao::deleteEntry(const Customer &customer) const
{
    return people_rows::deleteById(connection(), db().customers(), customer.id);
}

int CustomersDao::setLoyaltyPoints(qint64 customerId, std::optional<qint64> points) const
{
    return db().customers().update(connection(), CustomersCompanion { .loyaltyPoints = points },
        QStringLiteral("id = ?"), { customerId });
}

QHash<qint64, qint64> CustomersDao::loyaltyPointsById() const
{
    QHash<qint64, qint64> points;
    for (const ResultRow &row : connection().select(
             QStringLiteral("SELECT id, loyalty_points FROM customers WHERE loyalty_points IS NOT NULL"))) {
        points.insert(row.intValue(QStringLiteral("id")), row.intValue(QStringLiteral("loyalty_points")));
    }
    return points;
}

QHash<qint64, QString> CustomersDao::barcodesById() const
{
    QHash<qint64, QString> codes;
    for (const ResultRow &row : connection().select(QStringLiteral(
             "SELECT id, barcode FROM customers WHERE barcode IS NOT NULL AND barcode <> ''"))) {
        codes.insert(row.intValue(QStringLiteral("id")), row.textValue(QStringLiteral("barcode")));
    }
    return codes;
}

} // namespace korvo::db
