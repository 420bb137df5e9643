#include "database/codecs/activity_details.h"

#include "database/codecs/json_read.h"

#include <algorithm>
#include <cctype>

namespace korvo::db {

namespace activity_details_cpp {

bool holdsSecret(std::string key)
{
    std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return std::tolower(c); });
    for (const char *word : { "password", "passcode", "secret", "token" }) {
        if (key.find(word) != std::string::npos) {
            return true;
        }
    }
    return key == "pin" || key.ends_with("_pin") || key == "pin_code" || key == "api_key"
        || key.ends_with("_key");
}

nlohmann::ordered_json withoutSecrets(const nlohmann::ordered_json &value)
{
    if (value.is_object()) {
        nlohmann::ordered_json out = nlohmann::ordered_json::object();
        for (auto it = value.begin(); it != value.end(); ++it) {
            if (!holdsSecret(it.key())) {
                out[it.key()] = withoutSecrets(it.value());
            }
        }
        return out;
    }
    if (value.is_array()) {
        nlohmann::ordered_json out = nlohmann::ordered_json::array();
        for (const auto &element : value) {
            out.push_back(withoutSecrets(element));
        }
        return out;
    }
    return value;
}

} // namespace activity_details_cpp

std::optional<QString> activityDetailsText(const nlohmann::ordered_json &details)
{
    if (!details.is_object()) {
        return std::nullopt;
    }
    const nlohmann::ordered_json kept = activity_details_cpp::withoutSecrets(details);
    if (kept.empty()) {
        return std::nullopt;
    }
    QString text = codecs::fromUtf8(kept.dump());
    if (text.size() > activityDetailsMaxLength) {
        return std::nullopt;
    }
    return text;
}

} // namespace korvo::db
