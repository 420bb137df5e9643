#pragma once

#include "core/session/auth_data_model.h"
#include "database/tables/people_admin.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

namespace korvo::db {
class AppDatabase;
} // namespace korvo::db

namespace korvo::sync {
class SyncStrategy;
} // namespace korvo::sync

namespace korvo {

class DiscardedWorkSink;
class PermissionService;
class PreferenceStore;

// The signed-in company: its one local row (cached once read), the session keys written at
// sign-in, and which company owns the device's data. Runs on the UI thread.
class CompanySettingsService {
public:
    // The registered sync strategy now; none while nothing is registered.
    using StrategySource = std::function<std::shared_ptr<const sync::SyncStrategy>()>;
    // The sink of unsent work before a wipe; none while no failure reporter is registered.
    using SinkSource = std::function<std::shared_ptr<DiscardedWorkSink>()>;
    using Clock = std::function<QDateTime()>;

    static const QString kOwnerKey; // "local_data_company_id"

    CompanySettingsService(db::AppDatabase &database, PreferenceStore &store, PermissionService &permissions,
        StrategySource strategy, SinkSource discardedWork = {}, Clock clock = {});

    // The first company row; none for an empty table. Loads when the cache is empty.
    QCoro::Task<std::optional<db::CompanySetting>> getCompanySettings();
    QCoro::Task<void> refreshSettings();
    void clearCache() { m_cached.reset(); }

    QCoro::Task<QString> getMainCurrency();
    // The first non-empty of: the row's currency, its currency code (both trimmed), the
    // default currency of the row's country or else of the stored country.
    static QString mainCurrencyOf(
        const std::optional<db::CompanySetting> &row, const std::optional<QString> &storedCountry);
    // The amount with the company's decimals ("decimal_numbers", 1 when unset), then a blank
    // and the main currency when `showSymbol`.
    QCoro::Task<QString> formatAmountWithCurrency(double amount, bool showSymbol = true);

    // Sign-in: the five session keys, then the company, role, permission and user rows in one
    // transaction, then the permission list, then the company row read again. The typed
    // password is stored only as its one-way hash.
    QCoro::Task<void> updateCompanyDataFromAuth(AuthDataModel reply, QString password);
    // A company record fetched from the server: its country always, its currency only when
    // local writes reach the server, nothing while a local company change waits in the outbox.
    // Failures are logged and leave the row as it was.
    QCoro::Task<void> applyServerCurrencyAndCountry(CompanyApiModel company);

    // ---- Which company owns the local data ----

    // Asked before the sign-in writes anything: whether signing in to `company` would lose
    // another company's unsent work (device-only data: any invoice, product or customer).
    QCoro::Task<bool> holdsUnsentWorkOfAnotherCompany(CompanyApiModel company);
    // The company works offline only: its data lives on this device alone.
    bool dataIsDeviceOnly() const;
    // Hands the outbox (activity records left out) to the failure reporter, when one is there.
    QCoro::Task<void> keepCopyOfUnsentWork();
    // The sign-in's first step: wipes the local data when it belongs to another company (or,
    // without a recorded owner, looks like it does), then records `company` as the owner in
    // the settings and the file header. True when it wiped.
    QCoro::Task<bool> resetLocalDataIfCompanyChanged(CompanyApiModel company);
    // At start-up: the recorded owner into the file header.
    QCoro::Task<void> stampDataCompany();

private:
    QCoro::Task<void> load();
    std::optional<qint64> owner() const;
    bool localWritesReachServer() const;
    QDateTime now() const;

    db::AppDatabase &m_db;
    PreferenceStore &m_store;
    PermissionService &m_permissions;
    StrategySource m_strategy;
    SinkSource m_discardedWork;
    Clock m_clock;
    std::optional<db::CompanySetting> m_cached;
};

} // namespace korvo
