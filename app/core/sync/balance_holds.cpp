#include "core/sync/balance_holds.h"

#include "database/app_database.h"
#include "database/daos/in_list.h"
#include "database/daos/sync/sync_dao.h"

#include <QStringList>
#include <array>
#include <cmath>
#include <nlohmann/json.hpp>

namespace korvo::sync {

namespace {
namespace balance_holds_cpp {

using Json = nlohmann::ordered_json;

constexpr std::array kMoneyTypes = { "invoice", "receipt", "expense", "employee_advance",
    "employee_salary_payment", "cash_vault_transfer" };
constexpr qint64 kKeptWindowMs = 7LL * 24 * 3600 * 1000;

// A field as text; none when it is missing, null or empty.
std::optional<QString> idText(const Json &object, const char *key)
{
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) {
        return std::nullopt;
    }
    const QString text = it->is_string() ? QString::fromStdString(it->get<std::string>())
                                         : QString::fromStdString(it->dump());
    if (text.isEmpty()) {
        return std::nullopt;
    }
    return text;
}

void add(QSet<QString> &set, const Json &object, const char *key)
{
    if (auto id = idText(object, key)) {
        set.insert(*id);
    }
}

bool isFalse(const Json &object, const char *key)
{
    const auto it = object.find(key);
    return it != object.end() && it->is_boolean() && !it->get<bool>();
}

QString stringOf(const Json &object, const char *key)
{
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

// The number of a field, none when missing or unreadable.
std::optional<double> numberOf(const Json &object, const char *key)
{
    const auto it = object.find(key);
    return BalanceHolds::number(it == object.end() ? Json() : *it);
}

void addList(QSet<QString> &set, const Json &moved, const char *key)
{
    const auto it = moved.find(key);
    if (it == moved.end() || !it->is_array()) {
        return;
    }
    for (const Json &id : *it) {
        if (id.is_null()) {
            continue;
        }
        const QString text = id.is_string() ? QString::fromStdString(id.get<std::string>())
                                            : QString::fromStdString(id.dump());
        if (!text.isEmpty()) {
            set.insert(text);
        }
    }
}

Json distinct(const std::vector<BalanceHolds::Id> &ids)
{
    Json list = Json::array();
    QSet<QString> seen;
    for (const BalanceHolds::Id &id : ids) {
        if (id.text && !seen.contains(*id.text)) {
            seen.insert(*id.text);
            list.push_back(id.text->toStdString());
        }
    }
    return list;
}

struct Storage {
    const char *table;
    const char *column;
};

Storage storageOf(BalanceHolds::Kind kind)
{
    switch (kind) {
    case BalanceHolds::Kind::customer:
        return { "customers", "balance" };
    case BalanceHolds::Kind::supplier:
        return { "suppliers", "balance" };
    case BalanceHolds::Kind::cashVault:
        return { "cash_vaults", "current_balance" };
    }
    return { "customers", "balance" };
}

} // namespace balance_holds_cpp
} // namespace

QString BalanceHolds::keyOf(Kind kind)
{
    switch (kind) {
    case Kind::customer:
        return QStringLiteral("customer");
    case Kind::supplier:
        return QStringLiteral("supplier");
    case Kind::cashVault:
        return QStringLiteral("cash_vault");
    }
    return {};
}

const QSet<QString> &BalanceHolds::held(Kind kind) const
{
    switch (kind) {
    case Kind::customer:
        return customers;
    case Kind::supplier:
        return suppliers;
    case Kind::cashVault:
        return vaults;
    }
    return customers;
}

bool BalanceHolds::isMoneyType(const QString &entityType)
{
    for (const char *type : balance_holds_cpp::kMoneyTypes) {
        if (entityType == QLatin1String(type)) {
            return true;
        }
    }
    return false;
}

bool BalanceHolds::isMoneyRow(const db::PendingSync &row)
{
    return isMoneyType(row.entityType);
}

BalanceHolds BalanceHolds::load(db::AppDatabase &database)
{
    QStringList types;
    std::vector<db::SqlValue> args;
    for (const char *type : balance_holds_cpp::kMoneyTypes) {
        types.append(QStringLiteral("?"));
        args.emplace_back(QString::fromLatin1(type));
    }
    BalanceHolds holds;
    const auto rows = database.connection().select(
        QStringLiteral("SELECT entity_type, payload FROM pending_syncs WHERE entity_type IN (")
            + types.join(u',')
            + QStringLiteral(") AND status IN ('pending', 'pushing', 'failed') ORDER BY id"),
        args);
    for (const db::ResultRow &row : rows) {
        const QByteArray payload = row.textValue(QStringLiteral("payload")).toUtf8();
        const Json body = Json::parse(payload.constBegin(), payload.constEnd(), nullptr, false);
        holds.collect(row.textValue(QStringLiteral("entity_type")), body);
    }
    return holds;
}

void BalanceHolds::collect(const QString &entityType, const Json &payload)
{
    using namespace balance_holds_cpp;
    if (!payload.is_object()) {
        return;
    }
    if (entityType == u"invoice") {
        if (stringOf(payload, "invoice_type") != u"offer") {
            const bool deferred = stringOf(payload, "payment_type") == u"deferred";
            if (deferred) {
                const std::optional<double> due = numberOf(payload, "due_amount");
                if (!due || *due > 0) {
                    add(customers, payload, "customer_id");
                    add(suppliers, payload, "supplier_id");
                }
            }
            const auto payments = payload.find("payments");
            if (payments != payload.end() && payments->is_array()) {
                for (const Json &payment : *payments) {
                    if (payment.is_object()) {
                        add(vaults, payment, "vault_id");
                    }
                }
            }
            const std::optional<double> paid = numberOf(payload, "paid_amount");
            if (!deferred || (paid && *paid > 0)) {
                add(vaults, payload, "vault_id");
            }
        }
    } else if (entityType == u"receipt") {
        const QString source = stringOf(payload, "source_type");
        if (!isFalse(payload, "update_balance")) {
            if (source == u"customer") {
                add(customers, payload, "source_id");
            } else if (source == u"supplier") {
                add(suppliers, payload, "source_id");
            }
        }
        if (!isFalse(payload, "update_vault")) {
            add(vaults, payload, "vault_id");
        }
    } else if (entityType == u"expense" || entityType == u"employee_advance"
        || entityType == u"employee_salary_payment") {
        add(vaults, payload, "vault_id");
    } else if (entityType == u"cash_vault_transfer") {
        add(vaults, payload, "from_vault_id");
        add(vaults, payload, "to_vault_id");
    } else {
        return;
    }
    const auto moved = payload.find("_q_moved");
    if (moved != payload.end() && moved->is_object()) {
        addList(customers, *moved, "customer");
        addList(suppliers, *moved, "supplier");
        addList(vaults, *moved, "cash_vault");
    }
}

QHash<qint64, std::optional<double>> BalanceHolds::localBalances(
    db::Connection &connection, Kind kind, const QSet<QString> &ids)
{
    const balance_holds_cpp::Storage storage = balance_holds_cpp::storageOf(kind);
    return sync::localBalances(connection, QLatin1String(storage.table), QLatin1String(storage.column), ids);
}

QHash<qint64, std::optional<double>> localBalances(
    db::Connection &connection, const QString &table, const QString &column, const QSet<QString> &ids)
{
    QList<qint64> integers;
    for (const QString &id : ids) {
        bool ok = false;
        const qint64 value = id.toLongLong(&ok);
        if (ok) {
            integers.append(value);
        }
    }
    QHash<qint64, std::optional<double>> balances;
    // Table and column come from our own names, the ids are bound as integers.
    db::in_list::forEachChunk(integers, [&](const QString &marks, const std::vector<db::SqlValue> &chunk) {
        for (const db::ResultRow &row :
            connection.select(QStringLiteral("SELECT id, \"%1\" AS balance FROM \"%2\" WHERE id IN (%3)")
                                  .arg(column, table, marks),
                chunk)) {
            const db::SqlValue balance = row.value(QStringLiteral("balance"));
            std::optional<double> value;
            if (const auto *d = std::get_if<double>(&balance)) {
                value = *d;
            } else if (const auto *i = std::get_if<qint64>(&balance)) {
                value = double(*i);
            } else if (const auto *s = std::get_if<QString>(&balance)) {
                value = BalanceHolds::number(BalanceHolds::Json(s->toStdString()));
            }
            const db::SqlValue id = row.value(QStringLiteral("id"));
            if (const auto *i = std::get_if<qint64>(&id)) {
                balances.insert(*i, value);
            }
        }
    });
    return balances;
}

void BalanceHolds::noteKept(const std::optional<QDateTime> &changedAt, const QDateTime &now)
{
    if (!changedAt || !changedAt->isValid()) {
        return;
    }
    if (changedAt->toMSecsSinceEpoch() < now.toMSecsSinceEpoch() - balance_holds_cpp::kKeptWindowMs) {
        return;
    }
    if (!oldestKept || *changedAt < *oldestKept) {
        oldestKept = *changedAt;
    }
}

QDateTime BalanceHolds::watermark(const QDateTime &next, const std::optional<QDateTime> &previous) const
{
    if (!oldestKept || !previous || !previous->isValid()) {
        return next;
    }
    const qint64 back = oldestKept->msecsTo(next);
    if (back > 0 && back <= balance_holds_cpp::kKeptWindowMs) {
        return *oldestKept > *previous ? *oldestKept : *previous;
    }
    return next;
}

void BalanceHolds::notePushed(db::SyncDao &dao, const db::PendingSync &row)
{
    if (!isMoneyRow(row)) {
        return;
    }
    const QByteArray payload = row.payload.toUtf8();
    const Json body = Json::parse(payload.constBegin(), payload.constEnd(), nullptr, false);
    if (!body.is_object()) {
        return;
    }
    BalanceHolds holds;
    holds.collect(row.entityType, body);
    for (const Kind kind : { Kind::customer, Kind::supplier, Kind::cashVault }) {
        for (const QString &id : holds.held(kind)) {
            dao.notePushed(keyOf(kind), id);
        }
    }
}

BalanceHolds::Json BalanceHolds::moved(
    const std::vector<Id> &vaults, const std::vector<Id> &customers, const std::vector<Id> &suppliers)
{
    using balance_holds_cpp::distinct;
    Json lists = Json::object();
    if (Json list = distinct(customers); !list.empty()) {
        lists["customer"] = std::move(list);
    }
    if (Json list = distinct(suppliers); !list.empty()) {
        lists["supplier"] = std::move(list);
    }
    if (Json list = distinct(vaults); !list.empty()) {
        lists["cash_vault"] = std::move(list);
    }
    Json entries = Json::object();
    if (!lists.empty()) {
        entries["_q_moved"] = std::move(lists);
    }
    return entries;
}

std::optional<double> BalanceHolds::number(const Json &value)
{
    if (value.is_number()) {
        return value.get<double>();
    }
    QString text;
    if (value.is_string()) {
        text = QString::fromStdString(value.get<std::string>());
    } else if (!value.is_null()) {
        text = QString::fromStdString(value.dump());
    }
    bool ok = false;
    const double parsed = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(parsed)) {
        return std::nullopt;
    }
    return parsed;
}

BalanceHoldsReader::BalanceHoldsReader(db::AppDatabase &database)
    : m_db(database)
{
}

QCoro::Task<BalanceHolds> BalanceHoldsReader::load()
{
    db::AppDatabase *database = &m_db;
    auto loading = m_db.run([database](db::Connection &) { return BalanceHolds::load(*database); });
    co_return co_await std::move(loading);
}

QCoro::Task<QHash<qint64, std::optional<double>>> BalanceHoldsReader::localBalances(
    BalanceHolds::Kind kind, QSet<QString> ids)
{
    auto reading = m_db.run([kind, ids = std::move(ids)](
                                db::Connection &c) { return BalanceHolds::localBalances(c, kind, ids); });
    co_return co_await std::move(reading);
}

} // namespace korvo::sync
