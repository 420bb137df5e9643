#include "database/codecs/ai_cached_messages.h"

#include "database/codecs/json_read.h"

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
    return codecs::fromUtf8(kept.dump());
}

std::optional<nlohmann::ordered_json> decode(const std::optional<QString> &stored)
{
    if (!stored) {
        return std::nullopt;
    }
    auto parsed = codecs::parseStored(*stored);
    if (parsed.is_discarded() || !parsed.is_array()) {
        return std::nullopt;
    }
    return parsed;
}

} // namespace korvo::db::ai_cached_messages
