#include "database/codecs/activity_details.h"

#include <nlohmann/json.hpp>

namespace korvo::db {

std::optional<QString> activityDetailsText(const nlohmann::ordered_json &details)
{
    if (!details.is_object() || details.empty()) {
        return std::nullopt;
    }
    const std::string dumped = details.dump();
    QString text = QString::fromUtf8(dumped.data(), static_cast<qsizetype>(dumped.size()));
    if (text.size() > activityDetailsMaxLength) {
        return std::nullopt;
    }
    return text;
}

} // namespace korvo::db
