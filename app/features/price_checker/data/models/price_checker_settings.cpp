#include "features/price_checker/data/models/price_checker_settings.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace korvo {

namespace {
namespace price_checker_settings_cpp {

using Json = nlohmann::ordered_json;

const Json *present(const Json &map, const char *key)
{
    const auto it = map.find(key);
    return it == map.end() || it->is_null() ? nullptr : &*it;
}

void readFlag(const Json &map, const char *key, bool &into)
{
    if (const Json *value = present(map, key)) {
        if (!value->is_boolean())
            throw std::invalid_argument(std::string(key) + " is not a flag");
        into = value->get<bool>();
    }
}

std::optional<qint64> readInteger(const Json &map, const char *key)
{
    const Json *value = present(map, key);
    if (!value)
        return std::nullopt;
    // 12.0 is no integer here.
    if (!value->is_number_integer())
        throw std::invalid_argument(std::string(key) + " is not an integer");
    return value->get<qint64>();
}

Json orNull(const std::optional<qint64> &value)
{
    return value ? Json(*value) : Json(nullptr);
}

} // namespace price_checker_settings_cpp
} // namespace

nlohmann::ordered_json PriceCheckerSettings::toMap() const
{
    using namespace price_checker_settings_cpp;
    Json map = Json::object();
    map["kiosk_mode"] = kioskMode;
    map["exit_pin"] = exitPin ? Json(exitPin->toStdString()) : Json(nullptr);
    map["price_level_id"] = orNull(priceLevelId);
    map["tax_inclusive"] = taxInclusive;
    map["reset_seconds"] = resetSeconds;
    map["show_image"] = showImage;
    map["show_other_units"] = showOtherUnits;
    map["show_availability"] = showAvailability;
    map["warehouse_id"] = orNull(warehouseId);
    map["sound_enabled"] = soundEnabled;
    map["launch_on_start"] = launchOnStart;
    return map;
}

PriceCheckerSettings PriceCheckerSettings::fromMap(const nlohmann::ordered_json &map)
{
    using namespace price_checker_settings_cpp;
    if (!map.is_object())
        throw std::invalid_argument("settings are not an object");
    PriceCheckerSettings settings;
    readFlag(map, "kiosk_mode", settings.kioskMode);
    if (const Json *pin = present(map, "exit_pin")) {
        if (!pin->is_string())
            throw std::invalid_argument("exit_pin is not a text");
        settings.exitPin = QString::fromStdString(pin->get<std::string>());
    }
    settings.priceLevelId = readInteger(map, "price_level_id");
    readFlag(map, "tax_inclusive", settings.taxInclusive);
    if (const std::optional<qint64> seconds = readInteger(map, "reset_seconds"))
        settings.resetSeconds = static_cast<int>(std::clamp<qint64>(*seconds, -1, 3600));
    readFlag(map, "show_image", settings.showImage);
    readFlag(map, "show_other_units", settings.showOtherUnits);
    readFlag(map, "show_availability", settings.showAvailability);
    settings.warehouseId = readInteger(map, "warehouse_id");
    readFlag(map, "sound_enabled", settings.soundEnabled);
    readFlag(map, "launch_on_start", settings.launchOnStart);
    return settings;
}

} // namespace korvo
