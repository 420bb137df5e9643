#pragma once

#include "database/daos/dao.h"
#include "database/tables/money_zakat.h"

#include <QSet>
#include <QString>
#include <optional>
#include <vector>

namespace korvo::db {

// Data access for the zakat archive: periods (hawls), the payments against them and the manual
// adjustments of their base. It stores what it is given; the archive repository decides.
class ZakatDao : public Dao {
public:
    using Dao::Dao;

    // Newest start first.
    std::vector<ZakatPeriod> allPeriods() const;
    // The draft period with the newest start.
    std::optional<ZakatPeriod> currentPeriod() const;
    // Newest due date first.
    std::vector<ZakatPeriod> closedPeriods() const;
    std::optional<ZakatPeriod> periodById(const QString &id) const;
    // Insert, or the present columns into the period of the same id; the SQLite row id.
    qint64 upsertPeriod(const ZakatPeriodsCompanion &entry) const;
    int updatePeriod(const QString &id, const ZakatPeriodsCompanion &changes) const;

    // Newest payment first.
    std::vector<ZakatPayment> paymentsOf(const QString &periodId) const;
    // 0.0 for a period without payments.
    double totalPaid(const QString &periodId) const;
    qint64 upsertPayment(const ZakatPaymentsCompanion &entry) const;
    int deletePayment(const QString &id) const;

    // Oldest adjustment first.
    std::vector<ZakatAdjustment> adjustmentsOf(const QString &periodId) const;
    // Customers whose receivables the period leaves out of its base.
    QSet<qint64> excludedCustomerIds(const QString &periodId) const;
    qint64 upsertAdjustment(const ZakatAdjustmentsCompanion &entry) const;
    int deleteAdjustment(const QString &id) const;
};

} // namespace korvo::db
