#include "resource_service.h"

#include "record_store.h"

#include <QUrl>
#include <algorithm>
#include <cmath>
#include <limits>

namespace korvo::server {
namespace {
namespace resource_service_impl {

constexpr int kDefaultPageSize = 200;
constexpr int kMaxPageSize = 1000;

// Fields that only the server writes.
bool serverOwned(const std::string &key)
{
    return key == "id" || key == "created_at" || key == "updated_at" || key == "deleted_at"
        || key == "company_id";
}

// A client's own text key (a UUID) is kept; numbers and numeric texts are the device's local
// ids, which the server replaces by its own.
bool isTextKey(const Json &id)
{
    if (!id.is_string()) {
        return false;
    }
    const QString text = QString::fromStdString(id.get<std::string>()).trimmed();
    bool numeric = false;
    text.toLongLong(&numeric);
    return !text.isEmpty() && !numeric;
}

bool writable(const ResourceSpec &spec, const std::string &key)
{
    return !serverOwned(key) && !spec.hidden.contains(QString::fromStdString(key));
}

// Records stored before a field was hidden never show it either.
Json shown(const ResourceSpec &spec, Json record)
{
    for (const QString &field : spec.hidden) {
        record.erase(field.toStdString());
    }
    return record;
}

// What a filter may name: a plain field, so it can be put into a JSON path as it stands.
bool filterable(const ResourceSpec &spec, const QString &key)
{
    return !key.isEmpty() && key.size() <= 64 && !key.contains(QLatin1Char('"'))
        && !spec.hidden.contains(key);
}

ApiResponse notFound()
{
    return fail(404, QStringLiteral("Record not found."));
}

} // namespace resource_service_impl
} // namespace

using namespace resource_service_impl;

ResourceService::ResourceService(RecordStore &store, const ResourceCatalog &catalog)
    : m_store(store)
    , m_catalog(catalog)
{
}

QString ResourceService::isoTime(const QDateTime &time)
{
    return time.toUTC().toString(Qt::ISODateWithMs);
}

ApiResponse ResourceService::list(
    std::int64_t company, const ResourceSpec &spec, const QUrlQuery &query) const
{
    bool good = true;
    int page = 1;
    if (query.hasQueryItem(QStringLiteral("page"))) {
        page = query.queryItemValue(QStringLiteral("page")).toInt(&good);
        if (!good || page < 1) {
            return invalid("page", QStringLiteral("The page must be a whole number from 1."));
        }
    }
    int perPage = kDefaultPageSize;
    if (query.hasQueryItem(QStringLiteral("per_page"))) {
        perPage = query.queryItemValue(QStringLiteral("per_page")).toInt(&good);
        if (!good || perPage < 1) {
            return invalid("per_page", QStringLiteral("The page size must be a whole number from 1."));
        }
        perPage = std::min(perPage, kMaxPageSize);
    }
    std::optional<std::int64_t> fromMs;
    if (query.hasQueryItem(QStringLiteral("updated_after"))) {
        const qint64 seconds = query.queryItemValue(QStringLiteral("updated_after")).toLongLong(&good);
        if (!good) {
            return invalid(
                "updated_after", QStringLiteral("updated_after must be whole seconds since the epoch."));
        }
        // Inclusive: a record written in the same second as the watermark is sent again
        // rather than missed. Clamped so that a far watermark stays far instead of wrapping.
        constexpr qint64 kLimit = std::numeric_limits<std::int64_t>::max() / 1000;
        fromMs = std::clamp(seconds, -kLimit, kLimit) * 1000;
    }
    // "sync" = 2 is the devices' pull: tombstones are included so deletions travel.
    const bool withDeleted = query.queryItemValue(QStringLiteral("sync")) == QLatin1String("2");

    // Any other query key filters on equality of that field, e.g. "/customers?phone=...".
    std::vector<RecordStore::Filter> filters;
    for (const auto &item : query.queryItems(QUrl::FullyDecoded)) {
        if (item.first == QLatin1String("page") || item.first == QLatin1String("per_page")
            || item.first == QLatin1String("sync") || item.first == QLatin1String("updated_after")) {
            continue;
        }
        if (!filterable(spec, item.first)) {
            return invalid("filter", QStringLiteral("This list cannot be filtered by that field."));
        }
        filters.push_back({ item.first, item.second });
    }

    const std::int64_t first = std::int64_t(page - 1) * perPage;
    RecordStore::Page found = m_store.page(company, spec.path, withDeleted, fromMs, filters, perPage, first);
    const std::int64_t lastPage = std::max<std::int64_t>(1, (found.total + perPage - 1) / perPage);
    Json pageItems = Json::array();
    for (Json &item : found.items) {
        pageItems.push_back(shown(spec, std::move(item)));
    }
    Json data = Json::object();
    data["current_page"] = page;
    data["data"] = std::move(pageItems);
    data["last_page"] = lastPage;
    data["per_page"] = perPage;
    data["total"] = found.total;
    return ok(std::move(data));
}

ApiResponse ResourceService::show(std::int64_t company, const ResourceSpec &spec, const QString &id) const
{
    const auto record = m_store.get(company, spec.path, id);
    if (!record || record->deleted) {
        return notFound();
    }
    return ok(shown(spec, std::move(record->body)));
}

std::optional<ApiResponse> ResourceService::clashes(
    std::int64_t company, const ResourceSpec &spec, const Json &record, const QString &ownId) const
{
    for (const QString &field : spec.unique) {
        const std::string key = field.toStdString();
        const std::optional<QString> value
            = record.contains(key) ? RecordStore::fieldKey(record[key]) : std::nullopt;
        if (!value) {
            continue;
        }
        if (m_store.fieldTaken(company, spec.path, field, *value, ownId)) {
            return invalid(key, QStringLiteral("The %1 has already been taken.").arg(field));
        }
    }
    return std::nullopt;
}

void ResourceService::save(std::int64_t company, const ResourceSpec &spec, const QString &id,
    const Json &record, const QDateTime &now, bool deleted)
{
    const std::int64_t ms = now.toMSecsSinceEpoch();
    m_store.put(company, spec.path, id, record, ms, deleted ? std::optional<std::int64_t>(ms) : std::nullopt);
    m_store.bumpStamp(company, spec.path);
}

ApiResponse ResourceService::create(
    std::int64_t company, const ResourceSpec &spec, const Json &body, const QDateTime &now)
{
    if (!body.is_object()) {
        return invalid("body", QStringLiteral("The body must be a JSON object."));
    }
    Json record = Json::object();
    QString id;
    if (body.contains("id") && isTextKey(body["id"])) {
        id = QString::fromStdString(body["id"].get<std::string>()).trimmed();
        if (m_store.get(company, spec.path, id)) {
            return invalid("id", QStringLiteral("The id has already been taken."));
        }
        record["id"] = id.toStdString();
    } else {
        std::int64_t next = m_store.nextId(company, spec.path);
        // Seeded or text-keyed records may already hold a number.
        while (m_store.get(company, spec.path, QString::number(next))) {
            next = m_store.nextId(company, spec.path);
        }
        id = QString::number(next);
        record["id"] = next;
    }
    for (const auto &[key, value] : body.items()) {
        if (writable(spec, key)) {
            record[key] = value;
        }
    }
    for (const auto &[key, value] : spec.defaults.items()) {
        if (!record.contains(key) || record[key].is_null()) {
            record[key] = value;
        }
    }
    if (!spec.numberField.isEmpty()) {
        const std::string key = spec.numberField.toStdString();
        if (!record.contains(key) || !record[key].is_string() || record[key].get<std::string>().empty()) {
            const QString number
                = QString::number(m_store.nextId(company, spec.path + QStringLiteral("#number")));
            record[key]
                = QString(spec.numberPrefix + number.rightJustified(6, QLatin1Char('0'))).toStdString();
        }
    }
    if (auto refusal = clashes(company, spec, record, id)) {
        return *refusal;
    }
    record["company_id"] = company;
    record["created_at"] = isoTime(now).toStdString();
    record["updated_at"] = record["created_at"];
    record["deleted_at"] = nullptr;
    save(company, spec, id, record, now, false);
    if (spec.movesOnCreate) {
        for (const BalanceMove &move : spec.movesOnCreate(record)) {
            moveBalance(company, move, now);
        }
    }
    if (spec.createsOnCreate) {
        for (const auto &[path, body] : spec.createsOnCreate(record)) {
            if (const ResourceSpec *other = m_catalog.resource(path)) {
                create(company, *other, body, now);
            }
        }
    }
    return ok(record, QStringLiteral("Created."), 201);
}

void ResourceService::moveBalance(std::int64_t company, const BalanceMove &move, const QDateTime &now)
{
    const ResourceSpec *target = m_catalog.resource(move.resource);
    auto existing = target ? m_store.get(company, target->path, move.id) : std::nullopt;
    if (!existing || existing->deleted) {
        return;
    }
    Json record = std::move(existing->body);
    const Json &current = record.contains(move.field) ? record[move.field] : Json();
    const double before = current.is_number() ? current.get<double>() : 0.0;
    record[move.field] = std::round((before + move.delta) * 100.0) / 100.0;
    record["updated_at"] = isoTime(now).toStdString();
    save(company, *target, move.id, record, now, false);
}

ApiResponse ResourceService::update(
    std::int64_t company, const ResourceSpec &spec, const QString &id, const Json &body, const QDateTime &now)
{
    if (!body.is_object()) {
        return invalid("body", QStringLiteral("The body must be a JSON object."));
    }
    auto existing = m_store.get(company, spec.path, id);
    if (!existing || existing->deleted) {
        return notFound();
    }
    Json record = shown(spec, std::move(existing->body));
    for (const auto &[key, value] : body.items()) {
        if (writable(spec, key)) {
            record[key] = value;
        }
    }
    if (auto refusal = clashes(company, spec, record, id)) {
        return *refusal;
    }
    record["updated_at"] = isoTime(now).toStdString();
    save(company, spec, id, record, now, false);
    return ok(record, QStringLiteral("Updated."));
}

ApiResponse ResourceService::remove(
    std::int64_t company, const ResourceSpec &spec, const QString &id, const QDateTime &now)
{
    auto existing = m_store.get(company, spec.path, id);
    if (!existing || existing->deleted) {
        return notFound();
    }
    Json record = std::move(existing->body);
    record["updated_at"] = isoTime(now).toStdString();
    record["deleted_at"] = record["updated_at"];
    save(company, spec, id, record, now, true);
    Json data = Json::object();
    data["id"] = record["id"];
    return ok(std::move(data), QStringLiteral("Deleted."));
}

ApiResponse ResourceService::act(
    std::int64_t company, const ActionSpec &action, const QString &id, const Json &body, const QDateTime &now)
{
    const ResourceSpec *spec = m_catalog.resource(action.resource);
    auto existing = spec ? m_store.get(company, spec->path, id) : std::nullopt;
    if (!existing || existing->deleted) {
        return notFound();
    }
    const Json input = body.is_object() ? body : Json::object();
    Json record = shown(*spec, std::move(existing->body));
    const QString status = record.contains("status") && record["status"].is_string()
        ? QString::fromStdString(record["status"].get<std::string>())
        : QString();
    // Asking again for the state the record is already in changes nothing.
    if (!action.to.isEmpty() && status == action.to && !action.mergeBody && !action.effect) {
        return ok(record, QStringLiteral("Unchanged."));
    }
    if (!action.from.isEmpty() && !action.from.contains(status)) {
        return invalid("status",
            QStringLiteral("Cannot %1 a record whose status is \"%2\".").arg(action.action, status));
    }
    if (action.effect) {
        if (auto refusal = action.effect(record, input)) {
            return *refusal;
        }
    }
    if (action.mergeBody) {
        for (const auto &[key, value] : input.items()) {
            if (writable(*spec, key) && key != "amount" && key != "status") {
                record[key] = value;
            }
        }
        // A merged body may carry a field no two records share.
        if (auto refusal = clashes(company, *spec, record, id)) {
            return *refusal;
        }
    }
    if (!action.to.isEmpty()) {
        record["status"] = action.to.toStdString();
    }
    record["updated_at"] = isoTime(now).toStdString();
    save(company, *spec, id, record, now, false);
    if (action.createdBody) {
        const ResourceSpec *other = m_catalog.resource(action.alsoCreates);
        if (const std::optional<Json> created = action.createdBody(record, input); created && other) {
            // A copy the collection already holds (the same client uuid) is not written again.
            create(company, *other, *created, now);
        }
    }
    return ok(record, QStringLiteral("Done."));
}

ApiResponse ResourceService::bulk(
    std::int64_t company, const ResourceSpec &spec, const Json &body, const QDateTime &now)
{
    const std::string listKey = spec.bulkKey.toStdString();
    if (!body.is_object() || !body.contains(listKey) || !body[listKey].is_array()) {
        return invalid(listKey, QStringLiteral("A list of records is required."));
    }
    Json created = Json::array();
    Json errors = Json::array();
    const Json &items = body[listKey];
    for (size_t i = 0; i < items.size(); ++i) {
        ApiResponse one = create(company, spec, items[i], now);
        if (one.status == 201) {
            created.push_back(std::move(one.body["data"]));
        } else {
            Json error = Json::object();
            error["index"] = i;
            error["errors"] = one.body.value("errors", Json::object());
            errors.push_back(std::move(error));
        }
    }
    ApiResponse answer = ok(std::move(created));
    answer.body["errors"] = std::move(errors);
    return answer;
}

Json ResourceService::changeStamps(std::int64_t company) const
{
    const QMap<QString, std::int64_t> stored = m_store.stamps(company);
    Json stamps = Json::object();
    for (const ResourceSpec &spec : m_catalog.resources()) {
        stamps[spec.pullKey.toStdString()] = stored.value(spec.path, 0);
    }
    return stamps;
}

} // namespace korvo::server
