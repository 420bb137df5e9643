#pragma once

#include "core/sync/sync_mode.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <vector>

namespace korvo {

// The flags of the login reply: absent false; a boolean as it is; an integer true when not 0;
// a text true when "1" or "true" in any letter case; anything else false.
bool lenientBool(const nlohmann::ordered_json &object, const char *key);

struct UserModel {
    qint64 id = 0;
    std::optional<qint64> companyId;
    QString name;
    QString username;
    qint64 roleId = 0;
    bool isActive = false;
    std::optional<QString> email;
    std::optional<QString> phone;

    static UserModel fromJson(const nlohmann::ordered_json &json);
    // id, company_id, name, username, role_id, is_active, then email and phone when present.
    nlohmann::ordered_json toJson() const;
};

struct CompanyApiModel {
    qint64 id = 0;
    QString name;
    bool isActive = false;
    std::optional<QString> email;
    std::optional<QString> phone;
    std::optional<QString> address;
    std::optional<QString> taxNumber;
    std::optional<QString> currency;
    std::optional<QString> currencyCode;
    std::optional<QString> country;
    std::optional<QString> requestedCountry;
    std::optional<QString> logoUrl;
    sync::SyncMode syncMode = sync::SyncMode::hybrid;
    std::optional<QDateTime> freshStartAt;

    static CompanyApiModel fromJson(const nlohmann::ordered_json &json);
    // id and name, the optional texts when present, sync_mode, fresh_start_at (UTC) when present.
    nlohmann::ordered_json toJson() const;
};

// The company-wide options that come with the login.
struct CompanySettingsApiModel {
    bool allowNegativeSales = false;
    bool showPurchasePrice = false;
    std::optional<QString> invoiceSaveOption;
    std::optional<QString> productDisplayMode;

    static CompanySettingsApiModel fromJson(const nlohmann::ordered_json &json);
    nlohmann::ordered_json toJson() const;
};

struct PermissionApiModel {
    qint64 id = 0;
    std::optional<QString> name;
    // "permission_code", else "code", else empty.
    QString code;

    static PermissionApiModel fromJson(const nlohmann::ordered_json &json);
    nlohmann::ordered_json toJson() const;
};

struct RoleApiModel {
    qint64 id = 0;
    QString name;
    bool isSystemRole = false;
    // The list's objects; other entries are skipped.
    std::vector<PermissionApiModel> permissions;

    static RoleApiModel fromJson(const nlohmann::ordered_json &json);
    nlohmann::ordered_json toJson() const;
};

// The `data` of a login reply.
struct AuthDataModel {
    QString token;
    UserModel user;
    CompanyApiModel company;
    CompanySettingsApiModel companySettings;
    RoleApiModel role;
    // Each entry as text; empty when absent or not a list.
    QStringList permissions;

    static AuthDataModel fromJson(const nlohmann::ordered_json &json);
    nlohmann::ordered_json toJson() const;
};

} // namespace korvo
