#include "core/session/company_settings_service.h"

#include "core/formatting/country_catalog.h"
#include "core/formatting/currency_formatter.h"
#include "core/permissions/permission_service.h"
#include "core/session/discarded_work_sink.h"
#include "core/session/session_keys.h"
#include "core/settings/preference_store.h"
#include "core/sync/sync_mode.h"
#include "core/utils/password_hasher.h"
#include "database/all_tables.h"
#include "database/app_database.h"
#include "database/codecs/company_settings_defaults.h"
#include "database/daos/people/company_settings_dao.h"
#include "database/daos/people/role_permissions_dao.h"
#include "database/daos/people/roles_dao.h"
#include "database/daos/people/users_dao.h"
#include "database/daos/sync/sync_dao.h"

#include <QDebug>
#include <QVariant>

namespace korvo {

namespace {
namespace company_settings_service_cpp {

std::optional<QString> nonBlank(const std::optional<QString> &text)
{
    if (!text || text->trimmed().isEmpty()) {
        return std::nullopt;
    }
    return text->trimmed();
}

qint64 count(db::Connection &c, const QString &sql, const std::vector<db::SqlValue> &args = {})
{
    const db::SqlValue value = c.scalar(sql, args);
    if (const auto *i = std::get_if<qint64>(&value)) {
        return *i;
    }
    return 0;
}

} // namespace company_settings_service_cpp
} // namespace

const QString CompanySettingsService::kOwnerKey = QStringLiteral("local_data_company_id");

CompanySettingsService::CompanySettingsService(db::AppDatabase &database, PreferenceStore &store,
    PermissionService &permissions, StrategySource strategy, SinkSource discardedWork, Clock clock)
    : m_db(database)
    , m_store(store)
    , m_permissions(permissions)
    , m_strategy(std::move(strategy))
    , m_discardedWork(std::move(discardedWork))
    , m_clock(std::move(clock))
{
}

QDateTime CompanySettingsService::now() const
{
    return m_clock ? m_clock() : QDateTime::currentDateTime();
}

QCoro::Task<void> CompanySettingsService::load()
{
    const QDateTime stamp = now();
    auto read = m_db.run([this, stamp](db::Connection &) -> std::optional<db::CompanySetting> {
        std::vector<db::CompanySetting> rows;
        try {
            rows = m_db.companySettingsDao().getAll();
        } catch (const std::exception &) {
            // An unreadable table gets the default row, which is then read back.
            try {
                m_db.companySettingsDao().insert(db::defaultCompanySettings(stamp));
                rows = m_db.companySettingsDao().getAll();
            } catch (const std::exception &e) {
                qDebug().noquote() << QStringLiteral("Failed to create default company settings: ")
                        + QString::fromUtf8(e.what());
                return std::nullopt;
            }
        }
        if (rows.empty()) {
            return std::nullopt;
        }
        return rows.front();
    });
    m_cached = co_await std::move(read);
}

QCoro::Task<std::optional<db::CompanySetting>> CompanySettingsService::getCompanySettings()
{
    if (!m_cached) {
        co_await load();
    }
    std::optional<db::CompanySetting> row = m_cached;
    co_return row;
}

QCoro::Task<void> CompanySettingsService::refreshSettings()
{
    m_cached.reset();
    co_await load();
}

QString CompanySettingsService::mainCurrencyOf(
    const std::optional<db::CompanySetting> &row, const std::optional<QString> &storedCountry)
{
    using company_settings_service_cpp::nonBlank;
    if (row) {
        if (const auto currency = nonBlank(row->currency)) {
            return *currency;
        }
        if (const auto code = nonBlank(row->currencyCode)) {
            return *code;
        }
    }
    const std::optional<QString> rowCountry = row ? nonBlank(row->country) : std::nullopt;
    return CountryCatalog::defaultCurrency(rowCountry ? rowCountry : storedCountry);
}

QCoro::Task<QString> CompanySettingsService::getMainCurrency()
{
    const std::optional<db::CompanySetting> row = co_await getCompanySettings();
    co_return mainCurrencyOf(row, m_store.getString(QStringLiteral("country")));
}

QCoro::Task<QString> CompanySettingsService::formatAmountWithCurrency(double amount, bool showSymbol)
{
    const int decimals = m_store.getInt(QStringLiteral("decimal_numbers")).value_or(1);
    QString currency;
    if (showSymbol) {
        // Not inside a conditional expression: g++ 12 miscompiles a co_await there.
        currency = co_await getMainCurrency();
    }
    co_return CurrencyFormatter::mainCurrencyText(amount, decimals, currency, showSymbol);
}

QCoro::Task<void> CompanySettingsService::updateCompanyDataFromAuth(AuthDataModel reply, QString password)
{
    m_cached.reset();
    auto keys = writeSessionKeys(m_store, m_db,
        SessionUser { reply.user.id, reply.user.roleId, reply.user.name, reply.role.isSystemRole });
    co_await std::move(keys);

    const QDateTime stamp = now();
    // The company, the role with its codes and the user are one document: all or nothing.
    auto write = m_db.run([this, &reply, password, stamp](db::Connection &c) {
        const QString hash = password_hasher::hashUserPassword(password);
        c.transaction([&] {
            const std::vector<db::CompanySetting> existing = m_db.companySettingsDao().getAll();
            const CompanyApiModel &company = reply.company;
            db::CompanySettingsCompanion row;
            if (!existing.empty()) {
                row.id = existing.front().id;
            }
            row.name = company.name;
            row.phone = company.phone.value_or(reply.user.phone.value_or(QString()));
            row.email = company.email ? company.email : reply.user.email;
            row.address = company.address;
            row.taxNumber = company.taxNumber;
            row.currency = company.currency;
            row.currencyCode = company.currencyCode;
            row.country = company.country;
            row.requestedCountry = company.requestedCountry;
            if (company.logoUrl) {
                row.logoUrl = *company.logoUrl;
            }
            row.updatedAt = stamp;
            m_db.companySettingsDao().insertOrUpdate(row);

            const RoleApiModel &role = reply.role;
            m_db.rolesDao().upsertRole(db::RolesCompanion { .id = role.id,
                .name = role.name,
                .description = QString(),
                .isSystemRole = role.isSystemRole,
                .createdAt = stamp,
                .updatedAt = stamp });
            m_db.rolePermissionsDao().deleteRolePermissions(role.id);
            for (const PermissionApiModel &permission : role.permissions) {
                m_db.rolePermissionsDao().addPermissionToRole(role.id, permission.code);
            }

            const UserModel &user = reply.user;
            m_db.usersDao().upsertUsers({ db::UsersCompanion { .id = user.id,
                .name = user.name,
                .username = user.username,
                .password = hash,
                .roleId = user.roleId,
                .email = user.email.value_or(QString()),
                .phone = user.phone.value_or(QString()),
                .updatedAt = stamp } });
        });
    });
    co_await std::move(write);

    m_permissions.setPermissions(reply.permissions);
    co_await load();
}

bool CompanySettingsService::localWritesReachServer() const
{
    const std::shared_ptr<const sync::SyncStrategy> strategy = m_strategy ? m_strategy() : nullptr;
    return !strategy || !strategy->isOfflineOnly();
}

QCoro::Task<void> CompanySettingsService::applyServerCurrencyAndCountry(CompanyApiModel company)
{
    try {
        const bool withCurrency = localWritesReachServer();
        auto apply = m_db.run([this, &company, withCurrency](db::Connection &c) {
            const std::vector<db::CompanySetting> rows = m_db.companySettingsDao().getAll();
            if (rows.empty()) {
                return false;
            }
            const db::CompanySetting &row = rows.front();
            const bool sameCountry
                = row.country == company.country && row.requestedCountry == company.requestedCountry;
            const bool sameCurrency
                = row.currency == company.currency && row.currencyCode == company.currencyCode;
            if (sameCountry && (!withCurrency || sameCurrency)) {
                return false;
            }
            // A local change of the company still waiting to be sent wins.
            if (company_settings_service_cpp::count(c,
                    QStringLiteral("SELECT COUNT(*) FROM pending_syncs WHERE entity_type = ?"),
                    { QStringLiteral("company") })
                > 0) {
                return false;
            }
            db::CompanySettingsCompanion update { .id = row.id };
            update.country = company.country;
            update.requestedCountry = company.requestedCountry;
            if (withCurrency) {
                update.currency = company.currency;
                update.currencyCode = company.currencyCode;
            }
            m_db.companySettingsDao().insertOrUpdate(update);
            return true;
        });
        const bool changed = co_await std::move(apply);
        if (changed) {
            m_cached.reset();
        }
    } catch (const std::exception &e) {
        qDebug().noquote() << QStringLiteral("applyServerCurrencyAndCountry failed: ")
                + QString::fromUtf8(e.what());
    }
}

std::optional<qint64> CompanySettingsService::owner() const
{
    const std::optional<QVariant> value = m_store.read(kOwnerKey);
    if (!value) {
        return std::nullopt;
    }
    const int type = value->typeId();
    if (type != QMetaType::Int && type != QMetaType::LongLong) {
        return std::nullopt;
    }
    return value->toLongLong();
}

bool CompanySettingsService::dataIsDeviceOnly() const
{
    return sync::syncModeFromText(m_store.getString(QStringLiteral("company_sync_mode")))
        == sync::SyncMode::offlineOnly;
}

QCoro::Task<bool> CompanySettingsService::holdsUnsentWorkOfAnotherCompany(CompanyApiModel company)
{
    const std::optional<qint64> ownerId = owner();
    if (!ownerId || *ownerId == company.id) {
        co_return false;
    }
    const bool deviceOnly = dataIsDeviceOnly();
    auto check = m_db.run([this, deviceOnly](db::Connection &c) {
        if (deviceOnly) {
            // Nothing of it was ever sent: any business record is the company's only copy.
            return !c.select(QStringLiteral("SELECT 1 FROM invoices UNION ALL SELECT 1 FROM products "
                                            "UNION ALL SELECT 1 FROM customers LIMIT 1"))
                        .empty();
        }
        return m_db.syncDao().countUnsentWork() > 0;
    });
    co_return co_await std::move(check);
}

QCoro::Task<void> CompanySettingsService::keepCopyOfUnsentWork()
{
    const std::shared_ptr<DiscardedWorkSink> sink = m_discardedWork ? m_discardedWork() : nullptr;
    if (!sink) {
        co_return;
    }
    auto read = m_db.run([this](db::Connection &c) {
        return m_db.pendingSyncs().select(
            c, QStringLiteral("WHERE entity_type != ? ORDER BY id"), { QStringLiteral("user_activity") });
    });
    std::vector<db::PendingSync> rows = co_await std::move(read);
    auto captured = sink->captureDiscarded(std::move(rows), owner());
    co_await std::move(captured);
}

QCoro::Task<bool> CompanySettingsService::resetLocalDataIfCompanyChanged(CompanyApiModel company)
{
    const std::optional<qint64> ownerId = owner();
    bool wipe = false;
    if (ownerId) {
        wipe = *ownerId != company.id;
    } else {
        // Data of unknown ownership: an empty outbox in a company that syncs means nothing can
        // be lost; otherwise only a company row of another name tells it apart.
        const bool syncs = company.syncMode != sync::SyncMode::offlineOnly;
        auto decide = m_db.run([this, syncs, name = company.name](db::Connection &c) {
            if (syncs
                && company_settings_service_cpp::count(
                       c, QStringLiteral("SELECT COUNT(*) FROM pending_syncs"))
                    == 0) {
                return true;
            }
            try {
                const std::vector<db::CompanySetting> rows = m_db.companySettingsDao().getAll();
                return !rows.empty() && rows.front().name.value_or(QString()) != name;
            } catch (const std::exception &e) {
                qDebug() << "CompanySettingsService: could not read the company row, keeping the data:"
                         << e.what();
                return false;
            }
        });
        wipe = co_await std::move(decide);
    }
    if (wipe) {
        m_cached.reset();
        auto wiped = m_db.deleteAllData();
        co_await std::move(wiped);
    }
    auto written = m_store.write(kOwnerKey, QVariant(company.id));
    co_await std::move(written);
    auto stamped = m_db.stampCompanyId(company.id);
    co_await std::move(stamped);
    co_return wipe;
}

QCoro::Task<void> CompanySettingsService::stampDataCompany()
{
    const std::optional<qint64> ownerId = owner();
    if (!ownerId) {
        co_return;
    }
    auto stamped = m_db.stampCompanyId(*ownerId);
    co_await std::move(stamped);
}

} // namespace korvo
