#include "core/sync/pull/pull_failures.h"

#include "core/settings/preference_store.h"
#include "di/service_registry.h"

#include <nlohmann/json.hpp>

namespace korvo::sync {

namespace {
namespace pull_failures_cpp {

using Json = nlohmann::ordered_json;

// Members whose value is not an object are dropped; a text that is not JSON reads as none.
Json readStored(PreferenceStore *store)
{
    Json map = Json::object();
    if (!store) {
        return map;
    }
    const std::optional<QString> text = store->getString(PullFailures::kSettingKey);
    if (!text) {
        return map;
    }
    const Json parsed = Json::parse(text->toStdString(), nullptr, false);
    if (!parsed.is_object()) {
        return map;
    }
    for (auto it = parsed.begin(); it != parsed.end(); ++it) {
        if (it.value().is_object()) {
            map[it.key()] = it.value();
        }
    }
    return map;
}

QString exceptionText(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

} // namespace pull_failures_cpp
} // namespace

PreferenceStore *PullFailures::prefs()
{
    di::ServiceRegistry &registry = di::sl();
    return registry.isRegistered<PreferenceStore>() ? &registry.get<PreferenceStore>() : nullptr;
}

QCoro::Task<void> PullFailures::track(QString key, PullFunction pull)
{
    PullOutcome outcome;
    std::exception_ptr error;
    try {
        auto running = pull(outcome);
        co_await std::move(running);
    } catch (...) {
        error = std::current_exception();
    }
    if (!error) {
        record(key, outcome.reason());
        co_return;
    }
    record(key, outcome.reason() ? *outcome.reason() : pull_failures_cpp::exceptionText(error));
    std::rethrow_exception(error);
}

void PullFailures::fail(PullOutcome *outcome, const QString &reason)
{
    if (outcome) {
        outcome->fail(reason);
    }
}

void PullFailures::record(const QString &key, const std::optional<QString> &reason)
{
    using pull_failures_cpp::Json;
    PreferenceStore *store = prefs();
    if (!store) {
        return;
    }
    Json map = pull_failures_cpp::readStored(store);
    const std::string name = key.toStdString();
    if (!reason) {
        if (!map.contains(name)) {
            return;
        }
        map.erase(name);
    } else {
        Json entry = Json::object();
        const auto before = map.find(name);
        if (before != map.end() && before->contains("since")) {
            entry["since"] = (*before)["since"];
        } else {
            entry["since"] = QDateTime::currentDateTime().toString(Qt::ISODateWithMs).toStdString();
        }
        entry["reason"] = reason->toStdString();
        map[name] = std::move(entry);
    }
    // The store keeps the value in memory at once; its write to storage finishes on its own.
    auto written = store->write(kSettingKey, QString::fromStdString(map.dump()));
    Q_UNUSED(written);
}

std::vector<PullFailure> PullFailures::current()
{
    using pull_failures_cpp::Json;
    std::vector<PullFailure> out;
    const Json stored = pull_failures_cpp::readStored(prefs());
    for (auto it = stored.begin(); it != stored.end(); ++it) {
        const Json &entry = it.value();
        PullFailure failure;
        failure.key = QString::fromStdString(it.key());
        if (entry.contains("reason") && entry["reason"].is_string()) {
            failure.reason = QString::fromStdString(entry["reason"].get<std::string>());
        }
        QDateTime since;
        if (entry.contains("since") && entry["since"].is_string()) {
            since = QDateTime::fromString(
                QString::fromStdString(entry["since"].get<std::string>()), Qt::ISODateWithMs);
        }
        failure.since = since.isValid() ? since : QDateTime::currentDateTime();
        out.push_back(std::move(failure));
    }
    return out;
}

} // namespace korvo::sync
