#include "features/auth/data/auth_local_storage_service.h"

#include "core/settings/preference_store.h"
#include "core/utils/when_all.h"

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <vector>

namespace korvo {

namespace {
namespace auth_local_storage_cpp {

using Json = nlohmann::ordered_json;

Json textOrNull(const std::optional<QString> &value)
{
    return value ? Json(value->toStdString()) : Json();
}

} // namespace auth_local_storage_cpp
} // namespace

const QString AuthLocalStorageService::kTokenKey = QStringLiteral("auth_token");
const QString AuthLocalStorageService::kUserKey = QStringLiteral("user_data");
const QString AuthLocalStorageService::kCompanyKey = QStringLiteral("company_id");
const QString AuthLocalStorageService::kPermissionsKey = QStringLiteral("permissions");

AuthLocalStorageService::AuthLocalStorageService(PreferenceStore &store)
    : m_store(store)
{
}

bool AuthLocalStorageService::isLoggedIn() const
{
    const std::optional<QString> token = getToken();
    return token && !token->isEmpty();
}

std::optional<QString> AuthLocalStorageService::getToken() const
{
    return m_store.getString(kTokenKey);
}

std::optional<UserModel> AuthLocalStorageService::getUserData() const
{
    const std::optional<QString> text = m_store.getString(kUserKey);
    if (!text) {
        return std::nullopt;
    }
    const auth_local_storage_cpp::Json json
        = auth_local_storage_cpp::Json::parse(text->toStdString(), nullptr, false);
    if (json.is_discarded()) {
        throw std::invalid_argument("the stored user is not valid JSON");
    }
    return UserModel::fromJson(json);
}

std::optional<qint64> AuthLocalStorageService::getCompanyId() const
{
    return m_store.getInt64(kCompanyKey);
}

QCoro::Task<void> AuthLocalStorageService::saveAuthData(AuthDataModel data)
{
    std::vector<QCoro::Task<bool>> writes;
    writes.push_back(m_store.setString(kTokenKey, data.token));
    writes.push_back(m_store.setString(kUserKey, QString::fromStdString(data.user.toJson().dump())));
    writes.push_back(m_store.setInt(kCompanyKey, data.company.id));
    writes.push_back(m_store.setStringList(kPermissionsKey, data.permissions));
    auto all = whenAll(std::move(writes));
    co_await std::move(all);
}

QCoro::Task<void> AuthLocalStorageService::clearAuthData()
{
    std::vector<QCoro::Task<bool>> removals;
    for (const QString &key : { kTokenKey, kUserKey, kCompanyKey, kPermissionsKey }) {
        removals.push_back(m_store.remove(key));
    }
    auto all = whenAll(std::move(removals));
    co_await std::move(all);
}

QCoro::Task<void> AuthLocalStorageService::updateCachedUser(
    std::optional<QString> email, std::optional<QString> name, std::optional<QString> phone)
{
    using namespace auth_local_storage_cpp;
    const std::optional<QString> text = m_store.getString(kUserKey);
    if (!text) {
        co_return;
    }
    Json user = Json::parse(text->toStdString(), nullptr, false);
    if (!user.is_object()) {
        throw std::invalid_argument("the stored user is not a JSON object");
    }
    user["name"] = textOrNull(name);
    user["email"] = textOrNull(email);
    user["phone"] = textOrNull(phone);
    auto written = m_store.setString(kUserKey, QString::fromStdString(user.dump()));
    co_await std::move(written);
}

} // namespace korvo
