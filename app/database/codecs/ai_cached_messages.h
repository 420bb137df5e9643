#pragma once

#include <QString>
#include <nlohmann/json_fwd.hpp>
#include <optional>

namespace korvo::db::ai_cached_messages {

// `ai_conversations_cache.messages_json`: the "messages" array of one conversation's answer
// with every element that is not an object dropped; "[]" when the answer has no such array.
// Each object is kept exactly as the server sent it.
QString encode(const nlohmann::ordered_json &messages);
// The stored array; no value when the column is null or its text cannot be decoded as an
// array (the conversation then counts as not cached).
std::optional<nlohmann::ordered_json> decode(const std::optional<QString> &stored);

} // namespace korvo::db::ai_cached_messages
