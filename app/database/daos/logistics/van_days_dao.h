#pragma once

#include "database/daos/dao.h"
#include "database/tables/logistics_vans.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace korvo::db {

// Data access for the working days of vans, the representatives' custody accounts (filled by
// the pull only) and the cash they hand over.
class VanDaysDao : public Dao {
public:
    using Dao::Dao;

    // The van's open day; with several, the one opened last.
    std::optional<VanDay> openDayOf(const QString &vanId) const;
    std::shared_ptr<QObject> watchOpenDayOf(
        const QString &vanId, QObject *context, std::function<void(std::optional<VanDay>)> onResult) const;
    // The van's last opened day in any status.
    std::optional<VanDay> latestDayOf(const QString &vanId) const;
    std::optional<VanDay> dayById(const QString &dayId) const;
    // Every van's days, latest opened first.
    std::shared_ptr<QObject> watchDays(
        QObject *context, std::function<void(std::vector<VanDay>)> onResult) const;
    // Each save inserts the row or updates the columns the change set gives.
    void saveDay(const VanDaysCompanion &day) const;
    void saveCustodyEntry(const CustodyEntriesCompanion &entry) const;
    std::shared_ptr<QObject> watchCustodyOf(
        qint64 repUserId, QObject *context, std::function<void(std::vector<CustodyEntry>)> onResult) const;
    // What each representative holds: the sum of all their entries. Entries without one are left out.
    std::shared_ptr<QObject> watchCustodyBalances(
        QObject *context, std::function<void(QHash<qint64, double>)> onResult) const;
    void saveHandover(const CashHandoversCompanion &handover) const;
    // Hand-overs awaiting the office's receipt, latest declared first.
    std::shared_ptr<QObject> watchHandovers(
        QObject *context, std::function<void(std::vector<CashHandover>)> onResult) const;
    // A hand-over the server deleted: one already booked to a vault stays, marked "cancelled";
    // any other is removed.
    void dropHandover(const QString &handoverId) const;
};

} // namespace korvo::db
