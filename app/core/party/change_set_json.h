#pragma once

#include "database/layer/value.h"

#include <QString>
#include <nlohmann/json.hpp>

namespace korvo::change_set_json {

// Writes the field under `key` only when the change set holds it; a held NULL stays null.
template <typename T> void put(nlohmann::ordered_json &body, const char *key, const db::Value<T> &value)
{
    if (value.isNull()) {
        body[key] = nullptr;
    } else if (value.hasValue()) {
        if constexpr (std::is_same_v<T, QString>) {
            body[key] = value.value().toStdString();
        } else {
            body[key] = value.value();
        }
    }
}

} // namespace korvo::change_set_json
