#include "core/network/api_error_message.h"

#include <QStringList>
#include <nlohmann/json.hpp>

namespace korvo::ApiErrorMessage {

namespace {
namespace api_error_message_cpp {

using Json = nlohmann::ordered_json;

constexpr qsizetype kRawLimit = 500;

struct Body {
    enum class Kind { missing, text, json };
    Kind kind = Kind::missing;
    QString text;
    Json json;
};

Body decode(const QByteArray &raw)
{
    Body body;
    if (raw.isEmpty()) {
        return body;
    }
    Json json = Json::parse(raw.constData(), raw.constData() + raw.size(), nullptr, false);
    if (json.is_discarded()) {
        body.kind = Body::Kind::text;
        body.text = QString::fromUtf8(raw);
    } else if (json.is_string()) {
        body.kind = Body::Kind::text;
        body.text = QString::fromStdString(json.get<std::string>());
    } else {
        body.kind = Body::Kind::json;
        body.json = std::move(json);
    }
    return body;
}

QString textOf(const Json &value)
{
    return value.is_string() ? QString::fromStdString(value.get<std::string>())
                             : QString::fromStdString(value.dump());
}

// A text value with more than blanks, trimmed.
std::optional<QString> filledText(const Json &object, const char *key)
{
    const auto it = object.find(key);
    if (it == object.end() || !it->is_string()) {
        return std::nullopt;
    }
    const QString text = QString::fromStdString(it->get<std::string>()).trimmed();
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

void append(ValidationException::FieldErrors &out, const QString &path, const QStringList &messages)
{
    for (auto &[existing, list] : out) {
        if (existing == path) {
            list += messages;
            return;
        }
    }
    out.emplace_back(path, messages);
}

QString extend(const QString &path, const QString &key)
{
    return path.isEmpty() ? key : path + u'.' + key;
}

void collect(const Json &value, const QString &path, ValidationException::FieldErrors &out)
{
    if (value.is_null()) {
        return;
    }
    if (value.is_object()) {
        for (const auto &[key, child] : value.items()) {
            collect(child, extend(path, QString::fromStdString(key)), out);
        }
        return;
    }
    if (value.is_array()) {
        QStringList texts;
        for (size_t i = 0; i < value.size(); ++i) {
            const Json &element = value[i];
            if (element.is_object() || element.is_array()) {
                collect(element, extend(path, QString::number(i)), out);
            } else if (!element.is_null()) {
                texts << textOf(element);
            }
        }
        if (!texts.isEmpty()) {
            append(out, path, texts);
        }
        return;
    }
    append(out, path, { textOf(value) });
}

ValidationException::FieldErrors fieldErrorsOf(const Body &body)
{
    ValidationException::FieldErrors out;
    if (body.kind == Body::Kind::json && body.json.is_object()) {
        const auto it = body.json.find("errors");
        if (it != body.json.end()) {
            collect(*it, QString(), out);
        }
    }
    return out;
}

std::optional<QString> headlineOf(const Body &body)
{
    if (body.kind != Body::Kind::json || !body.json.is_object()) {
        return std::nullopt;
    }
    for (const char *key : { "message", "error", "detail", "title" }) {
        if (auto text = filledText(body.json, key)) {
            return text;
        }
    }
    return std::nullopt;
}

std::optional<QString> rawTextOf(const Body &body)
{
    QString raw;
    switch (body.kind) {
    case Body::Kind::missing:
        return std::nullopt;
    case Body::Kind::text:
        raw = body.text.trimmed();
        break;
    case Body::Kind::json:
        raw = QString::fromStdString(body.json.dump());
        break;
    }
    if (raw.isEmpty() || raw == u"{}" || raw == u"null") {
        return std::nullopt;
    }
    if (raw.size() > kRawLimit) {
        raw = raw.left(kRawLimit) + QStringLiteral("…");
    }
    return raw;
}

} // namespace api_error_message_cpp
} // namespace

std::optional<QString> tryFrom(const QByteArray &raw, std::optional<int> status)
{
    using namespace api_error_message_cpp;
    const Body body = decode(raw);
    QStringList pieces;
    if (const auto headline = headlineOf(body)) {
        pieces << *headline;
    }
    const QString fieldLines = describe(fieldErrorsOf(body));
    if (!fieldLines.isEmpty()) {
        pieces << fieldLines;
    }
    if (pieces.isEmpty()) {
        if (const auto text = rawTextOf(body)) {
            pieces << *text;
        }
    }
    if (pieces.isEmpty()) {
        return std::nullopt;
    }
    QString text = pieces.join(u'\n');
    if (status) {
        text += QStringLiteral(" (HTTP %1)").arg(*status);
    }
    return text;
}

QString from(const QByteArray &body, std::optional<int> status)
{
    if (auto text = tryFrom(body, status)) {
        return *text;
    }
    return status ? QStringLiteral("HTTP %1").arg(*status) : QStringLiteral("Unknown server error");
}

ValidationException::FieldErrors fieldErrors(const QByteArray &body)
{
    return api_error_message_cpp::fieldErrorsOf(api_error_message_cpp::decode(body));
}

QString describe(const ValidationException::FieldErrors &fieldErrors)
{
    // Without a headline the full message is the bullet lines alone.
    return fieldErrors.empty() ? QString() : ValidationException::fullMessage(fieldErrors, std::nullopt);
}

std::optional<QString> messageOf(const QByteArray &raw)
{
    const auto body = api_error_message_cpp::decode(raw);
    if (body.kind != api_error_message_cpp::Body::Kind::json || !body.json.is_object()) {
        return std::nullopt;
    }
    return api_error_message_cpp::filledText(body.json, "message");
}

} // namespace korvo::ApiErrorMessage
