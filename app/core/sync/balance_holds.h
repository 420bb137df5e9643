#pragma once

#include "database/tables/sync_tables.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QString>
#include <initializer_list>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

namespace korvo::db {
class AppDatabase;
class Connection;
class SyncDao;
} // namespace korvo::db

namespace korvo::sync {

// Balances the device has moved and the server does not know yet. A money document still in
// the outbox (or pushed while a pull ran) has moved a party's or a vault's local balance; the
// server's figure lags behind it, so the pulls of customers, suppliers and vaults keep the local
// balance of a held record and ask for it again once the outbox has caught up.
//
// One value per pull pass of one kind of record.
class BalanceHolds {
public:
    using Json = nlohmann::ordered_json;

    // The records whose balances a money document moves, with where their balance is kept.
    enum class Kind {
        customer, // customers.balance
        supplier, // suppliers.balance
        cashVault, // cash_vaults.current_balance
    };
    // "customer", "supplier", "cash_vault": the keys of "_q_moved" and of the pushed marks.
    static QString keyOf(Kind kind);

    // An id as a writer has it; none is left out of "_q_moved".
    struct Id {
        std::optional<QString> text;
        Id(qint64 id)
            : text(QString::number(id))
        {
        }
        Id(int id)
            : text(QString::number(id))
        {
        }
        Id(const QString &id)
            : text(id)
        {
        }
        Id(const char *id)
            : text(QString::fromUtf8(id))
        {
        }
        Id(std::nullopt_t) { }
        template <typename T> Id(const std::optional<T> &id)
        {
            if (id) {
                text = Id(*id).text;
            }
        }
    };

    QSet<QString> customers;
    QSet<QString> suppliers;
    QSet<QString> vaults;
    // The earliest server change time among the pulled records whose local balance was kept,
    // within the last 7 days.
    std::optional<QDateTime> oldestKept;

    const QSet<QString> &held(Kind kind) const;

    // Outbox rows of documents that move money: invoices, receipts, expenses, advances, salary
    // payments and vault transfers.
    static bool isMoneyRow(const db::PendingSync &row);
    static bool isMoneyType(const QString &entityType);

    // From every unsent ("pending", "pushing" or "failed") money row of the outbox. On the
    // database's worker.
    static BalanceHolds load(db::AppDatabase &database);
    // Adds what one money payload moves; a payload that is not a JSON object holds nothing.
    void collect(const QString &entityType, const Json &payload);

    // The stored balance (or none) of each held record that has a local row; ids that are not
    // integers are left out, and no id at all reads nothing. On the database's worker.
    static QHash<qint64, std::optional<double>> localBalances(
        db::Connection &connection, Kind kind, const QSet<QString> &ids);

    // A pulled record kept its local balance; `changedAt` is its server change time. Times
    // older than 7 days before `now` are ignored; the earliest wins.
    void noteKept(
        const std::optional<QDateTime> &changedAt, const QDateTime &now = QDateTime::currentDateTimeUtc());
    // The watermark to store after the pull: back to the earliest kept change, but never before
    // the previous watermark and never more than 7 days back.
    QDateTime watermark(const QDateTime &next, const std::optional<QDateTime> &previous) const;

    // After a money row was pushed: marks the records it moved as pushed now, so that a pull
    // that began before the push keeps them. On the database's worker.
    static void notePushed(db::SyncDao &dao, const db::PendingSync &row);

    // The payload entries a money write adds to its body: {"_q_moved": {"customer": [...],
    // "supplier": [...], "cash_vault": [...]}} with distinct ids as texts and empty lists left
    // out, or {} when no id is given.
    static Json moved(const std::vector<Id> &vaults, const std::vector<Id> &customers = {},
        const std::vector<Id> &suppliers = {});

    // A wire number: a JSON number as it is, anything else through its text; none when that
    // text is not a finite number.
    static std::optional<double> number(const Json &value);
};

// The stored balances (`column` of `table`, both the program's own names) of the ids that are
// whole numbers and have a row; a NULL balance reads as none. On the database's worker.
QHash<qint64, std::optional<double>> localBalances(
    db::Connection &connection, const QString &table, const QString &column, const QSet<QString> &ids);

// The holds as the pulls read them, each in one hop to the database's worker.
class BalanceHoldsReader {
public:
    explicit BalanceHoldsReader(db::AppDatabase &database);

    QCoro::Task<BalanceHolds> load();
    QCoro::Task<QHash<qint64, std::optional<double>>> localBalances(
        BalanceHolds::Kind kind, QSet<QString> ids);

private:
    db::AppDatabase &m_db;
};

} // namespace korvo::sync
