#include "core/session/auth_data_model.h"

#include "database/codecs/json_read.h"

#include <nlohmann/json.hpp>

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
    data.companySettings = CompanySettingsApiModel::fromJson(member(json, "company_settings"));
    data.role = RoleApiModel::fromJson(member(json, "role"));
    const Json &list = member(json, "permissions");
    if (list.is_array()) {
        for (const Json &entry : list) {
            data.permissions.append(db::jsonValueText(entry));
        }
    }
    return data;
}

namespace {
namespace auth_data_model_cpp {

void putIfPresent(Json &out, const char *key, const std::optional<QString> &value)
{
    if (value) {
        out[key] = value->toStdString();
    }
}

} // namespace auth_data_model_cpp
} // namespace

nlohmann::ordered_json UserModel::toJson() const
{
    using namespace auth_data_model_cpp;
    Json out = Json::object();
    out["id"] = id;
    out["company_id"] = companyId ? Json(*companyId) : Json();
    out["name"] = name.toStdString();
    out["username"] = username.toStdString();
    out["role_id"] = roleId;
    out["is_active"] = isActive;
    putIfPresent(out, "email", email);
    putIfPresent(out, "phone", phone);
    return out;
}

nlohmann::ordered_json CompanyApiModel::toJson() const
{
    using namespace auth_data_model_cpp;
    Json out = Json::object();
    out["id"] = id;
    out["name"] = name.toStdString();
    putIfPresent(out, "email", email);
    putIfPresent(out, "phone", phone);
    putIfPresent(out, "address", address);
    putIfPresent(out, "tax_number", taxNumber);
    putIfPresent(out, "currency", currency);
    putIfPresent(out, "currency_code", currencyCode);
    putIfPresent(out, "country", country);
    putIfPresent(out, "requested_country", requestedCountry);
    putIfPresent(out, "logo_url", logoUrl);
    out["sync_mode"] = sync::syncModeText(syncMode).toStdString();
    if (freshStartAt) {
        out["fresh_start_at"] = freshStartAt->toUTC().toString(Qt::ISODateWithMs).toStdString();
    }
    return out;
}

CompanySettingsApiModel CompanySettingsApiModel::fromJson(const nlohmann::ordered_json &json)
{
    using namespace auth_data_model_cpp;
    CompanySettingsApiModel settings;
    settings.allowNegativeSales = lenientBool(json, "allow_negative_sales");
    settings.showPurchasePrice = lenientBool(json, "show_purchase_price");
    settings.invoiceSaveOption = text(json, "invoice_save_option");
    settings.productDisplayMode = text(json, "product_display_mode");
    return settings;
}

nlohmann::ordered_json CompanySettingsApiModel::toJson() const
{
    using namespace auth_data_model_cpp;
    Json out = Json::object();
    out["allow_negative_sales"] = allowNegativeSales;
    out["show_purchase_price"] = showPurchasePrice;
    putIfPresent(out, "invoice_save_option", invoiceSaveOption);
    putIfPresent(out, "product_display_mode", productDisplayMode);
    return out;
}

nlohmann::ordered_json PermissionApiModel::toJson() const
{
    using namespace auth_data_model_cpp;
    Json out = Json::object();
    out["id"] = id;
    out["name"] = name.value_or(QString()).toStdString();
    out["code"] = code.toStdString();
    return out;
}

nlohmann::ordered_json RoleApiModel::toJson() const
{
    using namespace auth_data_model_cpp;
    Json list = Json::array();
    for (const PermissionApiModel &p : permissions) {
        list.push_back(p.toJson());
    }
    Json out = Json::object();
    out["id"] = id;
    out["name"] = name.toStdString();
    out["is_system_role"] = isSystemRole;
    out["permissions"] = std::move(list);
    return out;
}

nlohmann::ordered_json AuthDataModel::toJson() const
{
    using namespace auth_data_model_cpp;
    Json codes = Json::array();
    for (const QString &code : permissions) {
        codes.push_back(code.toStdString());
    }
    Json out = Json::object();
    out["token"] = token.toStdString();
    out["user"] = user.toJson();
    out["company"] = company.toJson();
    out["company_settings"] = companySettings.toJson();
    out["role"] = role.toJson();
    out["permissions"] = std::move(codes);
    return out;
}

} // namespace korvo
