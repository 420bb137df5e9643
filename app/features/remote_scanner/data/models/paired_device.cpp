#include "features/remote_scanner/data/models/paired_device.h"

#include "core/utils/wire_dates.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

namespace korvo {

namespace {
namespace paired_device_cpp {

using Json = nlohmann::ordered_json;

QString text(const Json &json, const char *key)
{
    const auto it = json.find(key);
    if (it == json.end() || it->is_null()) {
        return {};
    }
    return QString::fromStdString(it->get<std::string>());
}

std::optional<QDateTime> date(const Json &json, const char *key)
{
    const auto it = json.find(key);
    if (it == json.end() || it->is_null()) {
        return std::nullopt;
    }
    return scanner_dates::parse(QString::fromStdString(it->get<std::string>()));
}

Json dateJson(const std::optional<QDateTime> &time)
{
    return time ? Json(scanner_dates::localText(*time).toStdString()) : Json(nullptr);
}

} // namespace paired_device_cpp
} // namespace

QString scanner_dates::localText(const QDateTime &time)
{
    return time.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

std::optional<QDateTime> scanner_dates::parse(const QString &text)
{
    return wire_dates::parseWireInstantText(text);
}

PairedDevice PairedDevice::copyWith(const Changes &changes) const
{
    PairedDevice copy = *this;
    if (changes.lastConnectedAt) {
        copy.lastConnectedAt = changes.lastConnectedAt;
    }
    if (changes.lastBarcodeAt) {
        copy.lastBarcodeAt = changes.lastBarcodeAt;
    }
    if (changes.name) {
        copy.name = *changes.name;
    }
    if (changes.model) {
        copy.model = *changes.model;
    }
    if (changes.scanCount) {
        copy.scanCount = *changes.scanCount;
    }
    return copy;
}

nlohmann::ordered_json PairedDevice::toJson() const
{
    using namespace paired_device_cpp;
    Json json = Json::object();
    json["id"] = id.toStdString();
    json["name"] = name.toStdString();
    json["model"] = model.toStdString();
    json["platform"] = platform.toStdString();
    json["token_hash"] = tokenHash.toStdString();
    json["paired_at"] = scanner_dates::localText(pairedAt).toStdString();
    json["last_connected_at"] = dateJson(lastConnectedAt);
    json["last_barcode_at"] = dateJson(lastBarcodeAt);
    json["scan_count"] = scanCount;
    return json;
}

PairedDevice PairedDevice::fromJson(const nlohmann::ordered_json &json)
{
    using namespace paired_device_cpp;
    PairedDevice device;
    device.id = text(json, "id");
    device.name = text(json, "name");
    device.model = text(json, "model");
    device.platform = text(json, "platform");
    device.tokenHash = text(json, "token_hash");
    device.pairedAt = date(json, "paired_at").value_or(QDateTime::fromMSecsSinceEpoch(0, Qt::UTC));
    device.lastConnectedAt = date(json, "last_connected_at");
    device.lastBarcodeAt = date(json, "last_barcode_at");
    const auto count = json.find("scan_count");
    if (count != json.end() && !count->is_null()) {
        if (!count->is_number()) {
            throw std::invalid_argument("scan_count is not a number");
        }
        device.scanCount = static_cast<qint64>(count->get<double>());
    }
    return device;
}

} // namespace korvo
