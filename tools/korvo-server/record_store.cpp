#include "record_store.h"

#include <limits>
#include <sqlite3.h>
#include <stdexcept>
#include <string>

namespace korvo::server {
namespace {
namespace record_store_impl {

const char *const kSchema = R"sql(
PRAGMA journal_mode = WAL;
PRAGMA synchronous = NORMAL;
CREATE TABLE IF NOT EXISTS records (
  seq INTEGER PRIMARY KEY AUTOINCREMENT,
  company_id INTEGER NOT NULL,
  resource TEXT NOT NULL,
  id TEXT NOT NULL,
  body TEXT NOT NULL,
  updated_ms INTEGER NOT NULL,
  deleted_ms INTEGER,
  UNIQUE (company_id, resource, id));
CREATE TABLE IF NOT EXISTS counters (
  company_id INTEGER NOT NULL,
  resource TEXT NOT NULL,
  next_id INTEGER NOT NULL DEFAULT 1,
  stamp INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY (company_id, resource));
CREATE TABLE IF NOT EXISTS companies (id INTEGER PRIMARY KEY, body TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS credentials (
  user_id INTEGER PRIMARY KEY,
  company_id INTEGER NOT NULL,
  username TEXT NOT NULL UNIQUE,
  password_hash TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS sessions (
  token_hash TEXT PRIMARY KEY,
  user_id INTEGER NOT NULL,
  company_id INTEGER NOT NULL,
  device TEXT NOT NULL,
  created_ms INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS kept_answers (
  company_id INTEGER NOT NULL,
  device TEXT NOT NULL,
  key TEXT NOT NULL,
  method TEXT NOT NULL,
  path TEXT NOT NULL,
  status INTEGER NOT NULL,
  response TEXT NOT NULL,
  created_ms INTEGER NOT NULL,
  PRIMARY KEY (company_id, device, key));
CREATE TABLE IF NOT EXISTS email_verifications (
  user_id INTEGER PRIMARY KEY,
  email TEXT NOT NULL,
  verified_ms INTEGER);
CREATE TABLE IF NOT EXISTS one_time_codes (
  purpose TEXT NOT NULL,
  user_id INTEGER NOT NULL,
  code_hash TEXT NOT NULL,
  sent_ms INTEGER NOT NULL,
  expires_ms INTEGER NOT NULL,
  attempts INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY (purpose, user_id));
CREATE TABLE IF NOT EXISTS reset_tokens (
  token_hash TEXT PRIMARY KEY,
  user_id INTEGER NOT NULL,
  expires_ms INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS devices (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  company_id INTEGER NOT NULL,
  fingerprint TEXT NOT NULL,
  device_name TEXT NOT NULL DEFAULT '',
  platform TEXT NOT NULL DEFAULT '',
  last_user_name TEXT NOT NULL DEFAULT '',
  last_login_ms INTEGER,
  fcm_token TEXT,
  revoked_ms INTEGER,
  UNIQUE (company_id, fingerprint));
CREATE TABLE IF NOT EXISTS partner_codes (code TEXT PRIMARY KEY, status TEXT NOT NULL);
)sql";

// One prepared statement, finalized when it goes out of scope.
class Statement {
public:
    Statement(sqlite3 *db, const char *sql)
        : m_db(db)
    {
        if (sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr) != SQLITE_OK) {
            throw std::runtime_error(std::string("prepare failed: ") + sqlite3_errmsg(db));
        }
    }
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    Statement &bind(int index, std::int64_t value)
    {
        sqlite3_bind_int64(m_stmt, index, value);
        return *this;
    }
    Statement &bind(int index, const QString &value)
    {
        const QByteArray utf8 = value.toUtf8();
        sqlite3_bind_text(m_stmt, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Statement &bind(int index, const std::string &value)
    {
        sqlite3_bind_text(m_stmt, index, value.data(), int(value.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Statement &bindNull(int index)
    {
        sqlite3_bind_null(m_stmt, index);
        return *this;
    }
    // True while a row is there.
    bool step()
    {
        const int rc = sqlite3_step(m_stmt);
        if (rc == SQLITE_ROW) {
            return true;
        }
        if (rc != SQLITE_DONE) {
            throw std::runtime_error(std::string("step failed: ") + sqlite3_errmsg(m_db));
        }
        return false;
    }
    std::int64_t integer(int column) const { return sqlite3_column_int64(m_stmt, column); }
    bool isNull(int column) const { return sqlite3_column_type(m_stmt, column) == SQLITE_NULL; }
    std::string text(int column) const
    {
        const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column));
        return p ? std::string(p, size_t(sqlite3_column_bytes(m_stmt, column))) : std::string();
    }
    QString qtext(int column) const { return QString::fromStdString(text(column)); }

private:
    sqlite3 *m_db;
    sqlite3_stmt *m_stmt = nullptr;
};

// A top-level field as a JSON path; the callers keep double quotes out of field names.
QString fieldPath(const QString &field)
{
    return QStringLiteral("$.\"") + field + QLatin1Char('"');
}

// The SQL form of RecordStore::fieldKey over `body`, binding the field's path three times:
// a text trimmed, anything else its JSON text as stored (which is how it was written out).
const std::string kFieldKeySql = "(CASE json_type(body, ?) WHEN 'text' THEN trim(json_extract(body, ?))"
                                 " ELSE body -> ? END)";

} // namespace record_store_impl
} // namespace

using record_store_impl::Statement;

RecordStore::RecordStore(const QString &path)
{
    if (sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr)
        != SQLITE_OK) {
        const std::string message = m_db ? sqlite3_errmsg(m_db) : "out of memory";
        sqlite3_close(m_db);
        m_db = nullptr;
        throw std::runtime_error("cannot open " + path.toStdString() + ": " + message);
    }
    sqlite3_busy_timeout(m_db, 5000);
    exec(record_store_impl::kSchema);
}

RecordStore::~RecordStore()
{
    sqlite3_close(m_db);
}

void RecordStore::exec(const char *sql)
{
    char *error = nullptr;
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string message = error ? error : "unknown error";
        sqlite3_free(error);
        throw std::runtime_error(message);
    }
}

void RecordStore::begin()
{
    exec("BEGIN IMMEDIATE");
}

void RecordStore::commit()
{
    exec("COMMIT");
}

void RecordStore::rollback()
{
    if (!sqlite3_get_autocommit(m_db)) {
        exec("ROLLBACK");
    }
}

std::optional<RecordStore::Record> RecordStore::get(
    std::int64_t company, const QString &resource, const QString &id) const
{
    Statement s(
        m_db, "SELECT body, deleted_ms FROM records WHERE company_id = ? AND resource = ? AND id = ?");
    s.bind(1, company).bind(2, resource).bind(3, id);
    if (!s.step()) {
        return std::nullopt;
    }
    return Record { Json::parse(s.text(0)), !s.isNull(1) };
}

std::vector<Json> RecordStore::list(std::int64_t company, const QString &resource, bool withDeleted,
    std::optional<std::int64_t> updatedFromMs) const
{
    Statement s(m_db,
        "SELECT body FROM records WHERE company_id = ? AND resource = ?"
        " AND (? OR deleted_ms IS NULL) AND updated_ms >= ? ORDER BY seq");
    s.bind(1, company).bind(2, resource).bind(3, std::int64_t(withDeleted ? 1 : 0));
    s.bind(4, updatedFromMs.value_or(std::numeric_limits<std::int64_t>::min()));
    std::vector<Json> out;
    while (s.step()) {
        out.push_back(Json::parse(s.text(0)));
    }
    return out;
}

void RecordStore::put(std::int64_t company, const QString &resource, const QString &id, const Json &body,
    std::int64_t updatedMs, std::optional<std::int64_t> deletedMs)
{
    Statement s(m_db,
        "INSERT INTO records (company_id, resource, id, body, updated_ms, deleted_ms)"
        " VALUES (?, ?, ?, ?, ?, ?) ON CONFLICT (company_id, resource, id) DO UPDATE SET"
        " body = excluded.body, updated_ms = excluded.updated_ms, deleted_ms = excluded.deleted_ms");
    s.bind(1, company).bind(2, resource).bind(3, id).bind(4, body.dump()).bind(5, updatedMs);
    if (deletedMs) {
        s.bind(6, *deletedMs);
    } else {
        s.bindNull(6);
    }
    s.step();
}

bool RecordStore::fieldTaken(std::int64_t company, const QString &resource, const QString &field,
    const QString &value, const QString &exceptId) const
{
    const std::string sql
        = "SELECT 1 FROM records WHERE company_id = ? AND resource = ? AND deleted_ms IS NULL"
          " AND id <> ? AND json_type(body, ?) <> 'null' AND "
        + record_store_impl::kFieldKeySql + " = ? LIMIT 1";
    Statement s(m_db, sql.c_str());
    const QString path = record_store_impl::fieldPath(field);
    s.bind(1, company).bind(2, resource).bind(3, exceptId).bind(4, path).bind(5, path).bind(6, path);
    s.bind(7, path).bind(8, value);
    return s.step();
}

std::optional<QString> RecordStore::fieldKey(const Json &value)
{
    if (value.is_null()) {
        return std::nullopt;
    }
    if (value.is_string()) {
        const QString text = QString::fromStdString(value.get<std::string>()).trimmed();
        return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
    }
    return QString::fromStdString(value.dump());
}

RecordStore::Page RecordStore::page(std::int64_t company, const QString &resource, bool withDeleted,
    std::optional<std::int64_t> updatedFromMs, const std::vector<Filter> &filters, std::int64_t limit,
    std::int64_t offset) const
{
    std::string where = "company_id = ? AND resource = ? AND (? OR deleted_ms IS NULL) AND updated_ms >= ?";
    for (size_t i = 0; i < filters.size(); ++i) {
        where += " AND " + record_store_impl::kFieldKeySql + " = ?";
    }
    const auto bindAll = [&](Statement &s) {
        s.bind(1, company).bind(2, resource).bind(3, std::int64_t(withDeleted ? 1 : 0));
        s.bind(4, updatedFromMs.value_or(std::numeric_limits<std::int64_t>::min()));
        int at = 5;
        for (const Filter &f : filters) {
            const QString path = record_store_impl::fieldPath(f.field);
            s.bind(at, path).bind(at + 1, path).bind(at + 2, path).bind(at + 3, f.value.trimmed());
            at += 4;
        }
        return at;
    };
    Page out;
    Statement count(m_db, ("SELECT count(*) FROM records WHERE " + where).c_str());
    bindAll(count);
    count.step();
    out.total = count.integer(0);
    Statement rows(
        m_db, ("SELECT body FROM records WHERE " + where + " ORDER BY seq LIMIT ? OFFSET ?").c_str());
    const int at = bindAll(rows);
    rows.bind(at, limit).bind(at + 1, offset);
    while (rows.step()) {
        out.items.push_back(Json::parse(rows.text(0)));
    }
    return out;
}

std::int64_t RecordStore::nextId(std::int64_t company, const QString &resource)
{
    Statement up(m_db,
        "INSERT INTO counters (company_id, resource, next_id) VALUES (?, ?, 2)"
        " ON CONFLICT (company_id, resource) DO UPDATE SET next_id = next_id + 1"
        " RETURNING next_id - 1");
    up.bind(1, company).bind(2, resource);
    up.step();
    const std::int64_t id = up.integer(0);
    while (up.step()) { }
    return id;
}

void RecordStore::bumpStamp(std::int64_t company, const QString &resource)
{
    Statement s(m_db,
        "INSERT INTO counters (company_id, resource, stamp) VALUES (?, ?, 1)"
        " ON CONFLICT (company_id, resource) DO UPDATE SET stamp = stamp + 1");
    s.bind(1, company).bind(2, resource);
    s.step();
}

QMap<QString, std::int64_t> RecordStore::stamps(std::int64_t company) const
{
    Statement s(m_db, "SELECT resource, stamp FROM counters WHERE company_id = ?");
    s.bind(1, company);
    QMap<QString, std::int64_t> out;
    while (s.step()) {
        out.insert(s.qtext(0), s.integer(1));
    }
    return out;
}

bool RecordStore::hasCompany() const
{
    Statement s(m_db, "SELECT 1 FROM companies LIMIT 1");
    return s.step();
}

void RecordStore::putCompany(std::int64_t id, const Json &body)
{
    Statement s(m_db, "INSERT OR REPLACE INTO companies (id, body) VALUES (?, ?)");
    s.bind(1, id).bind(2, body.dump());
    s.step();
}

std::optional<Json> RecordStore::company(std::int64_t id) const
{
    Statement s(m_db, "SELECT body FROM companies WHERE id = ?");
    s.bind(1, id);
    if (!s.step()) {
        return std::nullopt;
    }
    return Json::parse(s.text(0));
}

void RecordStore::putCredential(
    std::int64_t userId, std::int64_t companyId, const QString &username, const QString &passwordHash)
{
    Statement s(m_db,
        "INSERT OR REPLACE INTO credentials (user_id, company_id, username, password_hash)"
        " VALUES (?, ?, ?, ?)");
    s.bind(1, userId).bind(2, companyId).bind(3, username).bind(4, passwordHash);
    s.step();
}

std::optional<RecordStore::Credential> RecordStore::credential(const QString &username) const
{
    Statement s(m_db, "SELECT user_id, company_id, password_hash FROM credentials WHERE username = ?");
    s.bind(1, username);
    if (!s.step()) {
        return std::nullopt;
    }
    return Credential { s.integer(0), s.integer(1), s.qtext(2) };
}

void RecordStore::addSession(const Session &session, std::int64_t createdMs)
{
    Statement s(m_db,
        "INSERT INTO sessions (token_hash, user_id, company_id, device, created_ms)"
        " VALUES (?, ?, ?, ?, ?)");
    s.bind(1, session.tokenHash).bind(2, session.userId).bind(3, session.companyId).bind(4, session.device);
    s.bind(5, createdMs);
    s.step();
}

std::optional<Session> RecordStore::session(const QString &tokenHash) const
{
    Statement s(m_db, "SELECT user_id, company_id, device FROM sessions WHERE token_hash = ?");
    s.bind(1, tokenHash);
    if (!s.step()) {
        return std::nullopt;
    }
    return Session { s.integer(0), s.integer(1), s.qtext(2), tokenHash };
}

void RecordStore::removeSessionsOf(std::int64_t userId)
{
    Statement s(m_db, "DELETE FROM sessions WHERE user_id = ?");
    s.bind(1, userId);
    s.step();
}

std::optional<QString> RecordStore::usernameOf(std::int64_t userId) const
{
    Statement s(m_db, "SELECT username FROM credentials WHERE user_id = ?");
    s.bind(1, userId);
    if (!s.step()) {
        return std::nullopt;
    }
    return s.qtext(0);
}

void RecordStore::removeCredential(std::int64_t userId)
{
    Statement s(m_db, "DELETE FROM credentials WHERE user_id = ?");
    s.bind(1, userId);
    s.step();
}

bool RecordStore::integrityOk() const
{
    Statement s(m_db, "PRAGMA integrity_check");
    return s.step() && s.text(0) == "ok";
}

void RecordStore::removeSession(const QString &tokenHash)
{
    Statement s(m_db, "DELETE FROM sessions WHERE token_hash = ?");
    s.bind(1, tokenHash);
    s.step();
}

std::optional<RecordStore::KeptAnswer> RecordStore::keptAnswer(
    std::int64_t company, const QString &device, const QString &key) const
{
    Statement s(m_db,
        "SELECT status, response, method, path, created_ms FROM kept_answers"
        " WHERE company_id = ? AND device = ? AND key = ?");
    s.bind(1, company).bind(2, device).bind(3, key);
    if (!s.step()) {
        return std::nullopt;
    }
    return KeptAnswer { int(s.integer(0)), Json::parse(s.text(1)), s.qtext(2), s.qtext(3), s.integer(4) };
}

void RecordStore::keepAnswer(
    std::int64_t company, const QString &device, const QString &key, const KeptAnswer &answer)
{
    Statement s(m_db,
        "INSERT OR IGNORE INTO kept_answers"
        " (company_id, device, key, method, path, status, response, created_ms)"
        " VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    s.bind(1, company).bind(2, device).bind(3, key).bind(4, answer.method).bind(5, answer.path);
    s.bind(6, std::int64_t(answer.status)).bind(7, answer.response.dump()).bind(8, answer.createdMs);
    s.step();
}

// ---- Accounts ------------------------------------------------------------------------

std::int64_t RecordStore::nextCompanyId() const
{
    Statement s(m_db, "SELECT coalesce(max(id), 0) + 1 FROM companies");
    s.step();
    return s.integer(0);
}

void RecordStore::startIdsAt(std::int64_t company, const QString &resource, std::int64_t nextId)
{
    Statement s(m_db, "INSERT OR IGNORE INTO counters (company_id, resource, next_id) VALUES (?, ?, ?)");
    s.bind(1, company).bind(2, resource).bind(3, nextId);
    s.step();
}

std::optional<RecordStore::Credential> RecordStore::credentialOf(std::int64_t userId) const
{
    Statement s(m_db, "SELECT user_id, company_id, password_hash FROM credentials WHERE user_id = ?");
    s.bind(1, userId);
    if (!s.step()) {
        return std::nullopt;
    }
    return Credential { s.integer(0), s.integer(1), s.qtext(2) };
}

std::vector<std::int64_t> RecordStore::userIdsWithEmail(const QString &email) const
{
    Statement s(m_db,
        "SELECT id FROM records WHERE resource = 'users' AND deleted_ms IS NULL"
        " AND json_type(body, '$.email') = 'text' AND lower(trim(json_extract(body, '$.email'))) = lower(?)"
        " ORDER BY seq");
    s.bind(1, email.trimmed());
    std::vector<std::int64_t> out;
    while (s.step()) {
        bool numeric = false;
        const std::int64_t id = s.qtext(0).toLongLong(&numeric);
        if (numeric) {
            out.push_back(id);
        }
    }
    return out;
}

void RecordStore::removeSessionsOfExcept(std::int64_t userId, const QString &keptTokenHash)
{
    Statement s(m_db, "DELETE FROM sessions WHERE user_id = ? AND token_hash <> ?");
    s.bind(1, userId).bind(2, keptTokenHash);
    s.step();
}

void RecordStore::putVerification(
    std::int64_t userId, const QString &email, std::optional<std::int64_t> verifiedMs)
{
    Statement s(
        m_db, "INSERT OR REPLACE INTO email_verifications (user_id, email, verified_ms) VALUES (?, ?, ?)");
    s.bind(1, userId).bind(2, email);
    if (verifiedMs) {
        s.bind(3, *verifiedMs);
    } else {
        s.bindNull(3);
    }
    s.step();
}

std::optional<RecordStore::Verification> RecordStore::verification(std::int64_t userId) const
{
    Statement s(m_db, "SELECT email, verified_ms FROM email_verifications WHERE user_id = ?");
    s.bind(1, userId);
    if (!s.step()) {
        return std::nullopt;
    }
    Verification out { s.qtext(0), std::nullopt };
    if (!s.isNull(1)) {
        out.verifiedMs = s.integer(1);
    }
    return out;
}

void RecordStore::putCode(const QString &purpose, std::int64_t userId, const OneTimeCode &code)
{
    Statement s(m_db,
        "INSERT OR REPLACE INTO one_time_codes (purpose, user_id, code_hash, sent_ms, expires_ms, attempts)"
        " VALUES (?, ?, ?, ?, ?, ?)");
    s.bind(1, purpose).bind(2, userId).bind(3, code.codeHash).bind(4, code.sentMs).bind(5, code.expiresMs);
    s.bind(6, std::int64_t(code.attempts));
    s.step();
}

std::optional<RecordStore::OneTimeCode> RecordStore::code(const QString &purpose, std::int64_t userId) const
{
    Statement s(m_db,
        "SELECT code_hash, sent_ms, expires_ms, attempts FROM one_time_codes WHERE purpose = ? AND user_id = "
        "?");
    s.bind(1, purpose).bind(2, userId);
    if (!s.step()) {
        return std::nullopt;
    }
    return OneTimeCode { s.qtext(0), s.integer(1), s.integer(2), int(s.integer(3)) };
}

void RecordStore::removeCode(const QString &purpose, std::int64_t userId)
{
    Statement s(m_db, "DELETE FROM one_time_codes WHERE purpose = ? AND user_id = ?");
    s.bind(1, purpose).bind(2, userId);
    s.step();
}

void RecordStore::putResetToken(const QString &tokenHash, std::int64_t userId, std::int64_t expiresMs)
{
    Statement s(
        m_db, "INSERT OR REPLACE INTO reset_tokens (token_hash, user_id, expires_ms) VALUES (?, ?, ?)");
    s.bind(1, tokenHash).bind(2, userId).bind(3, expiresMs);
    s.step();
}

std::optional<RecordStore::ResetToken> RecordStore::resetToken(const QString &tokenHash) const
{
    Statement s(m_db, "SELECT user_id, expires_ms FROM reset_tokens WHERE token_hash = ?");
    s.bind(1, tokenHash);
    if (!s.step()) {
        return std::nullopt;
    }
    return ResetToken { s.integer(0), s.integer(1) };
}

void RecordStore::removeResetTokensOf(std::int64_t userId)
{
    Statement s(m_db, "DELETE FROM reset_tokens WHERE user_id = ?");
    s.bind(1, userId);
    s.step();
}

namespace {
namespace record_store_impl {

const char *const kDeviceColumns = "id, company_id, fingerprint, device_name, platform, last_user_name,"
                                   " last_login_ms, fcm_token, revoked_ms";

RecordStore::Device deviceFrom(const Statement &s)
{
    RecordStore::Device d;
    d.id = s.integer(0);
    d.companyId = s.integer(1);
    d.fingerprint = s.qtext(2);
    d.name = s.qtext(3);
    d.platform = s.qtext(4);
    d.lastUserName = s.qtext(5);
    if (!s.isNull(6)) {
        d.lastLoginMs = s.integer(6);
    }
    if (!s.isNull(7)) {
        d.fcmToken = s.qtext(7);
    }
    if (!s.isNull(8)) {
        d.revokedMs = s.integer(8);
    }
    return d;
}

} // namespace record_store_impl
} // namespace

void RecordStore::recordDeviceLogin(std::int64_t company, const QString &fingerprint, const QString &name,
    const QString &platform, const QString &userName, std::int64_t loginMs)
{
    // A name the company gave the device stays; the device's own name fills an empty one.
    Statement s(m_db,
        "INSERT INTO devices (company_id, fingerprint, device_name, platform, last_user_name, last_login_ms)"
        " VALUES (?, ?, ?, ?, ?, ?) ON CONFLICT (company_id, fingerprint) DO UPDATE SET"
        " device_name = CASE WHEN devices.device_name = '' THEN excluded.device_name ELSE "
        "devices.device_name END,"
        " platform = CASE WHEN excluded.platform = '' THEN devices.platform ELSE excluded.platform END,"
        " last_user_name = excluded.last_user_name, last_login_ms = excluded.last_login_ms, revoked_ms = "
        "NULL");
    s.bind(1, company)
        .bind(2, fingerprint)
        .bind(3, name)
        .bind(4, platform)
        .bind(5, userName)
        .bind(6, loginMs);
    s.step();
}

std::vector<RecordStore::Device> RecordStore::devices(std::int64_t company) const
{
    Statement s(m_db,
        (std::string("SELECT ") + record_store_impl::kDeviceColumns
            + " FROM devices WHERE company_id = ? ORDER BY last_login_ms DESC, id")
            .c_str());
    s.bind(1, company);
    std::vector<Device> out;
    while (s.step()) {
        out.push_back(record_store_impl::deviceFrom(s));
    }
    return out;
}

std::optional<RecordStore::Device> RecordStore::device(std::int64_t company, std::int64_t id) const
{
    Statement s(m_db,
        (std::string("SELECT ") + record_store_impl::kDeviceColumns
            + " FROM devices WHERE company_id = ? AND id = ?")
            .c_str());
    s.bind(1, company).bind(2, id);
    if (!s.step()) {
        return std::nullopt;
    }
    return record_store_impl::deviceFrom(s);
}

void RecordStore::renameDevice(std::int64_t id, const QString &name)
{
    Statement s(m_db, "UPDATE devices SET device_name = ? WHERE id = ?");
    s.bind(1, name).bind(2, id);
    s.step();
}

void RecordStore::setDeviceFcmToken(std::int64_t company, const QString &fingerprint, const QString &token)
{
    Statement s(m_db, "UPDATE devices SET fcm_token = ? WHERE company_id = ? AND fingerprint = ?");
    s.bind(1, token).bind(2, company).bind(3, fingerprint);
    s.step();
}

void RecordStore::revokeDevice(const Device &device, std::int64_t revokedMs)
{
    Statement s(m_db, "UPDATE devices SET revoked_ms = ?, fcm_token = NULL WHERE id = ?");
    s.bind(1, revokedMs).bind(2, device.id);
    s.step();
    removeSessionsOfDevice(device.companyId, device.fingerprint);
}

void RecordStore::removeDevice(const Device &device)
{
    Statement s(m_db, "DELETE FROM devices WHERE id = ?");
    s.bind(1, device.id);
    s.step();
    removeSessionsOfDevice(device.companyId, device.fingerprint);
}

std::optional<RecordStore::Device> RecordStore::deviceOf(
    std::int64_t company, const QString &fingerprint) const
{
    Statement s(m_db,
        (std::string("SELECT ") + record_store_impl::kDeviceColumns
            + " FROM devices WHERE company_id = ? AND fingerprint = ?")
            .c_str());
    s.bind(1, company).bind(2, fingerprint);
    if (!s.step()) {
        return std::nullopt;
    }
    return record_store_impl::deviceFrom(s);
}

void RecordStore::removeSessionsOfDevice(std::int64_t company, const QString &fingerprint)
{
    Statement s(m_db, "DELETE FROM sessions WHERE company_id = ? AND device = ?");
    s.bind(1, company).bind(2, fingerprint);
    s.step();
}

void RecordStore::putPartnerCode(const QString &code, const QString &status)
{
    Statement s(m_db, "INSERT OR REPLACE INTO partner_codes (code, status) VALUES (?, ?)");
    s.bind(1, code).bind(2, status);
    s.step();
}

std::optional<QString> RecordStore::partnerCodeStatus(const QString &code) const
{
    Statement s(m_db, "SELECT status FROM partner_codes WHERE code = ?");
    s.bind(1, code);
    if (!s.step()) {
        return std::nullopt;
    }
    return s.qtext(0);
}

} // namespace korvo::server
