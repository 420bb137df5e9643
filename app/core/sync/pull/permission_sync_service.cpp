#include "core/sync/pull/permission_sync_service.h"

#include "core/errors/korvo_exception.h"
#include "core/network/api_client.h"
#include "core/permissions/permission_service.h"
#include "core/settings/preference_store.h"
#include "core/sync/pull/pulled_json.h"
#include "core/sync/sync_mode.h"
#include "database/all_daos.h"
#include "database/app_database.h"

#include <QDebug>
#include <QSet>
#include <QStringList>

namespace korvo::sync {

namespace {
namespace permission_sync_service_cpp {

void permissionLog(const QString &line)
{
    qDebug().noquote() << QStringLiteral("PermissionSyncService: ") + line;
}

} // namespace permission_sync_service_cpp
} // namespace

using permission_sync_service_cpp::permissionLog;

PermissionSyncService::PermissionSyncService(ApiClient &client, PreferenceStore &store,
    PermissionService &permissions, db::AppDatabase &database, Services services)
    : m_client(client)
    , m_store(store)
    , m_permissions(permissions)
    , m_db(database)
    , m_services(std::move(services))
{
}

bool PermissionSyncService::flag(const nlohmann::ordered_json &value)
{
    if (value.is_boolean()) {
        return value.get<bool>();
    }
    if (value.is_number_integer()) {
        return pulled::asInt(value) != 0;
    }
    if (value.is_string()) {
        const QString text = QString::fromStdString(value.get<std::string>());
        return text == QLatin1String("1") || text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
    }
    return false;
}

QCoro::Task<void> PermissionSyncService::syncFromServer()
{
    using Json = pulled::Json;
    const auto strategy = m_services.strategy ? m_services.strategy() : nullptr;
    if (strategy && !strategy->usesServer()) {
        co_return;
    }
    const QStringList before = m_permissions.permissions();
    const QSet<QString> heldBefore(before.cbegin(), before.cend());
    const std::optional<bool> adminBefore = m_store.getBool(PermissionService::kIsAdminKey);
    try {
        auto asking = m_client.get(QStringLiteral("/auth/my-permissions"));
        const HttpAnswer answer = co_await std::move(asking);
        const Json body = Json::parse(answer.body.toStdString());
        if (!body.is_object()) {
            throw std::runtime_error("the reply is not a JSON object");
        }
        const Json &success = pulled::member(body, "success");
        if (!success.is_boolean() || !success.get<bool>()) {
            co_return;
        }
        const Json &data = pulled::member(body, "data");
        permissionLog(QStringLiteral("raw data from server: ") + QString::fromStdString(data.dump()));
        if (!data.is_object()) {
            co_return;
        }
        const Json &codes = pulled::member(data, "permissions");
        if (codes.is_array()) {
            QStringList list;
            for (const Json &code : codes) {
                if (code.is_string()) {
                    list.append(QString::fromStdString(code.get<std::string>()));
                }
            }
            m_permissions.setPermissions(list);
            permissionLog(QStringLiteral("synced %1 permissions").arg(list.size()));
        }
        const Json &role = pulled::member(data, "role");
        if (role.is_object()) {
            const bool admin = flag(pulled::member(role, "is_system_role"));
            auto writing = m_store.setBool(PermissionService::kIsAdminKey, admin);
            co_await std::move(writing);
            const Json &name = pulled::member(role, "name");
            const QString roleName
                = name.is_string() ? QString::fromStdString(name.get<std::string>()) : QString();
            permissionLog(QStringLiteral("isAdmin=%1 (role=%2)")
                              .arg(admin ? QStringLiteral("true") : QStringLiteral("false"), roleName));
            const Json &id = pulled::member(role, "id");
            if (id.is_number_integer()) {
                try {
                    db::RolesCompanion row;
                    row.id = pulled::asInt(id);
                    row.name = roleName;
                    const Json &description = pulled::member(role, "description");
                    row.description = description.is_string()
                        ? std::optional<QString>(QString::fromStdString(description.get<std::string>()))
                        : std::nullopt;
                    row.isActive = flag(pulled::member(role, "is_active"));
                    row.isSystemRole = admin;
                    row.createdAt = QDateTime::currentDateTime();
                    row.updatedAt = QDateTime::currentDateTime();
                    db::AppDatabase *database = &m_db;
                    auto upserting = m_db.run([database, row](db::Connection &) {
                        database->rolesDao().upsertRole(row);
                        return 0;
                    });
                    co_await std::move(upserting);
                } catch (...) {
                    permissionLog(
                        QStringLiteral("upsertRole failed: ") + describeFailure(std::current_exception()));
                }
            }
        }
    } catch (...) {
        permissionLog(QStringLiteral("syncFromServer error: ") + describeFailure(std::current_exception()));
    }
    const QStringList after = m_permissions.permissions();
    const QSet<QString> heldAfter(after.cbegin(), after.cend());
    if (heldAfter == heldBefore && m_store.getBool(PermissionService::kIsAdminKey) == adminBefore) {
        co_return;
    }
    if (m_services.refreshAccessScope) {
        try {
            auto refreshing = m_services.refreshAccessScope();
            co_await std::move(refreshing);
        } catch (...) {
            permissionLog(
                QStringLiteral("access scope refresh failed: ") + describeFailure(std::current_exception()));
        }
    }
}

} // namespace korvo::sync
