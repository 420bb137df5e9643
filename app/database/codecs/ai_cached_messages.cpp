#include "database/codecs/ai_cached_messages.h"

#include <nlohmann/json.hpp>

namespace korvo::db::ai_cached_messages {

QString encode(const nlohmann::ordered_json &messages)
{
    auto kept = nlohmann::ordered_json::array();
    if (messages.is_array()) {
        for (const auto &element : messages) {
            if (element.is_object()) {
                kept.push_back(element);
            }
        }
    }
    const std::string dumped = kept.dump();
    return QString::fromUtf8(dumped.data(), static_cast<qsizetype>(dumped.size()));
}

std::optional<nlohmann::ordered_json> decode(const std::optional<QString> &stored)
{
    if (!stored) {
        return std::nullopt;
    }
    auto parsed = nlohmann::ordered_json::parse(stored->toStdString(), nullptr, false);
    if (parsed.is_discarded() || !parsed.is_array()) {
        return std::nullopt;
    }
    return parsed;
}

} // namespace korvo::db::ai_cached_messages
