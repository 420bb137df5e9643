#include "account_routes.h"

#include "credentials.h"
#include "mail_outbox.h"
#include "record_store.h"
#include "resource_service.h"
#include "route_table.h"

#include <QRegularExpression>
#include <openssl/crypto.h>
#include <openssl/rand.h>
#include <stdexcept>

namespace korvo::server::account_routes {
namespace {
namespace account_routes_impl {

const QString kVerifyPurpose = QStringLiteral("email_verification");
const QString kResetPurpose = QStringLiteral("password_reset");
// Each company's user ids start a million apart, so a user id names one account everywhere
// (sign-in, codes and sessions are kept by user id).
constexpr std::int64_t kUserIdsPerCompany = 1000000;

std::optional<QString> textOf(const Json &body, const char *key)
{
    if (!body.is_object() || !body.contains(key) || !body[key].is_string()) {
        return std::nullopt;
    }
    return QString::fromStdString(body[key].get<std::string>());
}

QString trimmed(const Json &body, const char *key)
{
    return textOf(body, key).value_or(QString()).trimmed();
}

// A user id sent as a number or as the text of one.
std::optional<std::int64_t> idOf(const Json &value)
{
    if (value.is_number_integer()) {
        return value.get<std::int64_t>();
    }
    if (value.is_string()) {
        bool ok = false;
        const std::int64_t id = QString::fromStdString(value.get<std::string>()).trimmed().toLongLong(&ok);
        if (ok) {
            return id;
        }
    }
    return std::nullopt;
}

std::optional<std::int64_t> bodyUserId(const Json &body)
{
    return body.is_object() && body.contains("user_id") ? idOf(body["user_id"]) : std::nullopt;
}

ApiResponse coded(int status, const QString &message, const char *code, Json extra = Json::object())
{
    Json errors = std::move(extra);
    errors["code"] = code;
    return fail(status, message, std::move(errors));
}

QString iso(std::int64_t ms)
{
    return ResourceService::isoTime(QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC));
}

// Six digits from the secure random source, without modulo bias.
QString sixDigits()
{
    for (;;) {
        std::uint32_t value = 0;
        if (RAND_bytes(reinterpret_cast<unsigned char *>(&value), sizeof value) != 1) {
            throw std::runtime_error("no secure random bytes");
        }
        constexpr std::uint32_t kLimit = 4294000000u; // a multiple of 1,000,000
        if (value < kLimit) {
            return QStringLiteral("%1").arg(value % 1000000u, 6, 10, QLatin1Char('0'));
        }
    }
}

QString codeDigest(const QString &purpose, std::int64_t userId, const QString &code)
{
    return credentials::sha256Hex((purpose + u':' + QString::number(userId) + u':' + code).toUtf8());
}

bool validEmail(const QString &email)
{
    static const QRegularExpression pattern(QStringLiteral(R"(^[^@\s]+@[^@\s]+\.[^@\s]+$)"));
    return email.size() <= 191 && pattern.match(email).hasMatch();
}

// "a***n@example.com": enough for the owner to recognise the address, not to read it.
QString masked(const QString &email)
{
    const qsizetype at = email.indexOf(u'@');
    if (at <= 0) {
        return email;
    }
    const QString local = email.left(at);
    QString shown = local.left(1) + QStringLiteral("***");
    if (local.size() > 2) {
        shown += local.right(1);
    }
    return shown + email.mid(at);
}

Json userRecord(const RecordStore &store, std::int64_t userId)
{
    const auto credential = store.credentialOf(userId);
    if (!credential) {
        return Json::object();
    }
    const auto record = store.get(credential->companyId, QStringLiteral("users"), QString::number(userId));
    return record && !record->deleted ? record->body : Json::object();
}

bool holds(const RecordStore &store, const Session &session, const char *code)
{
    const auto user = store.get(session.companyId, QStringLiteral("users"), QString::number(session.userId));
    if (!user || user->deleted || !user->body.contains("role_id")) {
        return false;
    }
    const Json &roleId = user->body["role_id"];
    const QString id = roleId.is_string() ? QString::fromStdString(roleId.get<std::string>())
                                          : QString::fromStdString(roleId.dump());
    const auto role = store.get(session.companyId, QStringLiteral("roles"), id);
    if (!role || role->deleted) {
        return false;
    }
    if (role->body.value("is_system_role", Json()) == true) {
        return true;
    }
    for (const Json &p : role->body.value("permissions", Json::array())) {
        if (p.is_object() && p.value("permission_code", Json()) == code) {
            return true;
        }
    }
    return false;
}

// Sends a fresh code of `purpose` to `email`, replacing any earlier one.
bool sendCode(RecordStore &store, MailOutbox &mail, const QString &purpose, std::int64_t userId,
    const QString &email, const QDateTime &now)
{
    const QString code = sixDigits();
    const std::int64_t nowMs = now.toMSecsSinceEpoch();
    if (!mail.send({ email, purpose, userId, code,
            purpose == kVerifyPurpose ? QStringLiteral("Verify your e-mail address")
                                      : QStringLiteral("Reset your password"),
            now })) {
        return false;
    }
    store.putCode(purpose, userId,
        { codeDigest(purpose, userId, code), nowMs, nowMs + std::int64_t(kCodeLifeSeconds) * 1000, 0 });
    return true;
}

// Seconds until another code may be sent; 0 when one may be sent now.
int waitBeforeResend(
    const RecordStore &store, const QString &purpose, std::int64_t userId, const QDateTime &now)
{
    const auto code = store.code(purpose, userId);
    if (!code) {
        return 0;
    }
    const std::int64_t readyMs = code->sentMs + std::int64_t(kResendAfterSeconds) * 1000;
    const std::int64_t left = readyMs - now.toMSecsSinceEpoch();
    return left <= 0 ? 0 : int((left + 999) / 1000);
}

ApiResponse throttled(int seconds)
{
    ApiResponse r
        = coded(429, QStringLiteral("Please wait %1 seconds before asking for a new code.").arg(seconds),
            "THROTTLED", Json { { "retry_after", seconds } });
    r.body["data"] = Json { { "retry_after", seconds } };
    r.headers.append(qMakePair(QByteArray("Retry-After"), QByteArray::number(seconds)));
    return r;
}

enum class CodeCheck { ok, missing, expired, wrong, exhausted };

// Compares a typed code with the kept one; every wrong try counts, the last one spends it.
CodeCheck checkCode(RecordStore &store, const QString &purpose, std::int64_t userId, const QString &typed,
    const QDateTime &now, int *attemptsLeft)
{
    auto code = store.code(purpose, userId);
    if (!code) {
        return CodeCheck::missing;
    }
    if (now.toMSecsSinceEpoch() >= code->expiresMs) {
        store.removeCode(purpose, userId);
        return CodeCheck::expired;
    }
    const QByteArray expected = code->codeHash.toLatin1();
    const QByteArray actual = codeDigest(purpose, userId, typed.trimmed()).toLatin1();
    if (expected.size() == actual.size()
        && CRYPTO_memcmp(expected.constData(), actual.constData(), size_t(expected.size())) == 0) {
        store.removeCode(purpose, userId);
        return CodeCheck::ok;
    }
    code->attempts += 1;
    if (code->attempts >= kCodeAttempts) {
        store.removeCode(purpose, userId);
        return CodeCheck::exhausted;
    }
    store.putCode(purpose, userId, *code);
    *attemptsLeft = kCodeAttempts - code->attempts;
    return CodeCheck::wrong;
}

std::optional<ApiResponse> refusedCodeAnswer(CodeCheck check, int attemptsLeft)
{
    switch (check) {
    case CodeCheck::ok:
        return std::nullopt;
    case CodeCheck::missing:
    case CodeCheck::expired:
        return coded(422, QStringLiteral("The code has expired. Ask for a new one."), "CODE_EXPIRED");
    case CodeCheck::exhausted:
        return coded(429, QStringLiteral("Too many wrong codes. Ask for a new one."), "TOO_MANY_ATTEMPTS");
    case CodeCheck::wrong:
        break;
    }
    return coded(422, QStringLiteral("The code is incorrect."), "INVALID_CODE",
        Json { { "attempts_left", attemptsLeft } });
}

// The try is counted (or the code spent) even though the answer is a refusal.
std::optional<ApiResponse> refusedCode(CodeCheck check, int attemptsLeft)
{
    std::optional<ApiResponse> refusal = refusedCodeAnswer(check, attemptsLeft);
    if (refusal) {
        refusal->keepWrites = true;
    }
    return refusal;
}

// Field errors of a new password and its confirmation; empty when both are fine.
Json passwordErrors(const std::optional<QString> &password, const std::optional<QString> &confirmation,
    const char *field, const char *confirmationField)
{
    Json errors = Json::object();
    if (!password || password->size() < kMinPasswordLength) {
        errors[field] = Json::array({ QStringLiteral("The password must be at least %1 characters.")
                                          .arg(kMinPasswordLength)
                                          .toStdString() });
    } else if (!confirmation || *confirmation != *password) {
        errors[confirmationField] = Json::array({ "The password confirmation does not match." });
    }
    return errors;
}

// ---- Registration ----

ApiResponse registerCompany(
    RecordStore &store, ResourceService &resources, MailOutbox &mail, const ApiRequest &r)
{
    const Json &b = r.body;
    const QString companyName = trimmed(b, "company_name");
    const QString userName = trimmed(b, "user_name");
    const QString email = trimmed(b, "admin_email");
    const std::optional<QString> password = textOf(b, "password");
    const QString partner = trimmed(b, "partner_code");
    static const QRegularExpression namePattern(QStringLiteral(R"(^[A-Za-z0-9._-]{3,50}$)"));

    Json errors = Json::object();
    if (companyName.isEmpty() || companyName.size() > 191) {
        errors["company_name"] = Json::array({ "The company name is required (at most 191 characters)." });
    }
    if (!namePattern.match(userName).hasMatch()) {
        errors["user_name"]
            = Json::array({ "The username needs 3 to 50 letters, digits, dots, dashes or underscores." });
    } else if (store.credential(userName.toLower())) {
        errors["user_name"] = Json::array({ "The username has already been taken." });
    }
    if (!validEmail(email)) {
        errors["admin_email"] = Json::array({ "A valid e-mail address is required." });
    }
    const std::optional<QString> companyEmail = textOf(b, "company_email");
    if (companyEmail && !companyEmail->trimmed().isEmpty() && !validEmail(companyEmail->trimmed())) {
        errors["company_email"] = Json::array({ "The company e-mail address is not valid." });
    }
    const Json passwordProblems
        = passwordErrors(password, textOf(b, "password_confirmation"), "password", "password_confirmation");
    for (const auto &[key, value] : passwordProblems.items()) {
        errors[key] = value;
    }
    if (!partner.isEmpty() && store.partnerCodeStatus(partner.toUpper()) != QStringLiteral("active")) {
        errors["partner_code"] = Json::array({ "The referral code is not valid." });
    }
    if (!errors.empty()) {
        return fail(422, QStringLiteral("The given data was invalid."), std::move(errors));
    }

    const std::int64_t companyId = store.nextCompanyId();
    const auto optionalText = [&b](const char *key) -> Json {
        const QString value = trimmed(b, key);
        return value.isEmpty() ? Json() : Json(value.toStdString());
    };
    const QString country = trimmed(b, "country").toUpper();
    static const QRegularExpression countryPattern(QStringLiteral("^[A-Z]{2}$"));
    const Json countryValue = countryPattern.match(country).hasMatch() ? Json(country.toStdString()) : Json();
    Json company { { "id", companyId }, { "name", companyName.toStdString() },
        { "email", optionalText("company_email") }, { "phone", optionalText("company_phone") },
        { "address", optionalText("company_address") }, { "tax_number", nullptr }, { "currency", nullptr },
        { "currency_code", nullptr }, { "country", countryValue }, { "requested_country", countryValue },
        { "logo_url", nullptr }, { "sync_mode", "hybrid" }, { "fresh_start_at", nullptr },
        { "company_settings",
            { { "allow_negative_sales", false }, { "show_purchase_price", true },
                { "invoice_save_option", nullptr }, { "product_display_mode", nullptr } } } };
    store.putCompany(companyId, company);
    store.startIdsAt(companyId, QStringLiteral("users"), (companyId - 1) * kUserIdsPerCompany + 1);

    const ApiResponse role
        = resources.create(companyId, *resources.catalog().resource(QStringLiteral("roles")),
            { { "name", "Administrator" }, { "description", "Every right in the company" },
                { "is_system_role", true }, { "is_active", true }, { "permissions", Json::array() } },
            r.now);
    if (role.status != 201) {
        return role;
    }
    const ApiResponse created
        = resources.create(companyId, *resources.catalog().resource(QStringLiteral("users")),
            { { "name", userName.toStdString() }, { "username", userName.toLower().toStdString() },
                { "email", email.toStdString() }, { "phone", optionalText("admin_phone") },
                { "role_id", role.body["data"]["id"] }, { "is_active", true } },
            r.now);
    if (created.status != 201) {
        return created;
    }
    const Json &user = created.body["data"];
    const std::int64_t userId = user["id"].get<std::int64_t>();
    store.putCredential(userId, companyId, userName.toLower(), credentials::hashPassword(*password));
    store.putVerification(userId, email, std::nullopt);
    const bool sent = sendCode(store, mail, kVerifyPurpose, userId, email, r.now);

    company.erase("company_settings");
    Json data { { "user", user }, { "company", std::move(company) }, { "verification_required", true },
        { "verification_email_sent", sent } };
    return ok(std::move(data),
        QStringLiteral("The account was created. Enter the code sent to your e-mail address."), 201);
}

// ---- E-mail verification ----

ApiResponse verificationStatus(const RecordStore &store, const ApiRequest &r)
{
    const std::optional<std::int64_t> userId = idOf(Json(r.param(QStringLiteral("id")).toStdString()));
    const auto verification = userId ? store.verification(*userId) : std::nullopt;
    if (!verification) {
        return fail(404, QStringLiteral("No account waits for verification under this id."));
    }
    const auto code = store.code(kVerifyPurpose, *userId);
    const bool pending = code && code->expiresMs > r.now.toMSecsSinceEpoch();
    Json data { { "is_verified", verification->verifiedMs.has_value() },
        { "email", verification->email.toStdString() }, { "has_pending_otp", pending },
        { "otp_expires_at", pending ? Json(iso(code->expiresMs).toStdString()) : Json() } };
    return ok(std::move(data));
}

ApiResponse resendVerification(RecordStore &store, MailOutbox &mail, const ApiRequest &r)
{
    const std::optional<std::int64_t> userId = bodyUserId(r.body);
    const auto verification = userId ? store.verification(*userId) : std::nullopt;
    if (!verification) {
        return fail(404, QStringLiteral("No account waits for verification under this id."));
    }
    if (verification->verifiedMs) {
        return fail(422, QStringLiteral("This e-mail address is already verified."));
    }
    if (const int wait = waitBeforeResend(store, kVerifyPurpose, *userId, r.now)) {
        return throttled(wait);
    }
    if (!sendCode(store, mail, kVerifyPurpose, *userId, verification->email, r.now)) {
        return coded(
            503, QStringLiteral("The e-mail could not be sent. Try again later."), "EMAIL_SEND_FAILED");
    }
    const auto code = store.code(kVerifyPurpose, *userId);
    return ok(Json { { "email", verification->email.toStdString() },
                  { "expires_at", iso(code->expiresMs).toStdString() } },
        QStringLiteral("A new code was sent."));
}

ApiResponse verifyEmail(RecordStore &store, const ApiRequest &r)
{
    const std::optional<std::int64_t> userId = bodyUserId(r.body);
    const auto verification = userId ? store.verification(*userId) : std::nullopt;
    if (!verification) {
        return fail(404, QStringLiteral("No account waits for verification under this id."));
    }
    if (verification->verifiedMs) {
        return ok(nullptr, QStringLiteral("This e-mail address is already verified."));
    }
    int attemptsLeft = 0;
    const CodeCheck check
        = checkCode(store, kVerifyPurpose, *userId, trimmed(r.body, "code"), r.now, &attemptsLeft);
    if (auto refusal = refusedCode(check, attemptsLeft)) {
        return *refusal;
    }
    store.putVerification(*userId, verification->email, r.now.toMSecsSinceEpoch());
    return ok(nullptr, QStringLiteral("Your e-mail address is verified."));
}

// ---- Forgotten password ----

// The account an identifier names: a user name, else (with an "@") an e-mail address.
std::optional<std::int64_t> accountOf(const RecordStore &store, const QString &identifier)
{
    if (identifier.isEmpty()) {
        return std::nullopt;
    }
    for (const QString &name : { identifier, identifier.toLower() }) {
        if (const auto credential = store.credential(name)) {
            return credential->userId;
        }
    }
    if (identifier.contains(u'@')) {
        for (const std::int64_t id : store.userIdsWithEmail(identifier)) {
            if (store.credentialOf(id)) {
                return id;
            }
        }
    }
    return std::nullopt;
}

ApiResponse noAccount()
{
    return coded(404, QStringLiteral("No account matches this identifier."), "ACCOUNT_NOT_FOUND");
}

ApiResponse forgotPassword(RecordStore &store, MailOutbox &mail, const ApiRequest &r)
{
    const QString identifier = trimmed(r.body, "identifier");
    if (identifier.isEmpty()) {
        return invalid("identifier", QStringLiteral("The user name or e-mail address is required."));
    }
    const std::optional<std::int64_t> userId = accountOf(store, identifier);
    if (!userId) {
        return noAccount();
    }
    const Json user = userRecord(store, *userId);
    if (flagOf(user, "is_active", true) != true) {
        return coded(403, QStringLiteral("This account is disabled."), "ACCOUNT_INACTIVE");
    }
    const QString email = textOf(user, "email").value_or(QString()).trimmed();
    if (email.isEmpty()) {
        return coded(422, QStringLiteral("This account has no e-mail address."), "NO_EMAIL_ON_ACCOUNT");
    }
    if (const int wait = waitBeforeResend(store, kResetPurpose, *userId, r.now)) {
        return throttled(wait);
    }
    if (!sendCode(store, mail, kResetPurpose, *userId, email, r.now)) {
        return coded(
            503, QStringLiteral("The e-mail could not be sent. Try again later."), "EMAIL_SEND_FAILED");
    }
    return ok(Json { { "email", masked(email).toStdString() }, { "expires_in", kCodeLifeSeconds },
                  { "resend_after", kResendAfterSeconds } },
        QStringLiteral("A code was sent to your e-mail address."));
}

ApiResponse verifyResetCode(RecordStore &store, const ApiRequest &r)
{
    const std::optional<std::int64_t> userId = accountOf(store, trimmed(r.body, "identifier"));
    if (!userId) {
        return noAccount();
    }
    int attemptsLeft = 0;
    const CodeCheck check
        = checkCode(store, kResetPurpose, *userId, trimmed(r.body, "code"), r.now, &attemptsLeft);
    if (auto refusal = refusedCode(check, attemptsLeft)) {
        return *refusal;
    }
    const QString token = credentials::randomHex(32);
    store.putResetToken(credentials::sha256Hex(token.toLatin1()), *userId,
        r.now.toMSecsSinceEpoch() + std::int64_t(kResetTokenLifeSeconds) * 1000);
    return ok(Json { { "reset_token", token.toStdString() }, { "expires_in", kResetTokenLifeSeconds } },
        QStringLiteral("The code is correct."));
}

ApiResponse resetPassword(RecordStore &store, const ApiRequest &r)
{
    const auto token = store.resetToken(credentials::sha256Hex(trimmed(r.body, "reset_token").toLatin1()));
    const auto credential = token ? store.credentialOf(token->userId) : std::nullopt;
    if (!token || !credential || r.now.toMSecsSinceEpoch() >= token->expiresMs) {
        return coded(
            422, QStringLiteral("This reset link is no longer valid. Start again."), "INVALID_RESET_TOKEN");
    }
    // The token stays usable until a valid password is given.
    Json errors = passwordErrors(
        textOf(r.body, "password"), textOf(r.body, "password_confirmation"), "password", "password");
    if (!errors.empty()) {
        return fail(422, QStringLiteral("The given data was invalid."), std::move(errors));
    }
    const QString username = store.usernameOf(token->userId).value_or(QString());
    store.putCredential(token->userId, credential->companyId, username,
        credentials::hashPassword(*textOf(r.body, "password")));
    store.removeResetTokensOf(token->userId);
    store.removeSessionsOf(token->userId);
    return ok(Json { { "username", username.toStdString() }, { "sessions_revoked", true } },
        QStringLiteral("Your password was changed. Sign in with the new one."));
}

// ---- Devices of a signed-in account ----

Json deviceJson(const RecordStore::Device &d, const Session &session)
{
    return Json { { "id", d.id }, { "device_name", d.name.toStdString() },
        { "platform", d.platform.isEmpty() ? Json() : Json(d.platform.toStdString()) },
        { "last_user_name", d.lastUserName.isEmpty() ? Json() : Json(d.lastUserName.toStdString()) },
        { "last_login_at", d.lastLoginMs ? Json(iso(*d.lastLoginMs).toStdString()) : Json() },
        { "is_current", d.fingerprint == session.device }, { "is_revoked", d.revokedMs.has_value() } };
}

ApiResponse mayNot()
{
    return fail(403, QStringLiteral("You may not manage the company's devices."));
}

std::optional<RecordStore::Device> deviceOfRequest(const RecordStore &store, const ApiRequest &r)
{
    bool numeric = false;
    const std::int64_t id = r.param(QStringLiteral("id")).toLongLong(&numeric);
    return numeric ? store.device(r.session->companyId, id) : std::nullopt;
}

ApiResponse noDevice()
{
    return fail(404, QStringLiteral("No such device."));
}

ApiResponse listDevices(const RecordStore &store, const ApiRequest &r)
{
    if (!holds(store, *r.session, "devices.view")) {
        return fail(403, QStringLiteral("You may not see the company's devices."));
    }
    Json list = Json::array();
    for (const RecordStore::Device &d : store.devices(r.session->companyId)) {
        list.push_back(deviceJson(d, *r.session));
    }
    return ok(Json { { "devices", std::move(list) } });
}

ApiResponse renameDevice(RecordStore &store, const ApiRequest &r)
{
    if (!holds(store, *r.session, "devices.manage")) {
        return mayNot();
    }
    auto device = deviceOfRequest(store, r);
    if (!device) {
        return noDevice();
    }
    const QString name = trimmed(r.body, "device_name");
    if (name.isEmpty() || name.size() > 191) {
        return invalid(
            "device_name", QStringLiteral("The device name is required (at most 191 characters)."));
    }
    store.renameDevice(device->id, name);
    device->name = name;
    return ok(deviceJson(*device, *r.session), QStringLiteral("The device was renamed."));
}

// Nobody ends their own session from the list: signing out does that.
ApiResponse refuseOwnDevice(const char *what)
{
    return fail(422,
        QStringLiteral("You cannot %1 the device you are using; sign out instead.").arg(QLatin1String(what)));
}

ApiResponse revokeDevice(RecordStore &store, const ApiRequest &r)
{
    if (!holds(store, *r.session, "devices.manage")) {
        return mayNot();
    }
    const auto device = deviceOfRequest(store, r);
    if (!device) {
        return noDevice();
    }
    if (device->fingerprint == r.session->device) {
        return refuseOwnDevice("revoke");
    }
    store.revokeDevice(*device, r.now.toMSecsSinceEpoch());
    return ok(nullptr, QStringLiteral("The device was signed out."));
}

ApiResponse removeDevice(RecordStore &store, const ApiRequest &r)
{
    if (!holds(store, *r.session, "devices.manage")) {
        return mayNot();
    }
    const auto device = deviceOfRequest(store, r);
    if (!device) {
        return noDevice();
    }
    if (device->fingerprint == r.session->device) {
        return refuseOwnDevice("remove");
    }
    store.removeDevice(*device);
    return ok(nullptr, QStringLiteral("The device was removed."));
}

// ---- Password and push token of a signed-in account ----

ApiResponse changePassword(RecordStore &store, const ApiRequest &r)
{
    const Session &s = *r.session;
    if (r.body.is_object() && r.body.contains("customer_id")) {
        const std::optional<std::int64_t> named = idOf(r.body["customer_id"]);
        if (named && *named != 0 && *named != s.userId) {
            return fail(403, QStringLiteral("You can change only your own password."));
        }
    }
    const auto credential = store.credentialOf(s.userId);
    if (!credential) {
        return fail(422, QStringLiteral("This account has no password to change."));
    }
    const std::optional<QString> current = textOf(r.body, "current_password");
    if (!current || !credentials::verifyPassword(*current, credential->passwordHash)) {
        return invalid("current_password", QStringLiteral("The current password is incorrect."));
    }
    Json errors = passwordErrors(textOf(r.body, "new_password"), textOf(r.body, "confirm_password"),
        "new_password", "confirm_password");
    if (!errors.empty()) {
        return fail(422, QStringLiteral("The given data was invalid."), std::move(errors));
    }
    store.putCredential(s.userId, credential->companyId, store.usernameOf(s.userId).value_or(QString()),
        credentials::hashPassword(*textOf(r.body, "new_password")));
    // The other sign-ins of the account end; this one goes on.
    store.removeSessionsOfExcept(s.userId, s.tokenHash);
    return ok(nullptr, QStringLiteral("Your password was changed."));
}

ApiResponse saveFcmToken(RecordStore &store, const ApiRequest &r)
{
    const QString token = trimmed(r.body, "fcm_token");
    if (token.isEmpty() || token.size() > 4096) {
        return invalid("fcm_token", QStringLiteral("The push token is required."));
    }
    store.setDeviceFcmToken(r.session->companyId, r.session->device, token);
    return ok(nullptr, QStringLiteral("The push token was saved."));
}

ApiResponse checkPartnerCode(const RecordStore &store, const ApiRequest &r)
{
    const std::optional<QString> status
        = store.partnerCodeStatus(r.param(QStringLiteral("code")).trimmed().toUpper());
    Json data { { "valid", status == QStringLiteral("active") } };
    if (status != QStringLiteral("active")) {
        data["reason"] = status ? "suspended" : "not_found";
    }
    return ok(std::move(data));
}

} // namespace account_routes_impl
} // namespace

std::optional<ApiResponse> refuseUnverified(const RecordStore &store, std::int64_t userId)
{
    const auto verification = store.verification(userId);
    if (!verification || verification->verifiedMs) {
        return std::nullopt;
    }
    return account_routes_impl::coded(403,
        QStringLiteral("Please verify your e-mail address before signing in."), "EMAIL_NOT_VERIFIED",
        Json { { "user_id", userId }, { "email", verification->email.toStdString() } });
}

void recordDevice(RecordStore &store, const ApiRequest &request, const Session &session, const Json &user)
{
    const QString fingerprint
        = account_routes_impl::trimmed(request.body, "device_fingerprint_hash").left(191);
    if (fingerprint.isEmpty()) {
        return;
    }
    const QString who = account_routes_impl::textOf(user, "name").value_or(QString()).trimmed();
    store.recordDeviceLogin(session.companyId, fingerprint,
        account_routes_impl::trimmed(request.body, "device_name").left(191),
        account_routes_impl::trimmed(request.body, "platform").left(32),
        who.isEmpty() ? account_routes_impl::textOf(user, "username").value_or(QString()) : who,
        request.now.toMSecsSinceEpoch());
    const QString fcm = account_routes_impl::trimmed(request.body, "fcm_token");
    if (!fcm.isEmpty() && fcm.size() <= 4096) {
        store.setDeviceFcmToken(session.companyId, fingerprint, fcm);
    }
}

void addRoutes(RouteTable &routes, RecordStore &store, ResourceService &resources, MailOutbox &mail)
{
    using namespace account_routes_impl;
    using Access = RouteTable::Access;

    routes.add(
        "POST", QStringLiteral("/auth/register"),
        [&store, &resources, &mail](
            const ApiRequest &r) { return registerCompany(store, resources, mail, r); },
        Access::Public);
    routes.add(
        "GET", QStringLiteral("/verification/status/{id}"),
        [&store](const ApiRequest &r) { return verificationStatus(store, r); }, Access::Public);
    routes.add(
        "POST", QStringLiteral("/verification/resend-otp"),
        [&store, &mail](const ApiRequest &r) { return resendVerification(store, mail, r); }, Access::Public);
    routes.add(
        "POST", QStringLiteral("/verification/verify-otp"),
        [&store](const ApiRequest &r) { return verifyEmail(store, r); }, Access::Public);
    routes.add(
        "POST", QStringLiteral("/auth/password/forgot"),
        [&store, &mail](const ApiRequest &r) { return forgotPassword(store, mail, r); }, Access::Public);
    routes.add(
        "POST", QStringLiteral("/auth/password/verify-otp"),
        [&store](const ApiRequest &r) { return verifyResetCode(store, r); }, Access::Public);
    routes.add(
        "POST", QStringLiteral("/auth/password/reset"),
        [&store](const ApiRequest &r) { return resetPassword(store, r); }, Access::Public);
    routes.add(
        "GET", QStringLiteral("/partners/code-check/{code}"),
        [&store](const ApiRequest &r) { return checkPartnerCode(store, r); }, Access::Public);

    routes.add("GET", QStringLiteral("/auth/devices"),
        [&store](const ApiRequest &r) { return listDevices(store, r); });
    routes.add("PATCH", QStringLiteral("/auth/devices/{id}"),
        [&store](const ApiRequest &r) { return renameDevice(store, r); });
    routes.add("POST", QStringLiteral("/auth/devices/{id}/revoke"),
        [&store](const ApiRequest &r) { return revokeDevice(store, r); });
    routes.add("DELETE", QStringLiteral("/auth/devices/{id}"),
        [&store](const ApiRequest &r) { return removeDevice(store, r); });
    routes.add("POST", QStringLiteral("/auth/change-password"),
        [&store](const ApiRequest &r) { return changePassword(store, r); });
    routes.add("POST", QStringLiteral("/auth/fcm-token"),
        [&store](const ApiRequest &r) { return saveFcmToken(store, r); });
}

} // namespace korvo::server::account_routes
