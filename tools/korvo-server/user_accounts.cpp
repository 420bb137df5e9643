#include "user_accounts.h"

#include "credentials.h"
#include "record_store.h"
#include "resource_service.h"
#include "route_table.h"

namespace korvo::server::user_accounts {
namespace {
namespace user_accounts_impl {

struct Password {
    std::optional<QString> value; // none when the body sets no password
    bool malformed = false;
};

Password passwordOf(const Json &body)
{
    if (!body.contains("password") || body["password"].is_null()) {
        return {};
    }
    const Json &p = body["password"];
    if (!p.is_string() || p.get<std::string>().empty()) {
        return { std::nullopt, true };
    }
    return { QString::fromStdString(p.get<std::string>()), false };
}

QString usernameOf(const Json &user)
{
    return user.contains("username") && user["username"].is_string()
        ? QString::fromStdString(user["username"].get<std::string>()).trimmed()
        : QString();
}

ApiResponse badPassword()
{
    return invalid("password", QStringLiteral("The password must be a non-empty text."));
}

// Keeps the credential in step with the record; a refusal when the sign-in name is missing or
// belongs to someone else.
std::optional<ApiResponse> keepSignIn(
    RecordStore &store, std::int64_t company, std::int64_t userId, const Json &user, const Password &password)
{
    const std::optional<QString> current = store.usernameOf(userId);
    if (!password.value && !current) {
        return std::nullopt;
    }
    const QString username = usernameOf(user);
    if (username.isEmpty()) {
        return invalid("username", QStringLiteral("A user who signs in needs a username."));
    }
    const auto holder = store.credential(username);
    if (holder && holder->userId != userId) {
        return invalid("username", QStringLiteral("The username has already been taken."));
    }
    const QString hash = password.value ? credentials::hashPassword(*password.value)
                                        : store.credential(*current)->passwordHash;
    store.removeCredential(userId);
    store.putCredential(userId, company, username, hash);
    return std::nullopt;
}

std::optional<std::int64_t> numericId(const Json &user)
{
    if (user.contains("id") && user["id"].is_number_integer()) {
        return user["id"].get<std::int64_t>();
    }
    return std::nullopt;
}

ApiResponse createUser(
    RecordStore &store, ResourceService &resources, const ResourceSpec &spec, const ApiRequest &r)
{
    if (!r.body.is_object()) {
        return invalid("body", QStringLiteral("The body must be a JSON object."));
    }
    // Users always get the server's numeric ids, which their sign-in refers to.
    Json body = r.body;
    body.erase("id");
    const Password password = passwordOf(body);
    if (password.malformed) {
        return badPassword();
    }
    ApiResponse created = resources.create(r.session->companyId, spec, body, r.now);
    if (created.status != 201) {
        return created;
    }
    const Json &user = created.body["data"];
    if (auto refusal = keepSignIn(store, r.session->companyId, *numericId(user), user, password)) {
        return *refusal;
    }
    return created;
}

ApiResponse updateUser(
    RecordStore &store, ResourceService &resources, const ResourceSpec &spec, const ApiRequest &r)
{
    if (!r.body.is_object()) {
        return invalid("body", QStringLiteral("The body must be a JSON object."));
    }
    const QString id = r.param(QStringLiteral("id"));
    const bool own = id == QString::number(r.session->userId);
    const Json body = own ? ownProfileEdit(r.body) : r.body;
    const Password password = passwordOf(body);
    if (password.malformed) {
        return badPassword();
    }
    ApiResponse updated = resources.update(r.session->companyId, spec, id, body, r.now);
    if (updated.status != 200) {
        return updated;
    }
    const Json &user = updated.body["data"];
    const std::optional<std::int64_t> userId = numericId(user);
    if (!userId) {
        return password.value ? invalid("password", QStringLiteral("This user cannot sign in.")) : updated;
    }
    if (auto refusal = keepSignIn(store, r.session->companyId, *userId, user, password)) {
        return *refusal;
    }
    if (flagOf(user, "is_active", true) != true) {
        store.removeSessionsOf(*userId);
    }
    return updated;
}

ApiResponse removeUser(
    RecordStore &store, ResourceService &resources, const ResourceSpec &spec, const ApiRequest &r)
{
    const QString id = r.param(QStringLiteral("id"));
    if (id == QString::number(r.session->userId)) {
        return fail(403, QStringLiteral("You cannot delete your own account."));
    }
    ApiResponse removed = resources.remove(r.session->companyId, spec, id, r.now);
    bool numeric = false;
    const std::int64_t userId = id.toLongLong(&numeric);
    if (removed.status == 200 && numeric) {
        store.removeSessionsOf(userId);
        store.removeCredential(userId);
    }
    return removed;
}

} // namespace user_accounts_impl
} // namespace

Json ownProfileEdit(const Json &body)
{
    Json edit = body;
    for (const char *held : { "role_id", "username", "is_active", "password" }) {
        edit.erase(held);
    }
    return edit;
}

void addRoutes(RouteTable &routes, RecordStore &store, ResourceService &resources)
{
    using namespace user_accounts_impl;
    const ResourceSpec *spec = resources.catalog().resource(QStringLiteral("users"));
    if (!spec) {
        return;
    }
    routes.add("POST", QStringLiteral("/users"),
        [&store, &resources, spec](const ApiRequest &r) { return createUser(store, resources, *spec, r); });
    for (const char *method : { "PUT", "PATCH" }) {
        routes.add(method, QStringLiteral("/users/{id}"), [&store, &resources, spec](const ApiRequest &r) {
            return updateUser(store, resources, *spec, r);
        });
    }
    routes.add("DELETE", QStringLiteral("/users/{id}"),
        [&store, &resources, spec](const ApiRequest &r) { return removeUser(store, resources, *spec, r); });
}

} // namespace korvo::server::user_accounts
