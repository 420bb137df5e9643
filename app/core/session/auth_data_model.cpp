#include "core/session/auth_data_model.h"

#include "database/codecs/json_read.h"

namespace korvo {

namespace {
namespace auth_data_model_cpp {

using db::codecs::readInteger;
using db::codecs::readText;
using Json = nlohmann::ordered_json;

const Json &member(const Json &object, const char *key)
{
    static const Json kNull;
    if (!object.is_object()) {
        return kNull;
    }
    const auto it = object.find(key);
    return it == object.end() ? kNull : *it;
}

std::optional<QString> text(const Json &object, const char *key)
{
    return object.is_object() ? readText(object, key) : std::nullopt;
}

std::optional<qint64> integer(const Json &object, const char *key)
{
    return object.is_object() ? readInteger(object, key) : std::nullopt;
}

} // namespace auth_data_model_cpp
} // namespace

bool lenientBool(const nlohmann::ordered_json &object, const char *key)
{
    const nlohmann::ordered_json &value = auth_data_model_cpp::member(object, key);
    if (value.is_boolean()) {
        return value.get<bool>();
    }
    if (value.is_number_integer()) {
        return value.get<qint64>() != 0;
    }
    if (value.is_string()) {
        const QString t = QString::fromStdString(value.get<std::string>());
        return t == u"1" || t.compare(u"true", Qt::CaseInsensitive) == 0;
    }
    return false;
}

UserModel UserModel::fromJson(const nlohmann::ordered_json &json)
{
    using namespace auth_data_model_cpp;
    UserModel user;
    user.id = integer(json, "id").value_or(0);
    user.companyId = integer(json, "company_id");
    user.name = text(json, "name").value_or(QString());
    user.username = text(json, "username").value_or(QString());
    user.roleId = integer(json, "role_id").value_or(0);
    user.isActive = lenientBool(json, "is_active");
    user.email = text(json, "email");
    user.phone = text(json, "phone");
    return user;
}

CompanyApiModel CompanyApiModel::fromJson(const nlohmann::ordered_json &json)
{
    using namespace auth_data_model_cpp;
    CompanyApiModel company;
    company.id = integer(json, "id").value_or(0);
    company.name = text(json, "name").value_or(QString());
    company.isActive = lenientBool(json, "is_active");
    company.email = text(json, "email");
    company.phone = text(json, "phone");
    company.address = text(json, "address");
    company.taxNumber = text(json, "tax_number");
    company.currency = text(json, "currency");
    company.currencyCode = text(json, "currency_code");
    company.country = text(json, "country");
    company.requestedCountry = text(json, "requested_country");
    company.logoUrl = text(json, "logo_url");
    company.syncMode = sync::syncModeFromText(text(json, "sync_mode"));
    if (const auto at = text(json, "fresh_start_at")) {
        QDateTime parsed = QDateTime::fromString(*at, Qt::ISODateWithMs);
        if (parsed.isValid()) {
            company.freshStartAt = parsed;
        }
    }
    return company;
}

PermissionApiModel PermissionApiModel::fromJson(const nlohmann::ordered_json &json)
{
    using namespace auth_data_model_cpp;
    PermissionApiModel permission;
    permission.id = integer(json, "id").value_or(0);
    permission.name = text(json, "name");
    permission.code = text(json, "permission_code").value_or(text(json, "code").value_or(QString()));
    return permission;
}

RoleApiModel RoleApiModel::fromJson(const nlohmann::ordered_json &json)
{
    using namespace auth_data_model_cpp;
    RoleApiModel role;
    role.id = integer(json, "id").value_or(0);
    role.name = text(json, "name").value_or(QString());
    role.isSystemRole = lenientBool(json, "is_system_role");
    const Json &list = member(json, "permissions");
    if (list.is_array()) {
        for (const Json &entry : list) {
            if (entry.is_object()) {
                role.permissions.push_back(PermissionApiModel::fromJson(entry));
            }
        }
    }
    return role;
}

AuthDataModel AuthDataModel::fromJson(const nlohmann::ordered_json &json)
{
    using namespace auth_data_model_cpp;
    AuthDataModel data;
    data.token = text(json, "token").value_or(QString());
    data.user = UserModel::fromJson(member(json, "user"));
    data.company = CompanyApiModel::fromJson(member(json, "company"));
    data.role = RoleApiModel::fromJson(member(json, "role"));
    const Json &list = member(json, "permissions");
    if (list.is_array()) {
        for (const Json &entry : list) {
            data.permissions.append(db::jsonValueText(entry));
        }
    }
    return data;
}

} // namespace korvo
