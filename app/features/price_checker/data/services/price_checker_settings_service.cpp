#include "features/price_checker/data/services/price_checker_settings_service.h"

#include "core/settings/preference_store.h"
#include "core/utils/detached_task.h"
#include "core/utils/password_hasher.h"

#include <QDebug>
#include <nlohmann/json.hpp>

namespace korvo {

PriceCheckerSettingsService::PriceCheckerSettingsService(
    PreferenceStore &store, std::function<QDateTime()> clock)
    : m_store(store)
    , m_clock(std::move(clock))
{
    if (!m_clock)
        m_clock = [] { return QDateTime::currentDateTime(); };
}

PriceCheckerSettings PriceCheckerSettingsService::read() const
{
    const std::optional<QString> text = m_store.getString(kSettingsKey);
    if (!text)
        return {};
    try {
        return PriceCheckerSettings::fromMap(nlohmann::ordered_json::parse(text->toStdString()));
    } catch (const std::exception &error) {
        qDebug().noquote() << QStringLiteral("PriceChecker: settings decode failed: ")
                + QString::fromUtf8(error.what());
        return {};
    }
}

const PriceCheckerSettings &PriceCheckerSettingsService::settings()
{
    if (!m_cache)
        m_cache = read();
    return *m_cache;
}

QCoro::Task<void> PriceCheckerSettingsService::save(PriceCheckerSettings settings)
{
    m_cache = settings;
    const QString text = QString::fromStdString(settings.toMap().dump());
    co_await m_store.setString(kSettingsKey, text);
}

QCoro::Task<void> PriceCheckerSettingsService::setExitPin(QString pin)
{
    PriceCheckerSettings next = settings();
    if (pin.isEmpty())
        next.exitPin.reset();
    else
        next.exitPin = password_hasher::hashUserPassword(pin);
    co_await save(std::move(next));
}

bool PriceCheckerSettingsService::checkExitPin(const QString &typed)
{
    const PriceCheckerSettings &current = settings();
    if (!current.hasExitPin())
        return true;
    const password_hasher::Verification verdict
        = password_hasher::verifyUserPassword(typed, *current.exitPin);
    if (verdict.matches && verdict.legacy)
        startDetached(setExitPin(typed), QStringLiteral("PriceCheckerSettingsService"));
    return verdict.matches;
}

QList<UnmatchedScan> PriceCheckerSettingsService::unmatchedScans() const
{
    const std::optional<QString> text = m_store.getString(kUnmatchedKey);
    if (!text)
        return {};
    try {
        const nlohmann::ordered_json list = nlohmann::ordered_json::parse(text->toStdString());
        if (!list.is_array())
            throw std::invalid_argument("the log is not a list");
        QList<UnmatchedScan> scans;
        for (const nlohmann::ordered_json &entry : list) {
            if (!entry.is_object())
                throw std::invalid_argument("an entry is not an object");
            UnmatchedScan scan;
            if (const auto code = entry.find("code"); code != entry.end())
                scan.code = QString::fromStdString(code->get<std::string>());
            qint64 at = 0;
            if (const auto when = entry.find("at"); when != entry.end())
                at = when->get<qint64>();
            scan.at = QDateTime::fromMSecsSinceEpoch(at);
            scans.append(scan);
        }
        return scans;
    } catch (const std::exception &error) {
        qDebug().noquote() << QStringLiteral("PriceChecker: unmatched log decode failed: ")
                + QString::fromUtf8(error.what());
        return {};
    }
}

QCoro::Task<void> PriceCheckerSettingsService::logUnmatched(QString code)
{
    if (code.isEmpty())
        co_return;
    QList<UnmatchedScan> scans { UnmatchedScan { code, m_clock() } };
    for (const UnmatchedScan &scan : unmatchedScans()) {
        if (scan.code != code)
            scans.append(scan);
    }
    if (scans.size() > kUnmatchedLimit)
        scans.resize(kUnmatchedLimit);
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const UnmatchedScan &scan : scans) {
        nlohmann::ordered_json entry = nlohmann::ordered_json::object();
        entry["code"] = scan.code.toStdString();
        entry["at"] = scan.at.toMSecsSinceEpoch();
        list.push_back(std::move(entry));
    }
    co_await m_store.setString(kUnmatchedKey, QString::fromStdString(list.dump()));
}

QCoro::Task<void> PriceCheckerSettingsService::clearUnmatched()
{
    co_await m_store.remove(kUnmatchedKey);
}

} // namespace korvo
