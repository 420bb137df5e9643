#include "core/sync/push/parent_create_hold.h"

#include "database/connection/connection.h"
#include "database/daos/sync/sync_dao.h"

#include <nlohmann/json.hpp>
#include <vector>

namespace korvo::sync {

namespace {
namespace parent_create_hold_cpp {

using Json = nlohmann::ordered_json;

struct Rule {
    const char *key;
    const char *list; // a list of objects that each hold `key`, or null
    const char *parent;
    const char *whereKey = nullptr;
    const char *whereValue = nullptr;
};

struct Rules {
    const char *entityType;
    std::vector<Rule> rules;
};

const std::vector<Rules> &parents()
{
    static const std::vector<Rules> table = {
        { "product_variation", { { "product_id", nullptr, "product" } } },
        { "customer", { { "customer_type_id", nullptr, "customer_type" } } },
        { "product",
            { { "category_id", nullptr, "category" }, { "tax_id", nullptr, "tax" },
                { "warehouse_id", nullptr, "warehouse" }, { "default_unit_id", nullptr, "unit" },
                { "base_unit_id", nullptr, "unit" }, { "unit_id", "units", "unit" },
                { "unit_id", "barcodes", "unit" }, { "price_level_id", "prices", "price_level" } } },
        { "category", { { "parent_id", nullptr, "category" } } },
        { "invoice",
            { { "customer_id", nullptr, "customer" }, { "supplier_id", nullptr, "supplier" },
                { "vault_id", nullptr, "cash_vault" }, { "shift_id", nullptr, "shift" },
                { "product_id", "items", "product" }, { "variation_id", "items", "product_variation" },
                { "vault_id", "payments", "cash_vault" } } },
        { "receipt",
            { { "source_id", nullptr, "customer", "source_type", "customer" },
                { "source_id", nullptr, "supplier", "source_type", "supplier" },
                { "invoice_id", nullptr, "invoice" }, { "vault_id", nullptr, "cash_vault" },
                { "shift_id", nullptr, "shift" } } },
        { "expense",
            { { "vault_id", nullptr, "cash_vault" }, { "expense_category_id", nullptr, "expense_category" },
                { "shift_id", nullptr, "shift" } } },
        { "cash_vault_transfer",
            { { "from_vault_id", nullptr, "cash_vault" }, { "to_vault_id", nullptr, "cash_vault" } } },
        { "employee_advance",
            { { "employee_id", nullptr, "employee" }, { "vault_id", nullptr, "cash_vault" } } },
        { "employee_salary_payment",
            { { "employee_id", nullptr, "employee" }, { "vault_id", nullptr, "cash_vault" } } },
        { "employee_attendance", { { "employee_id", nullptr, "employee" } } },
        { "stock_transfer",
            { { "from_warehouse_id", nullptr, "warehouse" }, { "to_warehouse_id", nullptr, "warehouse" },
                { "product_id", "items", "product" } } },
        { "stocktake", { { "warehouse_id", nullptr, "warehouse" }, { "product_id", "lines", "product" } } },
    };
    return table;
}

const std::vector<Rule> *rulesOf(const QString &entityType)
{
    for (const Rules &rules : parents()) {
        if (entityType == QLatin1String(rules.entityType)) {
            return &rules.rules;
        }
    }
    return nullptr;
}

// A value as text, so that an integer id in a body matches the same id queued as text.
std::optional<QString> textOf(const Json &value)
{
    if (value.is_null()) {
        return std::nullopt;
    }
    return value.is_string() ? QString::fromStdString(value.get<std::string>())
                             : QString::fromStdString(value.dump());
}

std::vector<QString> valuesOf(const Json &body, const Rule &rule)
{
    std::vector<QString> values;
    if (!rule.list) {
        if (const auto it = body.find(rule.key); it != body.end()) {
            if (auto text = textOf(*it)) {
                values.push_back(*text);
            }
        }
        return values;
    }
    const auto list = body.find(rule.list);
    if (list == body.end() || !list->is_array()) {
        return values;
    }
    for (const Json &element : *list) {
        if (!element.is_object()) {
            continue;
        }
        if (const auto it = element.find(rule.key); it != element.end()) {
            if (auto text = textOf(*it)) {
                values.push_back(*text);
            }
        }
    }
    return values;
}

std::optional<ParentCreate> lookUp(const QHash<QString, QString> &index, const db::PendingSync &row)
{
    const std::vector<Rule> *rules = rulesOf(row.entityType);
    if (!rules) {
        return std::nullopt;
    }
    const Json body = Json::parse(row.payload.toStdString(), nullptr, false);
    if (!body.is_object()) {
        return std::nullopt;
    }
    for (const Rule &rule : *rules) {
        if (rule.whereKey) {
            const auto it = body.find(rule.whereKey);
            const QString actual
                = it == body.end() ? QStringLiteral("null") : textOf(*it).value_or(QStringLiteral("null"));
            if (actual != QLatin1String(rule.whereValue)) {
                continue;
            }
        }
        for (const QString &value : valuesOf(body, rule)) {
            const QString key = QLatin1String(rule.parent) + u':' + value;
            if (const auto found = index.constFind(key); found != index.cend()) {
                return ParentCreate { QString::fromLatin1(rule.parent), value, *found };
            }
        }
    }
    return std::nullopt;
}

} // namespace parent_create_hold_cpp
} // namespace

ParentCreateHold::ParentCreateHold(db::SyncDao &dao)
    : m_dao(dao)
{
}

const QSet<QString> &ParentCreateHold::parentTypes()
{
    static const QSet<QString> types = [] {
        QSet<QString> out;
        for (const auto &rules : parent_create_hold_cpp::parents()) {
            for (const auto &rule : rules.rules) {
                out.insert(QString::fromLatin1(rule.parent));
            }
        }
        return out;
    }();
    return types;
}

void ParentCreateHold::refresh()
{
    m_generation = m_dao.movedAsideCount();
    m_index = m_dao.unsentCreateIndex(parentTypes());
}

std::optional<ParentCreate> ParentCreateHold::find(const db::PendingSync &row)
{
    if (!parent_create_hold_cpp::rulesOf(row.entityType)) {
        return std::nullopt;
    }
    if (!m_index || m_generation != m_dao.movedAsideCount()) {
        refresh();
    }
    return parent_create_hold_cpp::lookUp(*m_index, row);
}

std::optional<qint64> ParentCreateHold::of(db::Connection &connection, const db::PendingSync &row)
{
    if (!parent_create_hold_cpp::rulesOf(row.entityType)) {
        return std::nullopt;
    }
    // A write asks once; the index it reads is the outbox as it stands in its transaction.
    const auto parent = parent_create_hold_cpp::lookUp(m_dao.unsentCreateIndex(parentTypes()), row);
    if (!parent) {
        return std::nullopt;
    }
    const db::SqlValue id = connection.scalar(
        QStringLiteral(
            "SELECT id FROM pending_syncs WHERE entity_type = ? AND local_id = ? AND operation = 'create' "
            "AND status IN ('pending', 'pushing', 'failed') ORDER BY id DESC LIMIT 1"),
        { parent->entityType, parent->localId });
    return db::isNull(id) ? std::nullopt : std::optional<qint64>(std::get<qint64>(id));
}

} // namespace korvo::sync
