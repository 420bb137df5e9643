#include "core/sync/party_ref_guard.h"

#include "core/errors/user_facing_exception.h"
#include "database/app_database.h"
#include "database/connection/connection.h"
#include "database/daos/sync/sync_dao.h"

namespace korvo::sync {

namespace {
namespace party_ref_guard {

bool isParty(const QString &kind)
{
    return kind == QLatin1String("customer") || kind == QLatin1String("supplier");
}

bool existsIn(db::Connection &c, const QString &kind, qint64 id)
{
    const QString query = kind == QLatin1String("customer")
        ? QStringLiteral("SELECT 1 FROM customers WHERE id = ? LIMIT 1")
        : QStringLiteral("SELECT 1 FROM suppliers WHERE id = ? LIMIT 1");
    return !c.select(query, { id }).empty();
}

} // namespace party_ref_guard
} // namespace

PartyRefGuard::PartyRefGuard(db::AppDatabase &database)
    : m_db(database)
{
}

QCoro::Task<std::optional<qint64>> PartyRefGuard::resolve(
    QString kind, std::optional<qint64> id, Accepted accepted)
{
    using party_ref_guard::existsIn;
    if (!id || !party_ref_guard::isParty(kind)) {
        co_return id;
    }
    const qint64 partyId = *id;
    auto local = m_db.run([kind, partyId](db::Connection &c) { return existsIn(c, kind, partyId); });
    if (co_await std::move(local)) {
        co_return id;
    }
    if (accepted) {
        auto held = accepted();
        if (co_await std::move(held) == id) {
            co_return id;
        }
    }
    // Renumbered since the document was opened: the party lives on under its new id.
    db::AppDatabase *database = &m_db;
    auto promoted = m_db.run([database, kind, partyId](db::Connection &c) -> std::optional<qint64> {
        const auto newId = database->syncDao().promotedId(kind, QString::number(partyId));
        bool isInteger = false;
        const qint64 value = newId ? newId->toLongLong(&isInteger) : 0;
        if (isInteger && existsIn(c, kind, value)) {
            return value;
        }
        return std::nullopt;
    });
    if (auto renumbered = co_await std::move(promoted)) {
        co_return renumbered;
    }
    throw UserFacingException(kind + QStringLiteral("_no_longer_exists"));
}

QCoro::Task<bool> PartyRefGuard::hasQueuedCreate(QString entityType, QString localId)
{
    db::AppDatabase *database = &m_db;
    auto task = m_db.run([database, entityType, localId](db::Connection &) {
        for (const db::PendingSync &row : database->syncDao().queuedRowsFor(entityType, localId)) {
            if (row.operation == QLatin1String("create")) {
                return true;
            }
        }
        return false;
    });
    co_return co_await std::move(task);
}

QCoro::Task<std::optional<qint64>> PartyRefGuard::acceptedPartyOf(
    std::optional<db::Invoice> invoice, QString kind)
{
    if (!invoice) {
        co_return std::nullopt;
    }
    std::optional<qint64> party;
    if (kind == QLatin1String("customer")) {
        party = invoice->customerId;
    } else if (kind == QLatin1String("supplier")) {
        party = invoice->supplierId;
    }
    if (!party) {
        co_return std::nullopt;
    }
    // A create still queued: the server has accepted nothing for this invoice yet.
    auto queued = hasQueuedCreate(QStringLiteral("invoice"), invoice->id);
    if (co_await std::move(queued)) {
        co_return std::nullopt;
    }
    co_return party;
}

QCoro::Task<std::optional<qint64>> PartyRefGuard::acceptedSourceOf(
    std::optional<db::Receipt> receipt, QString sourceType)
{
    if (!receipt || receipt->sourceType != sourceType || !receipt->sourceId) {
        co_return std::nullopt;
    }
    auto queued = hasQueuedCreate(QStringLiteral("receipt"), QString::number(receipt->id));
    if (co_await std::move(queued)) {
        co_return std::nullopt;
    }
    co_return receipt->sourceId;
}

QCoro::Task<std::optional<qint64>> PartyRefGuard::editablePartyOf(db::Invoice invoice, QString kind)
{
    const bool customer = kind == QLatin1String("customer");
    const std::optional<qint64> party = customer ? invoice.customerId : invoice.supplierId;
    const QString partyKind = customer ? QStringLiteral("customer") : QStringLiteral("supplier");
    Accepted accepted = [this, invoice, kind]() { return acceptedPartyOf(invoice, kind); };
    try {
        auto task = resolve(partyKind, party, std::move(accepted));
        co_return co_await std::move(task);
    } catch (const UserFacingException &) {
        co_return std::nullopt;
    }
}

} // namespace korvo::sync
