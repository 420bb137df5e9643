#pragma once

#include "database/daos/dao.h"
#include "database/tables/sales_documents.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QObject;

namespace korvo::db {

// Data access for the loyalty ledger (`loyalty_transactions`). The server numbers each
// customer's rows (`customer_seq`) and keeps the balance after each; rows made here carry
// neither until the server's copy comes back.
class LoyaltyTransactionsDao : public Dao {
public:
    using Dao::Dao;

    // Rows shown in a customer's history.
    static constexpr int kHistoryRows = 200;

    // The customer's newest rows: unsequenced ones first, then by sequence and time, newest first.
    std::shared_ptr<QObject> watchForCustomer(qint64 customerId, QObject *context,
        std::function<void(std::vector<LoyaltyTransaction>)> onResult) const;
    // The balance after each customer's newest sequenced row; customers without one, or whose
    // newest sequenced row has no balance, are absent.
    QHash<qint64, qint64> newestBalances(const QSet<qint64> &customerIds) const;
    // Writes a pulled page in one transaction, each row replacing the stored row of its id
    // whole, except the rows in `keepIds`, whose own changes still wait in the outbox.
    void applyServerDelta(
        const QSet<QString> &keepIds, const std::vector<LoyaltyTransactionsCompanion> &rows) const;
    // Points of the customer's rows among `unsentIds`.
    qint64 unsentAdjustments(qint64 customerId, const QSet<QString> &unsentIds) const;
    // Remaining points of earning rows that expire from `from` to `to`, both days included.
    qint64 expiringSoon(qint64 customerId, const QDateTime &from, const QDateTime &to) const;
    // The SQLite row id of the inserted row.
    qint64 insertLocal(const LoyaltyTransactionsCompanion &entry) const;
    std::optional<LoyaltyTransaction> byId(const QString &id) const;
};

} // namespace korvo::db
