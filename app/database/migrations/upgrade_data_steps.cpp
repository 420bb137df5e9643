#include "database/migrations/upgrade_data_steps.h"

#include "core/utils/uuid_generator.h"
#include "database/codecs/variation_codec.h"
#include "database/connection/connection.h"

#include <QDateTime>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>

namespace korvo::db {

namespace upgrade_data_steps_cpp {

using Json = nlohmann::ordered_json;

std::optional<Json> parseObject(const QString &text)
{
    try {
        Json json = Json::parse(text.toStdString());
        if (json.is_object()) {
            return json;
        }
    } catch (const std::exception &) {
    }
    return std::nullopt;
}

std::optional<QString> optionalText(const SqlValue &value)
{
    if (const auto *s = std::get_if<QString>(&value)) {
        return *s;
    }
    return std::nullopt;
}

int repairProducts(Connection &c)
{
    const auto rows = c.select(QStringLiteral(
        "SELECT id, variation_attributes FROM products WHERE variation_attributes IS NOT NULL AND "
        "variation_attributes != ''"));
    int count = 0;
    for (const ResultRow &row : rows) {
        const QString stored = row.textValue(QStringLiteral("variation_attributes"));
        const std::optional<QString> cleaned
            = VariationCodec::encodeSchema(VariationCodec::decodeSchema(stored));
        if (cleaned && *cleaned == stored) {
            continue;
        }
        c.execute(QStringLiteral("UPDATE products SET variation_attributes = ? WHERE id = ?"),
            { cleaned ? SqlValue(*cleaned) : SqlValue(), row.value(QStringLiteral("id")) });
        ++count;
    }
    return count;
}

std::pair<int, int> repairPendingPayloads(Connection &c)
{
    const auto rows
        = c.select(QStringLiteral("SELECT id, payload, status FROM pending_syncs WHERE entity_type = "
                                  "'product' AND payload LIKE '%variation_attributes%'"));
    int payloads = 0;
    int requeued = 0;
    for (const ResultRow &row : rows) {
        const QString body = sanitizeVariationPayload(row.textValue(QStringLiteral("payload")));
        if (body.isEmpty()) {
            continue;
        }
        const SqlValue id = row.value(QStringLiteral("id"));
        c.execute(QStringLiteral("UPDATE pending_syncs SET payload = ? WHERE id = ?"), { body, id });
        ++payloads;
        if (row.textValue(QStringLiteral("status")) == QLatin1String("failed")) {
            c.execute(QStringLiteral("UPDATE pending_syncs SET status = 'pending', retry_count = 0, "
                                     "last_error = NULL WHERE id = ?"),
                { id });
            ++requeued;
        }
    }
    return { payloads, requeued };
}

double realOf(const SqlValue &value)
{
    if (const auto *d = std::get_if<double>(&value)) {
        return *d;
    }
    if (const auto *i = std::get_if<qint64>(&value)) {
        return static_cast<double>(*i);
    }
    return 0.0;
}

double openingCost(Connection &c, qint64 productId, qint64 variationId)
{
    if (variationId != 0) {
        const SqlValue price = c.scalar(
            QStringLiteral("SELECT purchase_price FROM product_variations WHERE id = ?"), { variationId });
        if (!isNull(price)) {
            return realOf(price);
        }
    }
    // No product, or no price, costs 0.
    return realOf(
        c.scalar(QStringLiteral("SELECT purchase_price FROM products WHERE id = ?"), { productId }));
}

void writeAverageCost(Connection &c, qint64 productId, qint64 variationId, double cost)
{
    if (variationId != 0) {
        c.execute(QStringLiteral("UPDATE product_variations SET average_cost = ? WHERE id = ?"),
            { cost, variationId });
    } else {
        c.execute(QStringLiteral("UPDATE products SET average_cost = ? WHERE id = ?"), { cost, productId });
    }
}

} // namespace upgrade_data_steps_cpp

QString VariationAttributesRepairResult::toString() const
{
    return QStringLiteral("products: ") + QString::number(products) + QStringLiteral(", payloads: ")
        + QString::number(payloads) + QStringLiteral(", requeued: ") + QString::number(requeued);
}

QString sanitizeVariationPayload(const QString &body)
{
    using upgrade_data_steps_cpp::Json;
    try {
        std::optional<Json> object = upgrade_data_steps_cpp::parseObject(body);
        if (!object) {
            return {};
        }
        const auto member = object->find("variation_attributes");
        if (member == object->end() || !member->is_array()) {
            return {};
        }
        const Json given = *member;
        const std::optional<QString> cleaned = VariationCodec::encodeSchema(
            VariationCodec::decodeSchema(QString::fromStdString(given.dump())));
        const Json payloadForm = cleaned ? Json::parse(cleaned->toStdString()) : Json::array();
        if (payloadForm.size() == given.size() && payloadForm.dump() == given.dump()) {
            return {};
        }
        (*object)["variation_attributes"] = payloadForm;
        return QString::fromStdString(object->dump());
    } catch (const std::exception &) {
        return {};
    }
}

VariationAttributesRepairResult repairEmptyVariationAttributes(Connection &connection)
{
    VariationAttributesRepairResult result;
    result.products = upgrade_data_steps_cpp::repairProducts(connection);
    const auto [payloads, requeued] = upgrade_data_steps_cpp::repairPendingPayloads(connection);
    result.payloads = payloads;
    result.requeued = requeued;
    return result;
}

int seedOpeningCostLayers(Connection &connection)
{
    const auto rows
        = connection.select(QStringLiteral("SELECT ps.product_id AS product_id,        ps.variation_id AS "
                                           "variation_id,        SUM(ps.quantity) AS "
                                           "on_hand FROM product_stocks ps GROUP BY ps.product_id, "
                                           "ps.variation_id HAVING SUM(ps.quantity) > 0"));
    if (rows.empty()) {
        return 0;
    }
    const QDateTime moment = QDateTime::currentDateTime();
    const qint64 seconds = moment.toSecsSinceEpoch();
    const qint64 baseSequence = moment.toMSecsSinceEpoch() * 1000;
    int count = 0;
    for (const ResultRow &row : rows) {
        const qint64 productId = row.intValue(QStringLiteral("product_id"));
        const qint64 variationId = row.intValue(QStringLiteral("variation_id"));
        const double onHand = upgrade_data_steps_cpp::realOf(row.value(QStringLiteral("on_hand")));
        if (!connection
                 .select(QStringLiteral(
                             "SELECT 1 FROM cost_layers WHERE product_id = ? AND variation_id = ? LIMIT 1"),
                     { productId, variationId })
                 .empty()) {
            continue;
        }
        const double cost = upgrade_data_steps_cpp::openingCost(connection, productId, variationId);
        connection.execute(
            QStringLiteral(
                "INSERT OR REPLACE INTO cost_layers (id, product_id, variation_id, unit_cost, quantity, "
                "remaining_quantity, source_type, source_id, received_at, received_seq, expiry_date, "
                "created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, 'opening', NULL, ?, ?, NULL, ?, ?)"),
            { uuid_generator::generateUuidV4(), productId, variationId, cost, onHand, onHand, seconds,
                baseSequence + count, seconds, seconds });
        upgrade_data_steps_cpp::writeAverageCost(connection, productId, variationId, cost);
        ++count;
    }
    return count;
}

void grantToEveryRole(Connection &connection, const QString &code)
{
    connection.execute(
        QStringLiteral("INSERT INTO role_permissions (role_id, permission_code) SELECT r.id, ?1 "
                       "FROM roles r WHERE NOT EXISTS (SELECT 1 FROM role_permissions p WHERE "
                       "p.role_id = r.id AND p.permission_code = ?1)"),
        { code });
}

int carryQueuedVaultAdjustments(Connection &connection)
{
    using upgrade_data_steps_cpp::Json;
    const auto rows = connection.select(QStringLiteral(
        "SELECT local_id, server_id, payload, endpoint, created_at FROM pending_syncs WHERE entity_type = "
        "'cash_vault'"));
    int count = 0;
    for (const ResultRow &row : rows) {
        const QString endpoint = row.textValue(QStringLiteral("endpoint"));
        QString operation;
        if (endpoint.endsWith(QLatin1String("/add-balance"))) {
            operation = QStringLiteral("add");
        } else if (endpoint.endsWith(QLatin1String("/subtract-balance"))) {
            operation = QStringLiteral("subtract");
        } else {
            continue;
        }
        const std::optional<Json> body
            = upgrade_data_steps_cpp::parseObject(row.textValue(QStringLiteral("payload")));
        if (!body || !body->contains("amount") || body->at("amount").is_null()) {
            continue;
        }
        const Json &amountJson = body->at("amount");
        if (!amountJson.is_number()) {
            throw std::invalid_argument("cash_vault request: \"amount\" is not a number");
        }
        const auto uuid = body->find("client_uuid");
        if (uuid == body->end() || !uuid->is_string()) {
            continue;
        }
        const std::optional<QString> serverId
            = upgrade_data_steps_cpp::optionalText(row.value(QStringLiteral("server_id")));
        bool ok = false;
        const qint64 vaultId
            = (serverId ? *serverId : row.textValue(QStringLiteral("local_id"))).toLongLong(&ok);
        if (!ok) {
            continue;
        }
        const SqlValue createdAt = row.value(QStringLiteral("created_at"));
        SqlValue occurredAt = createdAt;
        const auto occurred = body->find("occurred_at");
        if (occurred != body->end() && occurred->is_string()) {
            const QDateTime at = QDateTime::fromString(
                QString::fromStdString(occurred->get<std::string>()), Qt::ISODateWithMs);
            if (at.isValid()) {
                occurredAt = SqlValue(at.toSecsSinceEpoch());
            }
        }
        SqlValue reason;
        const auto reasonJson = body->find("reason");
        if (reasonJson != body->end() && reasonJson->is_string()) {
            reason = QString::fromStdString(reasonJson->get<std::string>());
        }
        const QString clientUuid = QString::fromStdString(uuid->get<std::string>());
        // The declared limits of the table, as the data layer checks them before an insert.
        if (clientUuid.size() > 36) {
            throw std::invalid_argument("cash_vault_adjustments.client_uuid longer than 36");
        }
        if (const auto *text = std::get_if<QString>(&reason); text && text->size() > 30) {
            throw std::invalid_argument("cash_vault_adjustments.reason longer than 30");
        }
        connection.execute(
            QStringLiteral(
                "INSERT OR IGNORE INTO cash_vault_adjustments (client_uuid, vault_id, operation, amount, "
                "reason, occurred_at, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
            { clientUuid, vaultId, operation, amountJson.get<double>(), reason, occurredAt, createdAt,
                createdAt });
        ++count;
    }
    return count;
}

} // namespace korvo::db
