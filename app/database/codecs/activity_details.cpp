#include "database/codecs/activity_details.h"

#include "database/codecs/json_read.h"

namespace korvo::db {

std::optional<QString> activityDetailsText(const nlohmann::ordered_json &details)
{
    if (!details.is_object() || details.empty()) {
        return std::nullopt;
    }
    QString text = codecs::fromUtf8(details.dump());
    if (text.size() > activityDetailsMaxLength) {
        return std::nullopt;
    }
    return text;
}

} // namespace korvo::db
