#include "database/app_database.h"
#include "database/codecs/json_value_text.h"
#include "database/connection/connection.h"
#include "database/daos/sync/sync_dao.h"
#include "database/daos/sync/sync_dao_support.h"

#include <QDateTime>
#include <functional>
#include <nlohmann/json.hpp>

namespace korvo::db {

namespace sync_dao_references_cpp {

using Json = nlohmann::ordered_json;

bool matches(const Json &value, const QString &oldId)
{
    return !value.is_null() && jsonValueText(value) == oldId;
}

// The id written in place of a matching value: a number when it reads as one, unless the
// value was a text and the body's writer keeps its id types.
Json newValue(const Json &oldValue, const QString &newId, bool keepType)
{
    if (keepType && oldValue.is_string()) {
        return Json(newId.toStdString());
    }
    bool isInteger = false;
    const qint64 asInteger = newId.toLongLong(&isInteger);
    return isInteger ? Json(asInteger) : Json(newId.toStdString());
}

// Replaces a matching value under `key` of an object; answers whether it did.
bool replaceMember(
    Json &object, const std::string &key, const QString &oldId, const QString &newId, bool keepType)
{
    if (!object.is_object()) {
        return false;
    }
    const auto it = object.find(key);
    if (it == object.end() || !matches(*it, oldId)) {
        return false;
    }
    *it = newValue(*it, newId, keepType);
    return true;
}

// Replaces the value under `key` in every object of a list.
bool replaceInList(
    Json *list, const std::string &key, const QString &oldId, const QString &newId, bool keepType)
{
    if (!list || !list->is_array()) {
        return false;
    }
    bool changed = false;
    for (Json &element : *list) {
        changed = replaceMember(element, key, oldId, newId, keepType) || changed;
    }
    return changed;
}

Json *member(Json &object, const char *key)
{
    if (!object.is_object()) {
        return nullptr;
    }
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

enum class Form { Value, ListItem, Line, IdList, Marker };

// One rewrite of a reference: the rows of `rowsType` and where their bodies hold the id.
struct Step {
    Form form;
    const char *rowsType;
    const char *key;
    const char *listKey = nullptr;
    bool keepType = false;
    const char *whereKey = nullptr;
    const char *whereValue = nullptr;
};

Step value(const char *rowsType, const char *key)
{
    return { Form::Value, rowsType, key };
}
Step kept(const char *rowsType, const char *key)
{
    return { Form::Value, rowsType, key, nullptr, true };
}
Step valueWhere(const char *rowsType, const char *key, const char *whereKey, const char *whereValue)
{
    return { Form::Value, rowsType, key, nullptr, false, whereKey, whereValue };
}
Step item(const char *rowsType, const char *listKey, const char *key, bool keepType = false)
{
    return { Form::ListItem, rowsType, key, listKey, keepType };
}
Step line(const char *key)
{
    return { Form::Line, nullptr, key };
}
Step idList(const char *rowsType, const char *key)
{
    return { Form::IdList, rowsType, key };
}
Step marker(const char *kind)
{
    return { Form::Marker, nullptr, kind };
}

// The references to each kind of record in queued bodies, in the order they are rewritten.
const QHash<QString, std::vector<Step>> &stepsByType()
{
    static const QHash<QString, std::vector<Step>> steps {
        { QStringLiteral("customer"),
            { marker("customer"), value("invoice", "customer_id"),
                valueWhere("receipt", "source_id", "source_type", "customer"),
                value("visit_log", "customer_id"), item("sales_route", "customers", "customer_id"),
                value("branch_order", "customer_id") } },
        { QStringLiteral("supplier"),
            { marker("supplier"), value("invoice", "supplier_id"),
                valueWhere("receipt", "source_id", "source_type", "supplier") } },
        { QStringLiteral("cash_vault"),
            { marker("cash_vault"), value("invoice", "vault_id"), value("receipt", "vault_id"),
                value("expense", "vault_id"), value("shift", "cash_vault_id"),
                value("cash_vault_transfer", "from_vault_id"), value("cash_vault_transfer", "to_vault_id"),
                item("invoice", "payments", "vault_id"), value("branch_order", "vault_id"),
                value("employee_advance", "vault_id"), value("employee_salary_payment", "vault_id"),
                value("van", "cash_vault_id") } },
        { QStringLiteral("expense_category"), { value("expense", "expense_category_id") } },
        { QStringLiteral("shift"),
            { value("invoice", "shift_id"), value("receipt", "shift_id"), value("expense", "shift_id") } },
        { QStringLiteral("product"),
            { item("invoice", "items", "product_id"), value("product_variation", "product_id"),
                item("stock_transfer", "items", "product_id"), item("stocktake", "lines", "product_id"),
                line("product_id"), item("branch_order", "items", "product_id"),
                idList("promotion", "product_ids") } },
        { QStringLiteral("product_variation"),
            { item("invoice", "items", "variation_id"), line("variation_id"),
                item("stocktake", "lines", "variation_id"), item("branch_order", "items", "variation_id") } },
        { QStringLiteral("receipt"), { valueWhere("visit_log", "document_id", "action", "receipt") } },
        { QStringLiteral("user"),
            { value("visit_log", "user_id"), value("sales_route", "rep_user_id"),
                value("branch_order", "assigned_user_id"), value("van", "rep_user_id") } },
        { QStringLiteral("warehouse"),
            { value("sales_route", "warehouse_id"), kept("product", "warehouse_id"),
                kept("product_variation", "warehouse_id"), kept("stocktake", "warehouse_id"),
                kept("stock_transfer", "from_warehouse_id"), kept("stock_transfer", "to_warehouse_id"),
                item("invoice", "items", "warehouse_id", true), kept("van", "warehouse_id"),
                kept("van", "damaged_warehouse_id"), kept("van", "damaged_home_warehouse_id"),
                kept("van_load", "from_warehouse_id"), value("branch_order", "from_warehouse_id"),
                value("branch_order", "to_warehouse_id") } },
        { QStringLiteral("category"),
            { kept("product", "category_id"), kept("category", "parent_id"),
                idList("promotion", "category_ids") } },
        { QStringLiteral("unit"),
            { kept("product", "default_unit_id"), kept("product", "base_unit_id"),
                item("product", "units", "unit_id", true), item("product", "barcodes", "unit_id", true),
                item("invoice", "items", "unit_id", true), item("stock_transfer", "items", "unit_id", true),
                item("van_load", "lines", "unit_id", true), item("branch_order", "items", "unit_id") } },
        { QStringLiteral("price_level"),
            { item("product", "prices", "price_level_id", true),
                item("branch_order", "items", "price_level_id") } },
        { QStringLiteral("tax"), { kept("product", "tax_id") } },
        { QStringLiteral("customer_type"), { value("customer", "customer_type_id") } },
        { QStringLiteral("employee"),
            { value("employee_advance", "employee_id"), value("employee_salary_payment", "employee_id"),
                value("employee_attendance", "employee_id") } },
        { QStringLiteral("expense"), { value("zakat_payment", "expense_id") } },
    };
    return steps;
}

struct QueuedBody {
    qint64 id;
    QString status;
    Json body;
};

const QString kUnsent = QStringLiteral("status IN ('pending', 'pushing', 'failed')");

// The unsent rows selected by `where` whose payload is a JSON object.
std::vector<QueuedBody> queuedBodies(Connection &c, const QString &where, const std::vector<SqlValue> &args)
{
    std::vector<QueuedBody> out;
    const auto rows = c.select(QStringLiteral("SELECT id, status, payload FROM pending_syncs WHERE ") + where
            + QStringLiteral(" AND ") + kUnsent + QStringLiteral(" ORDER BY id"),
        args);
    for (const ResultRow &row : rows) {
        if (auto body = sync_support::decodeObject(row.textValue(QStringLiteral("payload")))) {
            out.push_back({ row.intValue(QStringLiteral("id")), row.textValue(QStringLiteral("status")),
                std::move(*body) });
        }
    }
    return out;
}

enum class Revive { FailedRows, No };

// Writes a changed body back; a failed row that named the stale id is tried again.
void writeBack(Connection &c, const QueuedBody &row, Revive revive, bool touch = true)
{
    const QString payload = QString::fromStdString(row.body.dump());
    if (!touch) {
        c.execute(QStringLiteral("UPDATE pending_syncs SET payload = ? WHERE id = ?"), { payload, row.id });
        return;
    }
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    if (revive == Revive::FailedRows && row.status == QLatin1String("failed")) {
        c.execute(QStringLiteral("UPDATE pending_syncs SET payload = ?, updated_at = ?, status = 'pending', "
                                 "retry_count = 0, last_error = NULL WHERE id = ?"),
            { payload, now, row.id });
        return;
    }
    c.execute(QStringLiteral("UPDATE pending_syncs SET payload = ?, updated_at = ? WHERE id = ?"),
        { payload, now, row.id });
}

void rewriteRows(Connection &c, const QString &where, const std::vector<SqlValue> &args,
    const std::function<bool(Json &)> &change, Revive revive, bool touch = true)
{
    for (QueuedBody &row : queuedBodies(c, where, args)) {
        if (change(row.body)) {
            writeBack(c, row, revive, touch);
        }
    }
}

const QString kOfType = QStringLiteral("entity_type = ?");

} // namespace sync_dao_references_cpp

std::vector<nlohmann::ordered_json *> SyncDao::lineListsOf(nlohmann::ordered_json &body)
{
    using sync_dao_references_cpp::member;
    std::vector<nlohmann::ordered_json *> lists;
    const auto add = [&lists](nlohmann::ordered_json *candidate) {
        if (candidate && candidate->is_array()) {
            lists.push_back(candidate);
        }
    };
    add(member(body, "items"));
    add(member(body, "lines"));
    for (const char *counted : { "count", "damaged_count" }) {
        if (auto *object = member(body, counted)) {
            add(member(*object, "lines"));
        }
    }
    if (auto *unloads = member(body, "unloads"); unloads && unloads->is_array()) {
        for (auto &unload : *unloads) {
            add(member(unload, "lines"));
        }
    }
    return lists;
}

namespace sync_dao_references_cpp {

void replacePendingPayloadValue(Connection &c, const QString &rowsType, const QString &key,
    const QString &newId, const QString &oldId, bool keepType, const QString &whereKey,
    const QString &whereValue)
{
    const std::string k = key.toStdString();
    const std::string where = whereKey.toStdString();
    rewriteRows(
        c, kOfType, { rowsType },
        [&](Json &body) {
            if (!where.empty()) {
                const auto it = body.find(where);
                if (it == body.end() || it->is_null() || jsonValueText(*it) != whereValue) {
                    return false;
                }
            }
            return replaceMember(body, k, oldId, newId, keepType);
        },
        Revive::FailedRows);
}

void replacePendingListItemValue(Connection &c, const QString &rowsType, const QString &key,
    const QString &listKey, const QString &newId, const QString &oldId, bool keepType)
{
    const std::string k = key.toStdString();
    const std::string list = listKey.toStdString();
    rewriteRows(
        c, kOfType, { rowsType },
        [&](Json &body) { return replaceInList(member(body, list.c_str()), k, oldId, newId, keepType); },
        Revive::FailedRows);
}

void replacePendingLineValue(Connection &c, const QString &key, const QString &newId, const QString &oldId)
{
    const std::string k = key.toStdString();
    rewriteRows(
        c, QStringLiteral("entity_type IN ('van_load', 'van_day')"), {},
        [&](Json &body) {
            bool changed = false;
            for (Json *lines : SyncDao::lineListsOf(body)) {
                changed = replaceInList(lines, k, oldId, newId, false) || changed;
            }
            return changed;
        },
        Revive::FailedRows);
}

void replacePendingIdListValue(
    Connection &c, const QString &rowsType, const QString &key, const QString &newId, const QString &oldId)
{
    const std::string k = key.toStdString();
    rewriteRows(
        c, kOfType, { rowsType },
        [&](Json &body) {
            Json *ids = member(body, k.c_str());
            if (!ids || !ids->is_array()) {
                return false;
            }
            bool changed = false;
            for (Json &id : *ids) {
                if (matches(id, oldId)) {
                    id = newValue(id, newId, false);
                    changed = true;
                }
            }
            return changed;
        },
        Revive::No);
}

void rewriteMovedMarker(Connection &c, const QString &entityType, const QString &oldId, const QString &newId)
{
    const std::string kind = entityType.toStdString();
    rewriteRows(
        c, QStringLiteral("payload LIKE '%\"\\_q\\_moved\"%' ESCAPE '\\'"), {},
        [&](Json &body) {
            Json *moved = member(body, "_q_moved");
            Json *ids = moved ? member(*moved, kind.c_str()) : nullptr;
            if (!ids || !ids->is_array()) {
                return false;
            }
            bool changed = false;
            Json texts = Json::array();
            for (const Json &id : *ids) {
                if (matches(id, oldId)) {
                    texts.push_back(newId.toStdString());
                    changed = true;
                } else {
                    texts.push_back(jsonValueText(id).toStdString());
                }
            }
            if (changed) {
                *ids = std::move(texts);
            }
            return changed;
        },
        Revive::No, false);
}

} // namespace sync_dao_references_cpp

void SyncDao::rewritePendingRefs(const QString &entityType, const QString &oldId, const QString &newId)
{
    using namespace sync_dao_references_cpp;
    const auto &all = stepsByType();
    const auto found = all.constFind(entityType);
    if (found == all.cend()) {
        return;
    }
    for (const Step &step : *found) {
        const QString rowsType = step.rowsType ? QString::fromLatin1(step.rowsType) : QString();
        const QString key = QString::fromLatin1(step.key);
        switch (step.form) {
        case Form::Value:
            replacePendingPayloadValue(connection(), rowsType, key, newId, oldId, step.keepType,
                step.whereKey ? QString::fromLatin1(step.whereKey) : QString(),
                step.whereValue ? QString::fromLatin1(step.whereValue) : QString());
            break;
        case Form::ListItem:
            replacePendingListItemValue(
                connection(), rowsType, key, QString::fromLatin1(step.listKey), newId, oldId, step.keepType);
            break;
        case Form::Line:
            replacePendingLineValue(connection(), key, newId, oldId);
            break;
        case Form::IdList:
            replacePendingIdListValue(connection(), rowsType, key, newId, oldId);
            break;
        case Form::Marker:
            rewriteMovedMarker(connection(), key, oldId, newId);
            break;
        }
    }
}

} // namespace korvo::db
