#include "core/sync/payload_ref_check.h"

#include "core/errors/user_facing_exception.h"
#include "database/connection/connection.h"

#include <array>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>
#include <vector>

namespace korvo::sync {

namespace {
namespace payload_ref_check {

using Json = nlohmann::ordered_json;

// One id a body refers to: "vault_id", or "items.*.product_id" for a field of every object
// of a list.
struct Ref {
    std::string_view list;
    std::string_view field;
    const char *table;
    const char *kind;
    // A 0 there means "none" (an item without a variation).
    bool zeroMeansNone = false;
};

Ref top(std::string_view field, const char *table, const char *kind)
{
    return Ref { {}, field, table, kind, false };
}

Ref each(std::string_view list, std::string_view field, const char *table, const char *kind,
    bool zeroMeansNone = false)
{
    return Ref { list, field, table, kind, zeroMeansNone };
}

struct Rules {
    std::string_view entityType;
    std::vector<Ref> refs;
};

const std::array<Rules, 6> &rules()
{
    static const std::array<Rules, 6> table { {
        { "invoice",
            {
                top("vault_id", "cash_vaults", "vault"),
                top("shift_id", "shifts", "shift"),
                top("related_invoice_id", "invoices", "invoice"),
                each("payments", "vault_id", "cash_vaults", "vault"),
                each("items", "product_id", "products", "product"),
                each("items", "warehouse_id", "warehouses", "warehouse"),
                each("items", "unit_id", "units", "unit"),
                each("items", "variation_id", "product_variations", "variation", true),
            } },
        { "van_load",
            {
                top("from_warehouse_id", "warehouses", "warehouse"),
                each("lines", "product_id", "products", "product"),
                each("lines", "variation_id", "product_variations", "variation", true),
            } },
        { "receipt",
            {
                top("vault_id", "cash_vaults", "vault"),
                top("invoice_id", "invoices", "invoice"),
                top("shift_id", "shifts", "shift"),
            } },
        { "expense",
            {
                top("expense_category_id", "expense_categories", "expense_category"),
                top("vault_id", "cash_vaults", "vault"),
                top("shift_id", "shifts", "shift"),
            } },
        { "cash_vault_transfer",
            {
                top("from_vault_id", "cash_vaults", "vault"),
                top("to_vault_id", "cash_vaults", "vault"),
            } },
        { "branch_order",
            {
                top("vault_id", "cash_vaults", "vault"),
                each("items", "product_id", "products", "product"),
                each("items", "unit_id", "units", "unit"),
                each("items", "variation_id", "product_variations", "variation", true),
            } },
    } };
    return table;
}

const Rules *rulesOf(const QString &entityType)
{
    const QByteArray name = entityType.toUtf8();
    for (const Rules &r : rules()) {
        if (r.entityType == std::string_view(name.constData(), static_cast<size_t>(name.size()))) {
            return &r;
        }
    }
    return nullptr;
}

// Integers stay, other numbers are truncated, anything else is read as trimmed text: empty
// is none, an integer text is that integer (so "0" is 0), other texts (invoice ids) stay.
std::optional<db::SqlValue> normalised(const Json &value)
{
    if (value.is_null()) {
        return std::nullopt;
    }
    if (value.is_number_integer()) {
        if (value.is_number_unsigned()
            && value.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<qint64>::max())) {
            return db::SqlValue(QString::number(value.get<std::uint64_t>()));
        }
        return db::SqlValue(value.get<qint64>());
    }
    if (value.is_number_float()) {
        const double truncated = std::trunc(value.get<double>());
        // Beyond the integers no row can have that id; its text form finds none either.
        if (truncated >= -9.2e18 && truncated <= 9.2e18) {
            return db::SqlValue(static_cast<qint64>(truncated));
        }
        return db::SqlValue(QString::number(truncated, 'f', 0));
    }
    const QString text = (value.is_string() ? QString::fromStdString(value.get<std::string>())
                                            : QString::fromStdString(value.dump()))
                             .trimmed();
    if (text.isEmpty()) {
        return std::nullopt;
    }
    bool isInteger = false;
    const qint64 id = text.toLongLong(&isInteger);
    return isInteger ? db::SqlValue(id) : db::SqlValue(text);
}

bool isZero(const db::SqlValue &value)
{
    return std::holds_alternative<qint64>(value) && std::get<qint64>(value) == 0;
}

// The ids the rule finds in the body, in order.
std::vector<db::SqlValue> valuesIn(const Json &body, const Ref &ref)
{
    std::vector<db::SqlValue> values;
    auto take = [&](const Json &object) {
        const auto it = object.find(std::string(ref.field));
        if (it == object.end()) {
            return;
        }
        auto value = normalised(*it);
        if (value && !(ref.zeroMeansNone && isZero(*value))) {
            values.push_back(std::move(*value));
        }
    };
    if (ref.list.empty()) {
        take(body);
        return values;
    }
    const auto list = body.find(std::string(ref.list));
    if (list == body.end() || !list->is_array()) {
        return values;
    }
    for (const Json &element : *list) {
        if (element.is_object()) {
            take(element);
        }
    }
    return values;
}

} // namespace payload_ref_check
} // namespace

void PayloadRefCheck::assertLocal(
    db::Connection &connection, const QString &entityType, const QString &operation, const QString &payload)
{
    using namespace payload_ref_check;
    const Rules *rules = rulesOf(entityType);
    if (!rules || operation != QLatin1String("create")) {
        return;
    }
    const Json body = Json::parse(payload.toStdString(), nullptr, false);
    if (body.is_discarded() || !body.is_object()) {
        return;
    }
    for (const Ref &ref : rules->refs) {
        // Table names come only from the rules above.
        const QString query = QStringLiteral("SELECT 1 FROM \"") + QLatin1String(ref.table)
            + QStringLiteral("\" WHERE id = ? LIMIT 1");
        for (const db::SqlValue &id : valuesIn(body, ref)) {
            if (connection.select(query, { id }).empty()) {
                throw UserFacingException(QStringLiteral("sync_ref_missing"), { QLatin1String(ref.kind) });
            }
        }
    }
}

} // namespace korvo::sync
