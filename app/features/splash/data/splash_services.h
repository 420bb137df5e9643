#pragma once

#include <QString>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <qcoro/qcorotask.h>

namespace korvo {

class ApiClient;
class PreferenceStore;

namespace db {
class AppDatabase;
}

// A new installation's seeding: the upgrade steps from schema version 15 once more over the
// open database, the additive ones only, so a file that already holds data keeps every row.
QCoro::Task<void> seedInstallation(db::AppDatabase &database);

// Where the company record of "/auth/company-status" goes. The registry holds one; the features
// that own each part (currencies, sync mode, company settings) set their member when they wire
// themselves. An empty member takes nothing.
struct CompanyStatusAppliers {
    std::function<QCoro::Task<void>(nlohmann::ordered_json multiCurrency)> multiCurrency;
    // "online_only", "offline_only"; anything else (or nothing) is hybrid.
    std::function<QCoro::Task<void>(QString syncMode)> syncMode;
    std::function<QCoro::Task<void>(nlohmann::ordered_json company)> company;
};

// GET "/auth/company-status": when the answer is an object with "success" true and an object
// "data", hands its "multi_currency" object, then its "company" object's "sync_mode" and the
// object itself, to the appliers. Any other answer changes nothing; transport failures are
// thrown to the caller.
QCoro::Task<void> refreshCompanyStatus(ApiClient &client, CompanyStatusAppliers appliers);

// A session is stored: a non-empty "auth_token" and a cached "user_data".
bool hasStoredSession(const PreferenceStore &store);

// The price-checker kiosk's launch-on-start flag from "price_checker_settings" (a JSON text;
// "launch_on_start", false when absent). Throws when the text is not a JSON object.
bool kioskLaunchesOnStart(const PreferenceStore &store);

} // namespace korvo
