#include "features/splash/data/splash_services.h"

#include "core/network/api_client.h"
#include "core/settings/preference_store.h"
#include "database/app_database.h"
#include "database/migrations/upgrade_rerun.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

namespace korvo {

QCoro::Task<void> seedInstallation(db::AppDatabase &database)
{
    auto seeded = database.run([](db::Connection &connection) {
        db::UpgradeRerun::rerunAdditive(connection, 15, db::AppDatabase::kSchemaVersion);
    });
    co_await std::move(seeded);
}

QCoro::Task<void> refreshCompanyStatus(ApiClient &client, CompanyStatusAppliers appliers)
{
    auto request = client.get(QStringLiteral("/auth/company-status"));
    const HttpAnswer answer = co_await std::move(request);
    if (!answer.isSuccess()) {
        co_return;
    }
    const auto json
        = nlohmann::ordered_json::parse(answer.body.constBegin(), answer.body.constEnd(), nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        co_return;
    }
    const auto success = json.find("success");
    const auto data = json.find("data");
    if (success == json.end() || *success != true || data == json.end() || !data->is_object()) {
        co_return;
    }
    const auto multi = data->find("multi_currency");
    if (multi != data->end() && multi->is_object() && appliers.multiCurrency) {
        auto saved = appliers.multiCurrency(*multi);
        co_await std::move(saved);
    }
    const auto company = data->find("company");
    if (company != data->end() && company->is_object()) {
        if (appliers.syncMode) {
            const auto mode = company->find("sync_mode");
            const QString text = mode != company->end() && mode->is_string()
                ? QString::fromStdString(mode->get<std::string>())
                : QString();
            auto applied = appliers.syncMode(text);
            co_await std::move(applied);
        }
        if (appliers.company) {
            auto applied = appliers.company(*company);
            co_await std::move(applied);
        }
    }
}

bool hasStoredSession(const PreferenceStore &store)
{
    const std::optional<QString> token = store.getString(QStringLiteral("auth_token"));
    const std::optional<QString> user = store.getString(QStringLiteral("user_data"));
    return token && !token->isEmpty() && user && !user->isEmpty();
}

bool kioskLaunchesOnStart(const PreferenceStore &store)
{
    const std::optional<QString> text = store.getString(QStringLiteral("price_checker_settings"));
    if (!text || text->isEmpty()) {
        return false;
    }
    const QByteArray bytes = text->toUtf8();
    const auto json = nlohmann::ordered_json::parse(bytes.constBegin(), bytes.constEnd(), nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        throw std::runtime_error("price checker settings are not readable");
    }
    const auto flag = json.find("launch_on_start");
    return flag != json.end() && flag->is_boolean() && flag->get<bool>();
}

} // namespace korvo
