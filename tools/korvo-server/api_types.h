#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QUrlQuery>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>

namespace korvo::server {

using Json = nlohmann::ordered_json;

// The signed-in caller of a request.
struct Session {
    std::int64_t userId = 0;
    std::int64_t companyId = 0;
    // Idempotency keys are kept per device: the login's fingerprint, else the session itself.
    QString device;
    QString tokenHash;
};

// One request as the routes see it: the path is relative to "/api/v1".
struct ApiRequest {
    QByteArray method;
    QString path;
    QUrlQuery query;
    QList<QPair<QByteArray, QByteArray>> headers;
    Json body; // a JSON or multipart body decoded to JSON; null when there was none
    QByteArray rawBody; // as it arrived
    QMap<QString, QString> params; // the {name} segments of the matched route
    std::optional<Session> session;
    QDateTime now; // one clock reading for the whole request

    QByteArray header(const QByteArray &name) const
    {
        for (const auto &h : headers) {
            if (h.first.compare(name, Qt::CaseInsensitive) == 0) {
                return h.second;
            }
        }
        return {};
    }
    QString param(const QString &name) const { return params.value(name); }
};

struct ApiResponse {
    int status = 200;
    Json body;
    QList<QPair<QByteArray, QByteArray>> headers;
    // A refusal whose writes still count (a wrong one-time code uses up a try).
    bool keepWrites = false;
};

// Envelopes of the API.
inline ApiResponse ok(Json data, const QString &message = {}, int status = 200)
{
    Json body = Json::object();
    body["success"] = true;
    body["message"] = message.toStdString();
    body["data"] = std::move(data);
    return { status, std::move(body), {} };
}

inline ApiResponse fail(int status, const QString &message, Json errors = nullptr)
{
    Json body = Json::object();
    body["success"] = false;
    body["message"] = message.toStdString();
    if (!errors.is_null()) {
        body["errors"] = std::move(errors);
    }
    return { status, std::move(body), {} };
}

// A stored yes/no field read whatever type it arrived as: a boolean, a number (0 is no) or the
// texts "true"/"false"/"1"/"0"/"yes"/"no". Null or absent gives `absent`; any other value none.
inline std::optional<bool> flagOf(const Json &record, const char *key, std::optional<bool> absent)
{
    if (!record.is_object() || !record.contains(key) || record[key].is_null()) {
        return absent;
    }
    const Json &v = record[key];
    if (v.is_boolean()) {
        return v.get<bool>();
    }
    if (v.is_number()) {
        return v.get<double>() != 0.0;
    }
    if (v.is_string()) {
        const std::string text = v.get<std::string>();
        if (text == "true" || text == "1" || text == "yes") {
            return true;
        }
        if (text == "false" || text == "0" || text == "no") {
            return false;
        }
    }
    return std::nullopt;
}

inline ApiResponse invalid(const std::string &field, const QString &message)
{
    Json errors = Json::object();
    errors[field] = Json::array({ message.toStdString() });
    return fail(422, QStringLiteral("The given data was invalid."), std::move(errors));
}

} // namespace korvo::server
