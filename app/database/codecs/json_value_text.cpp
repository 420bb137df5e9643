#include "database/codecs/json_value_text.h"

#include "core/utils/number_text.h"

#include <nlohmann/json.hpp>

namespace korvo::db {

QString jsonValueText(const nlohmann::ordered_json &value)
{
    if (value.is_string()) {
        return QString::fromStdString(value.get<std::string>());
    }
    if (value.is_null()) {
        return {};
    }
    if (value.is_number_float()) {
        return korvo::number_text::shortestReal(value.get<double>());
    }
    return QString::fromStdString(value.dump());
}

} // namespace korvo::db
