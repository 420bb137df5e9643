#include "features/remote_scanner/data/models/pairing_payload.h"

#include <nlohmann/json.hpp>

namespace korvo {

QString PairingPayload::encode() const
{
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    json["v"] = v;
    json["desktop_id"] = desktopId.toStdString();
    json["desktop_name"] = desktopName.toStdString();
    json["session_id"] = sessionId.toStdString();
    json["pair_token"] = pairToken.toStdString();
    json["expires_at"] = expiresAt.toUTC().toString(Qt::ISODateWithMs).toStdString();
    json["hosts"] = nlohmann::ordered_json::array();
    for (const QString &host : hosts) {
        json["hosts"].push_back(host.toStdString());
    }
    json["port"] = port;
    return QString::fromStdString(json.dump());
}

std::chrono::milliseconds PairingPayload::remaining(const QDateTime &now) const
{
    const qint64 left = now.msecsTo(expiresAt);
    return std::chrono::milliseconds(left > 0 ? left : 0);
}

} // namespace korvo
