#include "api_routes.h"

#include "account_routes.h"
#include "credentials.h"
#include "record_store.h"
#include "resource_service.h"
#include "user_accounts.h"

#include <algorithm>

namespace korvo::server {
namespace {
namespace api_routes_impl {

constexpr int kPollSeconds = 60;

QString text(const Json &body, const char *key)
{
    if (!body.is_object() || !body.contains(key) || !body[key].is_string()) {
        return {};
    }
    return QString::fromStdString(body[key].get<std::string>());
}

Json recordOrEmpty(const RecordStore &store, std::int64_t company, const char *resource, const QString &id)
{
    const auto record = store.get(company, QString::fromLatin1(resource), id);
    return record && !record->deleted ? record->body : Json::object();
}

QString idOf(const Json &record, const char *key)
{
    if (!record.contains(key)) {
        return {};
    }
    const Json &v = record[key];
    return v.is_string() ? QString::fromStdString(v.get<std::string>()) : QString::fromStdString(v.dump());
}

Json permissionCodes(const Json &role)
{
    Json codes = Json::array();
    for (const Json &p : role.value("permissions", Json::array())) {
        if (p.is_object() && p.contains("permission_code")) {
            codes.push_back(p["permission_code"]);
        }
    }
    return codes;
}

// The company record without the settings that travel beside it.
std::pair<Json, Json> companyParts(const RecordStore &store, std::int64_t company)
{
    Json body = store.company(company).value_or(Json::object());
    Json settings = body.value("company_settings", Json::object());
    body.erase("company_settings");
    return { body, settings };
}

ApiResponse login(RecordStore &store, const ApiRequest &request)
{
    const QString username = text(request.body, "username").trimmed();
    const QString password = text(request.body, "password");
    if (username.isEmpty() || password.isEmpty()) {
        Json errors = Json::object();
        if (username.isEmpty()) {
            errors["username"] = Json::array({ "The username field is required." });
        }
        if (password.isEmpty()) {
            errors["password"] = Json::array({ "The password field is required." });
        }
        return fail(422, QStringLiteral("The given data was invalid."), std::move(errors));
    }
    // Registered user names are kept in lower case.
    auto credential = store.credential(username);
    if (!credential) {
        credential = store.credential(username.toLower());
    }
    // The hash is computed either way so that a missing user takes as long as a wrong password.
    const bool match = credentials::verifyPassword(
        password, credential ? credential->passwordHash : credentials::hashPassword(QStringLiteral("-")));
    if (!credential || !match) {
        return fail(401, QStringLiteral("Invalid username or password."));
    }
    const Json user
        = recordOrEmpty(store, credential->companyId, "users", QString::number(credential->userId));
    // A state that cannot be read as "active" refuses rather than lets in.
    if (flagOf(user, "is_active", true) != true) {
        return fail(403, QStringLiteral("This account is disabled."));
    }
    if (auto unverified = account_routes::refuseUnverified(store, credential->userId)) {
        return *unverified;
    }
    const QString token = credentials::randomHex(32);
    Session session;
    session.userId = credential->userId;
    session.companyId = credential->companyId;
    session.tokenHash = credentials::sha256Hex(token.toLatin1());
    const QString fingerprint = text(request.body, "device_fingerprint_hash").trimmed();
    session.device = fingerprint.isEmpty() ? QStringLiteral("session-") + session.tokenHash.left(16)
                                           : fingerprint.left(191);
    store.addSession(session, request.now.toMSecsSinceEpoch());
    account_routes::recordDevice(store, request, session, user);

    const Json role = recordOrEmpty(store, credential->companyId, "roles", idOf(user, "role_id"));
    auto [company, settings] = companyParts(store, credential->companyId);
    Json data = Json::object();
    data["token"] = token.toStdString();
    data["user"] = user;
    data["company"] = std::move(company);
    data["company_settings"] = std::move(settings);
    data["role"] = role;
    data["permissions"] = permissionCodes(role);
    return ok(std::move(data), QStringLiteral("Signed in."));
}

ApiResponse keptAnswer(RecordStore &store, const ApiRequest &request)
{
    const Session &s = *request.session;
    const auto kept = store.keptAnswer(s.companyId, s.device, request.param(QStringLiteral("key")));
    if (!kept) {
        return fail(404, QStringLiteral("No answer is kept for this key."));
    }
    Json data = Json::object();
    data["key"] = request.param(QStringLiteral("key")).toStdString();
    data["method"] = kept->method.toStdString();
    data["path"] = kept->path.toStdString();
    data["status_code"] = kept->status;
    data["response"] = kept->response;
    data["created_at"]
        = ResourceService::isoTime(QDateTime::fromMSecsSinceEpoch(kept->createdMs, Qt::UTC)).toStdString();
    return ok(std::move(data));
}

// POST "/user-activities/bulk": {"activities": [...]} answered with what was recorded.
ApiResponse activities(ResourceService &resources, const ResourceSpec &spec, const ApiRequest &request)
{
    const Json list = request.body.is_object() ? request.body.value("activities", Json()) : Json();
    if (!list.is_array()) {
        return invalid("activities", QStringLiteral("A list of activities is required."));
    }
    Json recorded = Json::array();
    Json failed = Json::array();
    for (size_t i = 0; i < list.size(); ++i) {
        ApiResponse one = resources.create(request.session->companyId, spec, list[i], request.now);
        if (one.status == 201) {
            Json entry = Json::object();
            entry["uuid"] = one.body["data"].value("uuid", Json());
            recorded.push_back(std::move(entry));
        } else {
            Json entry = Json::object();
            entry["index"] = i;
            entry["message"] = one.body.value("message", std::string());
            failed.push_back(std::move(entry));
        }
    }
    Json data = Json::object();
    data["recorded"] = std::move(recorded);
    data["failed"] = std::move(failed);
    return ok(std::move(data));
}

// Marks every unread notification read, or deletes every read one.
ApiResponse markNotifications(const RecordStore &store, ResourceService &resources, const ResourceSpec &spec,
    const ApiRequest &request, bool deleteRead)
{
    const std::int64_t company = request.session->companyId;
    int count = 0;
    for (const Json &item : store.list(company, spec.path, false, std::nullopt)) {
        const bool read = flagOf(item, "is_read", false).value_or(false);
        const QString id = idOf(item, "id");
        if (deleteRead && read) {
            resources.remove(company, spec, id, request.now);
            ++count;
        } else if (!deleteRead && !read) {
            resources.update(company, spec, id, Json { { "is_read", true } }, request.now);
            ++count;
        }
    }
    Json data = Json::object();
    data["count"] = count;
    return ok(std::move(data));
}

// DELETE "/company/data": every record of the company goes, as tombstones so that other
// devices' pulls see it go; the people who sign in (users and roles) stay. Only an
// administrator or a holder of "system.delete_all_data" may.
ApiResponse deleteCompanyData(const RecordStore &store, ResourceService &resources, const ApiRequest &request)
{
    const Session &s = *request.session;
    const Json user = recordOrEmpty(store, s.companyId, "users", QString::number(s.userId));
    const Json role = recordOrEmpty(store, s.companyId, "roles", idOf(user, "role_id"));
    const bool admin = role.value("is_system_role", Json()) == true;
    const Json codes = permissionCodes(role);
    const bool holds = std::find(codes.begin(), codes.end(), Json("system.delete_all_data")) != codes.end();
    if (!admin && !holds) {
        return fail(403, QStringLiteral("You may not delete the company's data."));
    }
    int count = 0;
    for (const ResourceSpec &spec : resources.catalog().resources()) {
        if (spec.path == u"users" || spec.path == u"roles") {
            continue;
        }
        for (const Json &item : store.list(s.companyId, spec.path, false, std::nullopt)) {
            if (resources.remove(s.companyId, spec, idOf(item, "id"), request.now).status == 200) {
                ++count;
            }
        }
    }
    Json data = Json::object();
    data["deleted"] = count;
    return ok(std::move(data), QStringLiteral("Deleted."));
}

} // namespace api_routes_impl
} // namespace

void addApiRoutes(RouteTable &routes, RecordStore &store, ResourceService &resources)
{
    using namespace api_routes_impl;
    using Access = RouteTable::Access;

    routes.add(
        "POST", QStringLiteral("/auth/login"), [&store](const ApiRequest &r) { return login(store, r); },
        Access::Public);
    // {"forget_device": true} also takes the device off the company's list.
    routes.add("POST", QStringLiteral("/auth/logout"), [&store](const ApiRequest &r) {
        store.removeSession(r.session->tokenHash);
        if (r.body.is_object() && r.body.value("forget_device", Json()) == true) {
            if (const auto device = store.deviceOf(r.session->companyId, r.session->device)) {
                store.removeDevice(*device);
            }
        }
        return ok(nullptr, QStringLiteral("Signed out."));
    });
    routes.add("GET", QStringLiteral("/auth/company-status"), [&store](const ApiRequest &r) {
        auto [company, settings] = companyParts(store, r.session->companyId);
        Json data = Json::object();
        data["company"] = std::move(company);
        data["company_settings"] = std::move(settings);
        return ok(std::move(data));
    });
    routes.add("GET", QStringLiteral("/auth/my-permissions"), [&store](const ApiRequest &r) {
        const Session &s = *r.session;
        const Json user = recordOrEmpty(store, s.companyId, "users", QString::number(s.userId));
        Json role = recordOrEmpty(store, s.companyId, "roles", idOf(user, "role_id"));
        Json data = Json::object();
        data["permissions"] = permissionCodes(role);
        role.erase("permissions");
        data["role"] = std::move(role);
        return ok(std::move(data));
    });
    routes.add("GET", QStringLiteral("/auth/devices/me/idempotency-keys/{key}"),
        [&store](const ApiRequest &r) { return keptAnswer(store, r); });
    // The signed-in user's own profile: never their role, sign-in name or state (nobody gives
    // themself what they do not hold).
    routes.add("PUT", QStringLiteral("/auth/profile"), [&resources](const ApiRequest &r) {
        if (!r.body.is_object()) {
            return invalid("body", QStringLiteral("The body must be a JSON object."));
        }
        return resources.update(r.session->companyId, *resources.catalog().resource(QStringLiteral("users")),
            QString::number(r.session->userId), user_accounts::ownProfileEdit(r.body), r.now);
    });
    routes.add("PUT", QStringLiteral("/companies/{id}"), [&store](const ApiRequest &r) {
        if (r.param(QStringLiteral("id")) != QString::number(r.session->companyId)) {
            return fail(403, QStringLiteral("This is not your company."));
        }
        if (!r.body.is_object()) {
            return invalid("body", QStringLiteral("The body must be a JSON object."));
        }
        Json company = store.company(r.session->companyId).value_or(Json::object());
        for (const auto &[key, value] : r.body.items()) {
            if (key != "id") {
                company[key] = value;
            }
        }
        store.putCompany(r.session->companyId, company);
        company.erase("company_settings");
        return ok(std::move(company), QStringLiteral("Updated."));
    });
    if (const ResourceSpec *notifications = resources.catalog().resource(QStringLiteral("notifications"))) {
        routes.add("POST", QStringLiteral("/notifications/read-all"),
            [&store, &resources, notifications](const ApiRequest &r) {
                return markNotifications(store, resources, *notifications, r, false);
            });
        routes.add("DELETE", QStringLiteral("/notifications/read"),
            [&store, &resources, notifications](const ApiRequest &r) {
                return markNotifications(store, resources, *notifications, r, true);
            });
    }
    routes.add("DELETE", QStringLiteral("/company/data"),
        [&store, &resources](const ApiRequest &r) { return deleteCompanyData(store, resources, r); });
    // DELETE "/invoices": the device's "delete all invoices"; every invoice goes as a tombstone.
    if (const ResourceSpec *invoices = resources.catalog().resource(QStringLiteral("invoices"))) {
        routes.add(
            "DELETE", QStringLiteral("/invoices"), [&store, &resources, invoices](const ApiRequest &r) {
                int count = 0;
                for (const Json &item :
                    store.list(r.session->companyId, invoices->path, false, std::nullopt)) {
                    if (resources.remove(r.session->companyId, *invoices, idOf(item, "id"), r.now).status
                        == 200) {
                        ++count;
                    }
                }
                Json data = Json::object();
                data["deleted"] = count;
                return ok(std::move(data), QStringLiteral("Deleted."));
            });
    }
    routes.add("GET", QStringLiteral("/sync/changes"), [&resources](const ApiRequest &r) {
        Json data = Json::object();
        data["stamps"] = resources.changeStamps(r.session->companyId);
        data["poll_seconds"] = kPollSeconds;
        data["owns_pulls"] = false;
        return ok(std::move(data));
    });
    if (const ResourceSpec *spec = resources.catalog().resource(QStringLiteral("user-activities"))) {
        routes.add("POST", QStringLiteral("/user-activities/bulk"),
            [&resources, spec](const ApiRequest &r) { return activities(resources, *spec, r); });
    }

    user_accounts::addRoutes(routes, store, resources);

    for (const ActionSpec &action : resources.catalog().actions()) {
        routes.add(action.method,
            QLatin1Char('/') + action.resource + QStringLiteral("/{id}/") + action.action,
            [&resources, &action](const ApiRequest &r) {
                return resources.act(
                    r.session->companyId, action, r.param(QStringLiteral("id")), r.body, r.now);
            });
    }
    for (const ResourceSpec &spec : resources.catalog().resources()) {
        const QString collection = QLatin1Char('/') + spec.path;
        const QString one = collection + QStringLiteral("/{id}");
        const ResourceSpec *s = &spec;
        routes.add("GET", collection, [&resources, s](const ApiRequest &r) {
            return resources.list(r.session->companyId, *s, r.query);
        });
        routes.add("POST", collection, [&resources, s](const ApiRequest &r) {
            return resources.create(r.session->companyId, *s, r.body, r.now);
        });
        if (!spec.bulkKey.isEmpty()) {
            routes.add("POST", collection + QStringLiteral("/bulk"), [&resources, s](const ApiRequest &r) {
                return resources.bulk(r.session->companyId, *s, r.body, r.now);
            });
        }
        routes.add("GET", one, [&resources, s](const ApiRequest &r) {
            return resources.show(r.session->companyId, *s, r.param(QStringLiteral("id")));
        });
        for (const char *method : { "PUT", "PATCH" }) {
            routes.add(method, one, [&resources, s](const ApiRequest &r) {
                return resources.update(
                    r.session->companyId, *s, r.param(QStringLiteral("id")), r.body, r.now);
            });
        }
        routes.add("DELETE", one, [&resources, s](const ApiRequest &r) {
            return resources.remove(r.session->companyId, *s, r.param(QStringLiteral("id")), r.now);
        });
    }
}

} // namespace korvo::server
