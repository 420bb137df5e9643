#include "fault_injector.h"

namespace korvo::server {

std::optional<FaultRule> FaultRule::fromJson(const Json &json, QString *error)
{
    if (!json.is_object() || !json.contains("fault") || !json["fault"].is_string()) {
        *error = QStringLiteral("\"fault\" must be one of status, delay, drop, drop_after_commit.");
        return std::nullopt;
    }
    FaultRule rule;
    const std::string kind = json["fault"].get<std::string>();
    if (kind == "status") {
        rule.kind = Kind::Status;
    } else if (kind == "delay") {
        rule.kind = Kind::Delay;
    } else if (kind == "drop") {
        rule.kind = Kind::DropBefore;
    } else if (kind == "drop_after_commit") {
        rule.kind = Kind::DropAfterCommit;
    } else {
        *error = QStringLiteral("\"fault\" must be one of status, delay, drop, drop_after_commit.");
        return std::nullopt;
    }
    try {
        rule.path = QString::fromStdString(json.value("path", std::string()));
        rule.method = QByteArray::fromStdString(json.value("method", std::string())).toUpper();
        rule.count = json.value("count", -1);
        rule.status = json.value("status", 503);
        rule.delayMs = json.value("delay_ms", 0);
        if (json.contains("headers")) {
            for (const auto &[name, value] : json["headers"].items()) {
                rule.headers.append(
                    { QByteArray::fromStdString(name), QByteArray::fromStdString(value.get<std::string>()) });
            }
        }
    } catch (const Json::exception &e) {
        *error = QString::fromUtf8(e.what());
        return std::nullopt;
    }
    if (rule.status < 100 || rule.status > 599 || rule.delayMs < 0 || rule.delayMs > 600000
        || rule.count == 0) {
        *error = QStringLiteral("status must be 100-599, delay_ms 0-600000 and count not 0.");
        return std::nullopt;
    }
    return rule;
}

void FaultInjector::add(FaultRule rule)
{
    m_rules.push_back(std::move(rule));
}

void FaultInjector::clear()
{
    m_rules.clear();
}

std::optional<FaultRule> FaultInjector::take(const QByteArray &method, const QString &path)
{
    for (auto it = m_rules.begin(); it != m_rules.end(); ++it) {
        if (!it->method.isEmpty() && it->method != method) {
            continue;
        }
        if (!it->path.isEmpty()) {
            const bool prefix = it->path.endsWith(QLatin1Char('*'));
            const QString want = prefix ? it->path.chopped(1) : it->path;
            if (prefix ? !path.startsWith(want) : path != want) {
                continue;
            }
        }
        FaultRule hit = *it;
        if (it->count > 0 && --it->count == 0) {
            m_rules.erase(it);
        }
        return hit;
    }
    return std::nullopt;
}

} // namespace korvo::server
