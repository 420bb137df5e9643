#include "features/main/data/services/dashboard_stats_service.h"

#include "database/app_database.h"
#include "database/layer/field_codec.h"
#include "features/main/data/services/dashboard_day_balance.h"
#include "features/main/data/services/dashboard_sources.h"

#include <QDebug>

namespace korvo {

namespace {
namespace dashboard_stats_service_detail {

int countOf(db::Connection &c, const QString &sql, const std::vector<db::SqlValue> &args = {})
{
    const db::SqlValue v = c.scalar(sql, args);
    const qint64 *n = std::get_if<qint64>(&v);
    return n ? int(*n) : 0;
}

std::optional<QString> optionalText(const db::ResultRow &row, const QString &label)
{
    const db::SqlValue v = row.value(label);
    if (db::isNull(v)) {
        return std::nullopt;
    }
    return row.textValue(label);
}

} // namespace dashboard_stats_service_detail
} // namespace

DashboardStatsService::DashboardStatsService(Inputs inputs)
    : m_in(std::move(inputs))
{
}

QCoro::Task<DashboardStatCount> DashboardStatsService::purchaseSuggestions()
{
    if (!m_in.hasPermission || !m_in.hasPermission(QStringLiteral("inventory.purchase_suggestions"))) {
        co_return DashboardStatCount {};
    }
    DashboardSuggestionSource *source = m_in.suggestions ? m_in.suggestions() : nullptr;
    if (!source) {
        co_return DashboardStatCount {};
    }
    try {
        auto counting = source->suggestionCount();
        const std::optional<int> count = co_await std::move(counting);
        if (!count) {
            co_return DashboardStatCount {};
        }
        co_return DashboardStatCount { *count, QStringLiteral("dash_unit_items_to_buy") };
    } catch (const std::exception &error) {
        qDebug() << "DashboardStatsService: purchase suggestions failed:" << error.what();
        co_return DashboardStatCount {};
    }
}

QCoro::Task<DashboardStats> DashboardStatsService::loadAll()
{
    namespace detail = dashboard_stats_service_detail;
    const bool hideInactive = m_in.hideInactiveCustomers && m_in.hideInactiveCustomers();
    const dashboard_day::DayWindow today = dashboard_day::dayOf(m_in.now());
    auto reading = m_in.database->run([hideInactive, today](db::Connection &c) {
        const auto all = [&c](const char *table, const char *filter = nullptr) {
            QString sql = QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(table);
            if (filter) {
                sql += QStringLiteral(" WHERE ") + QLatin1String(filter);
            }
            return detail::countOf(c, sql);
        };
        DashboardStats stats;
        stats[DashboardStatKey::customers]
            = { all("customers", hideInactive ? "is_active IS NULL OR is_active = 1" : nullptr),
                  QStringLiteral("dash_unit_customers") };
        stats[DashboardStatKey::products] = { all("products"), QStringLiteral("dash_unit_products") };
        stats[DashboardStatKey::suppliers] = { all("suppliers"), QStringLiteral("dash_unit_suppliers") };
        stats[DashboardStatKey::expenses] = { all("expenses"), QStringLiteral("dash_unit_entries") };
        stats[DashboardStatKey::reports]
            = { detail::countOf(c,
                    QStringLiteral("SELECT COUNT(id) FROM invoices WHERE invoice_type = 'sale' AND status = "
                                   "'confirmed' AND invoice_date >= ? AND invoice_date < ?"),
                    { db::FieldCodec<QDateTime>::toSql(today.start),
                        db::FieldCodec<QDateTime>::toSql(today.next) }),
                  QStringLiteral("dash_unit_today_invoices") };
        stats[DashboardStatKey::warehouses] = { all("warehouses"), QStringLiteral("dash_unit_warehouses") };
        stats[DashboardStatKey::receipts] = { all("receipts"), QStringLiteral("dash_unit_receipts") };
        stats[DashboardStatKey::cashVaults]
            = { all("cash_vaults", "is_active = 1"), QStringLiteral("dash_unit_active_vaults") };
        stats[DashboardStatKey::users] = { all("users", "is_active = 1"), QStringLiteral("dash_unit_users") };
        return stats;
    });
    DashboardStats stats = co_await std::move(reading);
    auto counting = purchaseSuggestions();
    stats[DashboardStatKey::purchaseSuggestions] = co_await std::move(counting);
    co_return stats;
}

DashboardRecentInvoicesService::DashboardRecentInvoicesService(db::AppDatabase &database)
    : m_database(database)
{
}

QString DashboardRecentInvoicesService::recentSql()
{
    return QStringLiteral(R"(
SELECT i.id, i.invoice_type, i.net_total, i.currency, i.invoice_date, i.created_at, i.status,
       i.payment_type, i.due_amount, c.name AS customer_name, s.name AS supplier_name, u.name AS user_name
FROM invoices i
LEFT OUTER JOIN customers c ON c.id = i.customer_id
LEFT OUTER JOIN suppliers s ON s.id = i.supplier_id
LEFT OUTER JOIN users u ON u.id = i.user_id
ORDER BY i.invoice_date DESC, i.id DESC
LIMIT 5)");
}

QCoro::Task<std::vector<RecentInvoiceItem>> DashboardRecentInvoicesService::loadRecent()
{
    namespace detail = dashboard_stats_service_detail;
    // Undated invoices sort last: SQLite orders NULL below every value. Plain descending keys
    // let the date index serve the newest five without sorting the table.
    auto reading = m_database.run([](db::Connection &c) {
        const auto rows = c.select(recentSql());
        std::vector<RecentInvoiceItem> items;
        for (const db::ResultRow &row : rows) {
            RecentInvoiceItem item;
            item.invoiceId = row.textValue(QStringLiteral("id"));
            item.type = parseInvoiceType(row.textValue(QStringLiteral("invoice_type")));
            item.partyName = detail::optionalText(row, QStringLiteral("customer_name"));
            if (!item.partyName) {
                item.partyName = detail::optionalText(row, QStringLiteral("supplier_name"));
            }
            item.netTotal = db::FieldCodec<double>::fromSql(row.value(QStringLiteral("net_total")));
            item.currency = row.textValue(QStringLiteral("currency"));
            const db::SqlValue date = row.value(QStringLiteral("invoice_date"));
            item.date = db::FieldCodec<QDateTime>::fromSql(
                db::isNull(date) ? row.value(QStringLiteral("created_at")) : date);
            item.status = row.textValue(QStringLiteral("status"));
            item.userName = detail::optionalText(row, QStringLiteral("user_name"));
            item.paymentType = detail::optionalText(row, QStringLiteral("payment_type"));
            item.dueAmount = db::FieldCodec<double>::fromSql(row.value(QStringLiteral("due_amount")));
            items.push_back(std::move(item));
        }
        return items;
    });
    co_return co_await std::move(reading);
}

} // namespace korvo
