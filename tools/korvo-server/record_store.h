#pragma once

#include "api_types.h"

#include <QMap>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

struct sqlite3;

namespace korvo::server {

// The server's state in one SQLite file: JSON records per company and resource (with server
// ids, timestamps and tombstones), change stamps, companies, credentials, sessions and the
// kept answers of idempotency keys. Used from the server's thread only.
class RecordStore {
public:
    struct Record {
        Json body;
        bool deleted = false;
    };
    struct Credential {
        std::int64_t userId = 0;
        std::int64_t companyId = 0;
        QString passwordHash;
    };
    struct KeptAnswer {
        int status = 0;
        Json response;
        QString method;
        QString path;
        std::int64_t createdMs = 0;
    };

    // Opens (creating when needed) the file; throws std::runtime_error when it cannot.
    explicit RecordStore(const QString &path);
    ~RecordStore();
    RecordStore(const RecordStore &) = delete;
    RecordStore &operator=(const RecordStore &) = delete;

    void begin();
    void commit();
    void rollback();

    std::optional<Record> get(std::int64_t company, const QString &resource, const QString &id) const;
    // In creation order (stable while pages are read); tombstones only when asked for.
    std::vector<Json> list(std::int64_t company, const QString &resource, bool withDeleted,
        std::optional<std::int64_t> updatedFromMs) const;
    struct Filter {
        QString field; // a top-level field; must not hold a double quote
        QString value; // compared with the field's text (trimmed), or its JSON form when not text
    };
    struct Page {
        std::vector<Json> items;
        std::int64_t total = 0;
    };
    // One page of `list`, filtered and counted in SQL so that only the page is parsed.
    Page page(std::int64_t company, const QString &resource, bool withDeleted,
        std::optional<std::int64_t> updatedFromMs, const std::vector<Filter> &filters, std::int64_t limit,
        std::int64_t offset) const;
    void put(std::int64_t company, const QString &resource, const QString &id, const Json &body,
        std::int64_t updatedMs, std::optional<std::int64_t> deletedMs);
    // Whether a live record other than `exceptId` holds `value` in `field`: text compared
    // trimmed, any other value by its JSON form (see `fieldKey`).
    bool fieldTaken(std::int64_t company, const QString &resource, const QString &field, const QString &value,
        const QString &exceptId) const;
    std::int64_t nextId(std::int64_t company, const QString &resource);
    void bumpStamp(std::int64_t company, const QString &resource);
    QMap<QString, std::int64_t> stamps(std::int64_t company) const;

    bool hasCompany() const;
    void putCompany(std::int64_t id, const Json &body);
    std::optional<Json> company(std::int64_t id) const;

    void putCredential(
        std::int64_t userId, std::int64_t companyId, const QString &username, const QString &passwordHash);
    std::optional<Credential> credential(const QString &username) const;
    std::optional<QString> usernameOf(std::int64_t userId) const;
    void removeCredential(std::int64_t userId);

    void addSession(const Session &session, std::int64_t createdMs);
    std::optional<Session> session(const QString &tokenHash) const;
    void removeSession(const QString &tokenHash);
    void removeSessionsOf(std::int64_t userId);

    std::optional<KeptAnswer> keptAnswer(
        std::int64_t company, const QString &device, const QString &key) const;
    void keepAnswer(
        std::int64_t company, const QString &device, const QString &key, const KeptAnswer &answer);

    // ---- Accounts: registration, e-mail verification, one-time codes, devices ----

    std::int64_t nextCompanyId() const;
    // Makes the company's ids of `resource` start at `nextId` unless it has given ids already.
    void startIdsAt(std::int64_t company, const QString &resource, std::int64_t nextId);
    std::optional<Credential> credentialOf(std::int64_t userId) const;
    // The ids of live users of any company whose e-mail is `email` (any letter case), oldest
    // first.
    std::vector<std::int64_t> userIdsWithEmail(const QString &email) const;
    void removeSessionsOfExcept(std::int64_t userId, const QString &keptTokenHash);

    // A registered account's address; accounts without a row (the demo, users an administrator
    // made) count as verified.
    struct Verification {
        QString email;
        std::optional<std::int64_t> verifiedMs;
    };
    void putVerification(std::int64_t userId, const QString &email, std::optional<std::int64_t> verifiedMs);
    std::optional<Verification> verification(std::int64_t userId) const;

    // One e-mailed code per purpose and user, kept as a digest only.
    struct OneTimeCode {
        QString codeHash;
        std::int64_t sentMs = 0;
        std::int64_t expiresMs = 0;
        int attempts = 0;
    };
    void putCode(const QString &purpose, std::int64_t userId, const OneTimeCode &code);
    std::optional<OneTimeCode> code(const QString &purpose, std::int64_t userId) const;
    void removeCode(const QString &purpose, std::int64_t userId);

    struct ResetToken {
        std::int64_t userId = 0;
        std::int64_t expiresMs = 0;
    };
    void putResetToken(const QString &tokenHash, std::int64_t userId, std::int64_t expiresMs);
    std::optional<ResetToken> resetToken(const QString &tokenHash) const;
    void removeResetTokensOf(std::int64_t userId);

    // The devices a company's users signed in on, by the login's fingerprint.
    struct Device {
        std::int64_t id = 0;
        std::int64_t companyId = 0;
        QString fingerprint;
        QString name;
        QString platform;
        QString lastUserName;
        std::optional<std::int64_t> lastLoginMs;
        std::optional<QString> fcmToken;
        std::optional<std::int64_t> revokedMs;
    };
    void recordDeviceLogin(std::int64_t company, const QString &fingerprint, const QString &name,
        const QString &platform, const QString &userName, std::int64_t loginMs);
    std::vector<Device> devices(std::int64_t company) const;
    std::optional<Device> device(std::int64_t company, std::int64_t id) const;
    std::optional<Device> deviceOf(std::int64_t company, const QString &fingerprint) const;
    void renameDevice(std::int64_t id, const QString &name);
    void setDeviceFcmToken(std::int64_t company, const QString &fingerprint, const QString &token);
    // Ends the device's sessions; it stays in the list.
    void revokeDevice(const Device &device, std::int64_t revokedMs);
    // Ends the device's sessions and forgets it.
    void removeDevice(const Device &device);
    void removeSessionsOfDevice(std::int64_t company, const QString &fingerprint);

    // "active" or "suspended".
    void putPartnerCode(const QString &code, const QString &status);
    std::optional<QString> partnerCodeStatus(const QString &code) const;

    // SQLite's integrity check of the whole file.
    bool integrityOk() const;

    // The text a field is compared by: a text trimmed, any other value its JSON form, none
    // for null or an empty text.
    static std::optional<QString> fieldKey(const Json &value);

private:
    void exec(const char *sql);

    sqlite3 *m_db = nullptr;
};

} // namespace korvo::server
