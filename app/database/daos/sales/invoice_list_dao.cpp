#include "database/daos/sales/invoice_list_dao.h"

#include "database/app_database.h"
#include "database/daos/in_list.h"
#include "database/layer/field_codec.h"

namespace korvo::db {

namespace {
namespace invoice_list_dao_cpp {

// The WHERE text of `criteria` over the alias "i", with its arguments appended to `args`.
QString whereOf(const InvoiceListCriteria &criteria, std::vector<SqlValue> &args)
{
    QStringList conditions;
    if (criteria.type) {
        conditions << QStringLiteral("i.invoice_type = ?");
        args.emplace_back(toWire(*criteria.type));
    }
    if (!criteria.types.empty()) {
        conditions << QStringLiteral("i.invoice_type IN (")
                + in_list::placeholders(static_cast<qsizetype>(criteria.types.size())) + QLatin1Char(')');
        for (InvoiceType type : criteria.types) {
            args.emplace_back(toWire(type));
        }
    }
    if (criteria.status) {
        conditions << QStringLiteral("i.status = ?");
        args.emplace_back(*criteria.status);
    }
    if (criteria.from) {
        conditions << QStringLiteral("i.invoice_date >= ?");
        args.push_back(FieldCodec<QDateTime>::toSql(*criteria.from));
    }
    if (criteria.to) {
        conditions << QStringLiteral("i.invoice_date <= ?");
        args.push_back(FieldCodec<QDateTime>::toSql(*criteria.to));
    }
    if (criteria.customerId) {
        conditions << QStringLiteral("i.customer_id = ?");
        args.emplace_back(*criteria.customerId);
    }
    if (criteria.supplierId) {
        conditions << QStringLiteral("i.supplier_id = ?");
        args.emplace_back(*criteria.supplierId);
    }
    if (criteria.paymentType) {
        conditions << QStringLiteral("i.payment_type = ?");
        args.emplace_back(*criteria.paymentType);
    }
    if (criteria.userId) {
        conditions << QStringLiteral("i.user_id = ?");
        args.emplace_back(*criteria.userId);
    }
    return conditions.isEmpty()
        ? QString()
        : QString(QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND ")));
}

std::optional<QString> optionalText(const ResultRow &row, const QString &label)
{
    const SqlValue v = row.value(label);
    if (isNull(v)) {
        return std::nullopt;
    }
    return row.textValue(label);
}

// A joined table's row, or nothing when the left join found none (its key reads NULL).
template <typename TableT>
std::optional<typename TableT::Row> joined(const TableT &table, const ResultRow &row)
{
    const QString prefix = table.aliasedName();
    const SqlValue *key = row.find(QString(prefix + QLatin1Char('.') + QStringLiteral("id")));
    if (!key || isNull(*key)) {
        return std::nullopt;
    }
    return table.map(row, prefix);
}

} // namespace invoice_list_dao_cpp
} // namespace

QString InvoiceListDao::orderClause(InvoiceListOrder order)
{
    // The row id settles ties, so that consecutive pages neither repeat nor skip a row; it is
    // also the last key of every index, which keeps the date orders on their index.
    switch (order) {
    case InvoiceListOrder::DateNewest:
        return QStringLiteral(" ORDER BY i.invoice_date DESC, i.created_at DESC, i.rowid DESC");
    case InvoiceListOrder::DateOldest:
        return QStringLiteral(" ORDER BY i.invoice_date ASC, i.created_at ASC, i.rowid ASC");
    case InvoiceListOrder::NumberHighest:
        return QStringLiteral(" ORDER BY COALESCE(i.invoice_number, i.local_invoice_number) DESC, "
                              "i.created_at DESC, i.rowid DESC");
    case InvoiceListOrder::NumberLowest:
        return QStringLiteral(" ORDER BY COALESCE(i.invoice_number, i.local_invoice_number) ASC, "
                              "i.created_at ASC, i.rowid ASC");
    case InvoiceListOrder::TotalHighest:
        return QStringLiteral(" ORDER BY i.total_amount DESC, i.rowid DESC");
    case InvoiceListOrder::TotalLowest:
        return QStringLiteral(" ORDER BY i.total_amount ASC, i.rowid ASC");
    case InvoiceListOrder::CustomerId:
        // NULLs sort first: invoices without a customer lead.
        return QStringLiteral(" ORDER BY i.customer_id ASC, i.rowid ASC");
    }
    return QStringLiteral(" ORDER BY i.invoice_date DESC, i.created_at DESC, i.rowid DESC");
}

QString InvoiceListDao::pageSql(
    const InvoiceListCriteria &criteria, InvoiceListOrder order, std::vector<SqlValue> &args)
{
    return QStringLiteral("SELECT i.*, c.name AS list_customer_name, s.name AS list_supplier_name "
                          "FROM invoices i "
                          "LEFT JOIN customers c ON c.id = i.customer_id "
                          "LEFT JOIN suppliers s ON s.id = i.supplier_id")
        + invoice_list_dao_cpp::whereOf(criteria, args) + orderClause(order)
        + QStringLiteral(" LIMIT ? OFFSET ?");
}

QString InvoiceListDao::returnsSql(const QString &placeholders)
{
    return QStringLiteral("SELECT DISTINCT related_invoice_id FROM invoices WHERE related_invoice_id IN (")
        + placeholders
        + QStringLiteral(") AND invoice_type IN ('return_sale', 'return_purchase') "
                         "AND status IS NOT 'cancelled'");
}

std::vector<InvoiceListEntry> InvoiceListDao::page(
    const InvoiceListCriteria &criteria, InvoiceListOrder order, int limit, int offset) const
{
    using namespace invoice_list_dao_cpp;
    std::vector<SqlValue> args;
    const QString sql = pageSql(criteria, order, args);
    args.emplace_back(qint64(limit));
    args.emplace_back(qint64(offset));
    std::vector<InvoiceListEntry> out;
    const InvoicesTable &invoices = db().invoices();
    for (const ResultRow &row : connection().select(sql, args)) {
        out.push_back(
            InvoiceListEntry { invoices.map(row), optionalText(row, QStringLiteral("list_customer_name")),
                optionalText(row, QStringLiteral("list_supplier_name")) });
    }
    return out;
}

std::vector<InvoiceTally> InvoiceListDao::tallies(const InvoiceListCriteria &criteria) const
{
    using namespace invoice_list_dao_cpp;
    std::vector<SqlValue> args;
    const QString sql = QStringLiteral("SELECT i.status AS status, i.payment_type AS payment_type, "
                                       "i.invoice_type AS invoice_type, COUNT(*) AS n, "
                                       "TOTAL(COALESCE(i.total_amount, 0)) AS amount FROM invoices i")
        + whereOf(criteria, args) + QStringLiteral(" GROUP BY i.status, i.payment_type, i.invoice_type");
    std::vector<InvoiceTally> out;
    for (const ResultRow &row : connection().select(sql, args)) {
        InvoiceTally tally;
        tally.status = optionalText(row, QStringLiteral("status"));
        tally.paymentType = optionalText(row, QStringLiteral("payment_type"));
        tally.invoiceType = optionalText(row, QStringLiteral("invoice_type"));
        tally.count = row.intValue(QStringLiteral("n"));
        tally.totalAmount = FieldCodec<double>::fromSql(row.value(QStringLiteral("amount")));
        out.push_back(std::move(tally));
    }
    return out;
}

QSet<QString> InvoiceListDao::withActiveReturns(const QStringList &ids) const
{
    QSet<QString> out;
    in_list::forEachChunk(ids, [&](const QString &placeholders, const std::vector<SqlValue> &args) {
        for (const ResultRow &row : connection().select(returnsSql(placeholders), args)) {
            out.insert(row.textValue(QStringLiteral("related_invoice_id")));
        }
    });
    return out;
}

std::vector<InvoiceLineWithCatalogue> InvoiceListDao::linesWithCatalogue(const QString &invoiceId) const
{
    using namespace invoice_list_dao_cpp;
    const AppDatabase &d = db();
    const QString sql = QStringLiteral("SELECT ") + d.invoiceItems().prefixedColumns() + QStringLiteral(", ")
        + d.products().prefixedColumns() + QStringLiteral(", ") + d.units().prefixedColumns()
        + QStringLiteral(", ") + d.productVariations().prefixedColumns()
        + QStringLiteral(
            " FROM invoice_items"
            " LEFT OUTER JOIN products ON products.id = invoice_items.product_id"
            " LEFT OUTER JOIN units ON units.id = invoice_items.unit_id"
            " LEFT OUTER JOIN product_variations ON product_variations.id = invoice_items.variation_id"
            " WHERE invoice_items.invoice_id = ? ORDER BY invoice_items.id");
    std::vector<InvoiceLineWithCatalogue> out;
    for (const ResultRow &row : connection().select(sql, { invoiceId })) {
        out.push_back(InvoiceLineWithCatalogue {
            d.invoiceItems().map(row, d.invoiceItems().aliasedName()),
            joined(d.products(), row),
            joined(d.units(), row),
            joined(d.productVariations(), row),
        });
    }
    return out;
}

} // namespace korvo::db
