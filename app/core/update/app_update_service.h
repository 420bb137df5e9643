#pragma once

#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

namespace korvo {

class PreferenceStore;

enum class AppUpdateUrgency { optional, mandatory };
// "AppUpdateUrgency.optional" / "AppUpdateUrgency.mandatory".
QString toString(AppUpdateUrgency urgency);

// An update the platform's app store offers.
struct AvailableAppUpdate {
    int versionCode = 0;
    std::optional<QString> versionName;
    AppUpdateUrgency urgency = AppUpdateUrgency::optional;
    // Downloaded in the background already; only waits to be installed.
    bool downloaded = false;
    bool flexibleAllowed = false;
    bool immediateAllowed = false;

    QString versionLabel() const { return versionName ? *versionName : QString::number(versionCode); }
    bool operator==(const AvailableAppUpdate &) const = default;
};

enum class AppUpdateResult { success, declined, failed };

// The platform's app store and its in-app updates.
class AppUpdateStore {
public:
    virtual ~AppUpdateStore();
    virtual bool isSupported() const = 0;
    virtual QCoro::Task<std::optional<AvailableAppUpdate>> check() = 0;
    virtual QCoro::Task<AppUpdateResult> startFlexible() = 0;
    virtual QCoro::Task<AppUpdateResult> startImmediate(AvailableAppUpdate update) = 0;
    virtual QCoro::Task<void> install() = 0;
};

// Desktop systems have no store with in-app updates (the desktop build updates itself
// elsewhere): nothing is ever offered.
class NoAppUpdateStore : public AppUpdateStore {
public:
    bool isSupported() const override { return false; }
    QCoro::Task<std::optional<AvailableAppUpdate>> check() override;
    QCoro::Task<AppUpdateResult> startFlexible() override;
    QCoro::Task<AppUpdateResult> startImmediate(AvailableAppUpdate update) override;
    QCoro::Task<void> install() override;
};

// Asks the store for a newer version and lets the user put an optional one off for three days.
// A downloaded or mandatory update is offered even while put off.
class AppUpdateService {
public:
    static constexpr std::chrono::seconds kSnooze { 259'200 };
    static constexpr char16_t kSnoozedUntilKey[] = u"app_update_snoozed_until";
    using Clock = std::function<qint64()>; // now, in milliseconds since the epoch

    AppUpdateService(PreferenceStore &store, std::shared_ptr<AppUpdateStore> updates, Clock now = {});

    bool isSupported() const { return m_updates->isSupported(); }
    // The update to show, or none. Failures of the store's check reach the caller.
    QCoro::Task<std::optional<AvailableAppUpdate>> check();
    QCoro::Task<void> snooze();
    QCoro::Task<void> clearSnooze();
    // Never throw: a failure is the failed result.
    QCoro::Task<AppUpdateResult> startFlexible();
    QCoro::Task<AppUpdateResult> startImmediate(AvailableAppUpdate update);
    // Completes a downloaded update; never throws.
    QCoro::Task<void> install();

private:
    bool snoozed() const;

    PreferenceStore &m_store;
    std::shared_ptr<AppUpdateStore> m_updates;
    Clock m_now;
};

} // namespace korvo
