#include "database/daos/people/zakat_dao.h"

#include "database/daos/people/people_rows.h"

namespace korvo::db {

std::vector<ZakatPeriod> ZakatDao::allPeriods() const
{
    return db().zakatPeriods().select(connection(), QStringLiteral("ORDER BY start_date DESC"));
}

std::optional<ZakatPeriod> ZakatDao::currentPeriod() const
{
    auto rows = db().zakatPeriods().select(
        connection(), QStringLiteral("WHERE status = 'draft' ORDER BY start_date DESC LIMIT 1"));
    if (rows.empty()) {
        return std::nullopt;
    }
    return std::move(rows.front());
}

std::vector<ZakatPeriod> ZakatDao::closedPeriods() const
{
    return db().zakatPeriods().select(
        connection(), QStringLiteral("WHERE status = 'closed' ORDER BY due_date DESC"));
}

std::optional<ZakatPeriod> ZakatDao::periodById(const QString &id) const
{
    return people_sql::singleOrNone(
        db().zakatPeriods().select(connection(), QStringLiteral("WHERE id = ?"), { id }),
        "ZakatDao::periodById");
}

qint64 ZakatDao::upsertPeriod(const ZakatPeriodsCompanion &entry) const
{
    return people_rows::upsertRowId(connection(), db().zakatPeriods(), entry);
}

int ZakatDao::updatePeriod(const QString &id, const ZakatPeriodsCompanion &changes) const
{
    return db().zakatPeriods().update(connection(), changes, QStringLiteral("id = ?"), { id });
}

std::vector<ZakatPayment> ZakatDao::paymentsOf(const QString &periodId) const
{
    return db().zakatPayments().select(
        connection(), QStringLiteral("WHERE period_id = ? ORDER BY paid_at DESC"), { periodId });
}

double ZakatDao::totalPaid(const QString &periodId) const
{
    return people_rows::realSum(connection(), db().zakatPayments(), QStringLiteral("amount"),
        QStringLiteral("period_id = ?"), { periodId });
}

qint64 ZakatDao::upsertPayment(const ZakatPaymentsCompanion &entry) const
{
    return people_rows::upsertRowId(connection(), db().zakatPayments(), entry);
}

int ZakatDao::deletePayment(const QString &id) const
{
    return db().zakatPayments().deleteWhere(connection(), QStringLiteral("id = ?"), { id });
}

std::vector<ZakatAdjustment> ZakatDao::adjustmentsOf(const QString &periodId) const
{
    return db().zakatAdjustments().select(
        connection(), QStringLiteral("WHERE period_id = ? ORDER BY created_at ASC"), { periodId });
}

QSet<qint64> ZakatDao::excludedCustomerIds(const QString &periodId) const
{
    QSet<qint64> ids;
    for (const ResultRow &row : connection().select(
             QStringLiteral("SELECT ref_id FROM zakat_adjustments WHERE period_id = ? AND kind = "
                            "'receivable_exclude' AND ref_type = 'customer' AND ref_id IS NOT NULL"),
             { periodId })) {
        ids.insert(row.intValue(QStringLiteral("ref_id")));
    }
    return ids;
}

qint64 ZakatDao::upsertAdjustment(const ZakatAdjustmentsCompanion &entry) const
{
    return people_rows::upsertRowId(connection(), db().zakatAdjustments(), entry);
}

int ZakatDao::deleteAdjustment(const QString &id) const
{
    return db().zakatAdjustments().deleteWhere(connection(), QStringLiteral("id = ?"), { id });
}

} // namespace korvo::db
