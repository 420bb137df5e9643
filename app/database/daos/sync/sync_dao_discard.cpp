#include "database/all_daos.h"
#include "database/app_database.h"
#include "database/codecs/json_value_text.h"
#include "database/connection/connection.h"
#include "database/daos/sync/sync_dao.h"
#include "database/daos/sync/sync_dao_support.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace korvo::db {

namespace sync_dao_discard_cpp {

using Json = nlohmann::ordered_json;

// A van load that was only requested goes with the close that asked for it.
void dropRequestedLoad(const VanLoadsDao &loads, const QString &loadId)
{
    const auto load = loads.loadById(loadId);
    if (load && load->status == QLatin1String("requested")) {
        loads.deleteLoad(loadId);
    }
}

std::optional<qint64> integerOf(const QString &text)
{
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

QString deviceId(const PendingSync &row)
{
    return row.serverId ? *row.serverId : row.localId;
}

bool namesProduct(Json &body)
{
    const auto named = [](const Json &object) {
        if (!object.is_object()) {
            return false;
        }
        const auto it = object.find("product_id");
        return it != object.end() && !it->is_null();
    };
    if (named(body)) {
        return true;
    }
    for (Json *lines : SyncDao::lineListsOf(body)) {
        for (const Json &line : *lines) {
            if (named(line)) {
                return true;
            }
        }
    }
    return false;
}

const QHash<QString, QString> &createdTables()
{
    // Rows that a discarded create leaves behind and that no outbox row will ever remove.
    static const QHash<QString, QString> tables {
        { QStringLiteral("promotion"), QStringLiteral("promotions") },
        { QStringLiteral("product_addon"), QStringLiteral("product_addons") },
        { QStringLiteral("product_addon_group"), QStringLiteral("product_addon_groups") },
    };
    return tables;
}

bool isVaultAdjustment(const QString &entityType, const QString &endpoint)
{
    return entityType == QLatin1String("cash_vault")
        && (endpoint.endsWith(QLatin1String("/add-balance"))
            || endpoint.endsWith(QLatin1String("/subtract-balance")));
}

} // namespace sync_dao_discard_cpp

bool SyncDao::isVaultAdjustmentRow(const PendingSync &row)
{
    return sync_dao_discard_cpp::isVaultAdjustment(row.entityType, row.endpoint);
}

bool SyncDao::isTransferApprovalRow(const PendingSync &row)
{
    return row.entityType == QLatin1String("stock_transfer")
        && row.endpoint.endsWith(QLatin1String("/approve"));
}

void SyncDao::discardLocalEffects(const PendingSync &row)
{
    using namespace sync_dao_discard_cpp;
    if (isVaultAdjustmentRow(row)) {
        discardVaultAdjustment(row);
        return;
    }
    if (isTransferApprovalRow(row)) {
        discardTransferApproval(row);
        return;
    }
    Connection &c = connection();
    const bool isCreate = row.operation == QLatin1String("create");
    if (isCreate && createdTables().contains(row.entityType)) {
        c.execute(QStringLiteral("DELETE FROM \"") + createdTables().value(row.entityType)
                + QStringLiteral("\" WHERE id = ?"),
            { row.localId });
        if (row.entityType == QLatin1String("product_addon")) {
            db().productAddonsDao().deleteLinksByAddon(row.localId);
        }
        return;
    }
    const bool vanDay = row.entityType == QLatin1String("van_day");
    if (!vanDay && row.entityType != QLatin1String("van_load")) {
        return;
    }
    Json body = sync_support::decodeMap(row.payload);
    c.transaction([&] {
        if (vanDay && isCreate) {
            // A day already closed stays.
            c.execute(
                QStringLiteral("DELETE FROM van_days WHERE id = ? AND status = 'open'"), { row.localId });
        } else if (vanDay && row.endpoint.endsWith(QLatin1String("/close"))) {
            const auto unloads = body.find("unloads");
            if (unloads != body.end() && unloads->is_array()) {
                for (const Json &unload : *unloads) {
                    const auto id = unload.is_object() ? unload.find("id") : unload.end();
                    if (unload.is_object() && id != unload.end() && !id->is_null()) {
                        dropRequestedLoad(db().vanLoadsDao(), jsonValueText(*id));
                    }
                }
            }
            const auto handover = body.find("handover");
            if (handover != body.end() && handover->is_object()) {
                const auto id = handover->find("id");
                if (id != handover->end() && !id->is_null()) {
                    c.execute(
                        QStringLiteral("DELETE FROM cash_handovers WHERE id = ? AND status = 'declared'"),
                        { jsonValueText(*id) });
                }
            }
        }
    });
    // The next product pull starts over and brings the server's stock back.
    if (namesProduct(body)) {
        forgetPullWatermark(QStringLiteral("product"));
    }
}

void SyncDao::discardVaultAdjustment(const PendingSync &row)
{
    const nlohmann::ordered_json body = sync_support::decodeMap(row.payload);
    const auto amountAt = body.find("amount");
    const auto vaultId = sync_dao_discard_cpp::integerOf(sync_dao_discard_cpp::deviceId(row));
    if (amountAt == body.end() || !amountAt->is_number() || !vaultId) {
        return;
    }
    const double amount = amountAt->get<double>();
    const bool adds = row.endpoint.endsWith(QLatin1String("/add-balance"));
    const qint64 queuedAt = row.createdAt.toSecsSinceEpoch();
    Connection &c = connection();
    c.transaction([&] {
        const auto uuid = body.find("client_uuid");
        if (uuid != body.end() && uuid->is_string()) {
            // Only the device's own rows: a promoted adjustment is the server's record.
            c.execute(QStringLiteral(
                          "DELETE FROM cash_vault_adjustments WHERE client_uuid = ? AND id > 1000000000"),
                { jsonValueText(*uuid) });
        }
        const auto receipts = c.select(
            QStringLiteral(
                "SELECT id, created_at FROM receipts WHERE vault_id = ? AND type = ? AND amount = ? "
                "AND invoice_id IS NULL AND (source_type IS NULL OR source_type = '') ORDER BY rowid"),
            { *vaultId, adds ? QStringLiteral("in") : QStringLiteral("out"), amount });
        std::optional<qint64> nearest;
        qint64 bestDistance = 0;
        for (const ResultRow &receipt : receipts) {
            const SqlValue createdAt = receipt.value(QStringLiteral("created_at"));
            if (isNull(createdAt)) {
                continue;
            }
            const qint64 distance = std::llabs(receipt.intValue(QStringLiteral("created_at")) - queuedAt);
            if (distance <= 60 && (!nearest || distance < bestDistance)) {
                nearest = receipt.intValue(QStringLiteral("id"));
                bestDistance = distance;
            }
        }
        if (!nearest) {
            return;
        }
        c.execute(QStringLiteral("DELETE FROM receipts WHERE id = ?"), { *nearest });
        c.execute(QStringLiteral("UPDATE cash_vaults SET current_balance = current_balance ")
                + (adds ? QStringLiteral("- ?") : QStringLiteral("+ ?")) + QStringLiteral(" WHERE id = ?"),
            { amount, *vaultId });
    });
}

void SyncDao::discardTransferApproval(const PendingSync &row)
{
    if (const auto id = sync_dao_discard_cpp::integerOf(sync_dao_discard_cpp::deviceId(row))) {
        db().stockTransfersDao().revertLocalApproval(*id);
    }
}

std::optional<QString> SyncDao::discardUnsentCreate(const PendingSync &row)
{
    using namespace sync_dao_discard_cpp;
    const std::optional<QString> table = sync_support::entityTableName(row.entityType);
    const std::optional<qint64> localId = integerOf(row.localId);
    if (row.operation != QLatin1String("create") || !table || !localId
        || (row.serverId && *row.serverId != row.localId)) {
        return std::nullopt;
    }
    Connection &c = connection();
    return c.transaction([&]() -> std::optional<QString> {
        c.execute(QStringLiteral("DELETE FROM pending_syncs WHERE entity_type = ? AND local_id = ?"),
            { row.entityType, row.localId });
        if (row.entityType == QLatin1String("product")) {
            const auto variations = c.select(QStringLiteral(
                "SELECT id, payload FROM pending_syncs WHERE entity_type = 'product_variation'"));
            for (const ResultRow &variation : variations) {
                const auto body = sync_support::decodeObject(variation.textValue(QStringLiteral("payload")));
                if (!body) {
                    continue;
                }
                const auto product = body->find("product_id");
                if (product != body->end() && !product->is_null() && jsonValueText(*product) == row.localId) {
                    c.execute(QStringLiteral("DELETE FROM pending_syncs WHERE id = ?"),
                        { variation.intValue(QStringLiteral("id")) });
                }
            }
        }
        static const QStringList parked { QStringLiteral("customer"), QStringLiteral("supplier"),
            QStringLiteral("product") };
        if (!parked.contains(row.entityType) || *localId < 0) {
            return std::nullopt;
        }
        // Parked below every id the server or the device hands out, so it never clashes.
        const QString quoted = QLatin1Char('"') + *table + QLatin1Char('"');
        const QString free
            = c.select(QStringLiteral("SELECT MIN(0, COALESCE(MIN(id), 0)) - 1 AS free FROM ") + quoted)
                  .front()
                  .textValue(QStringLiteral("free"));
        renameRow(row.entityType, *table, row.localId, free);
        rewritePendingRefs(row.entityType, row.localId, free);
        notePromotion(row.entityType, row.localId, free);
        return free;
    });
}

bool SyncDao::recordsAPayment(const nlohmann::ordered_json &payload)
{
    if (!payload.is_object()) {
        return false;
    }
    for (const char *key : { "update_invoice", "update_vault", "update_balance" }) {
        const auto it = payload.find(key);
        if (it == payload.end() || !it->is_boolean() || it->get<bool>()) {
            return false;
        }
    }
    return true;
}

std::optional<PendingSync> SyncDao::paymentOf(const PendingSync &row)
{
    if (row.entityType != QLatin1String("receipt") || row.operation != QLatin1String("create")) {
        return std::nullopt;
    }
    const auto body = sync_support::decodeObject(row.payload);
    if (!body) {
        return std::nullopt;
    }
    const auto payRow = body->find("_q_pay_row");
    if (payRow == body->end() || !payRow->is_number_integer() || !recordsAPayment(*body)) {
        return std::nullopt;
    }
    auto payment = getPendingById(payRow->get<qint64>());
    if (payment && payment->entityType == QLatin1String("invoice")
        && payment->operation == QLatin1String("pay")) {
        return payment;
    }
    return std::nullopt;
}

std::optional<PendingSync> SyncDao::recordOfPayment(const PendingSync &row)
{
    if (row.entityType != QLatin1String("invoice") || row.operation != QLatin1String("pay")) {
        return std::nullopt;
    }
    const auto receipts = db().pendingSyncs().select(connection(),
        QStringLiteral("WHERE entity_type = 'receipt' AND operation = 'create' AND id > ? "
                       "AND payload LIKE '%\\_q\\_pay\\_row%' ESCAPE '\\' ORDER BY id"),
        { row.id });
    for (const PendingSync &receipt : receipts) {
        const auto body = sync_support::decodeObject(receipt.payload);
        if (!body) {
            continue;
        }
        const auto payRow = body->find("_q_pay_row");
        if (payRow != body->end() && payRow->is_number()
            && payRow->get<double>() == static_cast<double>(row.id)) {
            return receipt;
        }
    }
    return std::nullopt;
}

} // namespace korvo::db
