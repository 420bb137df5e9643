#include "features/auth/data/verification_service.h"

#include "core/errors/korvo_exception.h"
#include "core/localisation/translator.h"
#include "core/network/api_client.h"
#include "features/auth/data/auth_models.h"
#include "features/auth/data/auth_service.h"

#include <QDebug>
#include <QRegularExpression>
#include <QTimeZone>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace korvo {

namespace {
namespace verification_service_cpp {

using Json = nlohmann::ordered_json;

const Json *member(const Json &object, const char *key)
{
    if (!object.is_object()) {
        return nullptr;
    }
    const auto it = object.find(key);
    return it == object.end() || it->is_null() ? nullptr : &*it;
}

std::optional<QString> textMember(const Json &object, const char *key)
{
    const Json *value = member(object, key);
    if (!value) {
        return std::nullopt;
    }
    if (!value->is_string()) {
        throw std::invalid_argument("a text member holds another type");
    }
    return QString::fromStdString(value->get<std::string>());
}

bool boolMember(const Json &object, const char *key)
{
    const Json *value = member(object, key);
    return value && value->is_boolean() && value->get<bool>();
}

Json objectOf(const HttpAnswer &answer)
{
    Json body = Json::parse(answer.body.toStdString(), nullptr, false);
    if (!body.is_object()) {
        throw std::invalid_argument("the reply is not a JSON object");
    }
    return body;
}

HttpRequest post(const char *path, const Json &body)
{
    HttpRequest request;
    request.method = "POST";
    request.path = QString::fromLatin1(path);
    request.body = QByteArray::fromStdString(body.dump());
    request.setHeader("Content-Type", "application/json");
    return request;
}

const Json &dataOf(const Json &body)
{
    static const Json kEmpty = Json::object();
    const Json *data = member(body, "data");
    return data && data->is_object() ? *data : kEmpty;
}

// The message of a failed call: a remote failure is logged and explained, anything else is
// "connection_error".
template <typename Reply> Reply failedReply(const char *operation, const std::exception_ptr &error)
{
    Reply reply;
    try {
        std::rethrow_exception(error);
    } catch (const KorvoException &) {
        qDebug().noquote() << QStringLiteral("VerificationService.") + QLatin1String(operation)
                + QStringLiteral(" error: ") + describeFailure(error);
        reply.message = AuthService::connectionMessage(error);
    } catch (...) {
        reply.message = l10n::text(u"connection_error");
    }
    return reply;
}

} // namespace verification_service_cpp
} // namespace

std::optional<QDateTime> parseServerDateTime(const std::optional<QString> &text)
{
    if (!text || text->trimmed().isEmpty()) {
        return std::nullopt;
    }
    QString value = text->trimmed();
    static const QRegularExpression zoned(QStringLiteral(R"((Z|[+\-]\d{2}:?\d{2})$)"));
    const bool hasZone = zoned.match(value).hasMatch();
    value.replace(u' ', u'T');
    // "+0100" is read as "+01:00".
    static const QRegularExpression compactOffset(QStringLiteral(R"(([+\-]\d{2})(\d{2})$)"));
    if (hasZone && !value.endsWith(u'Z')) {
        value.replace(compactOffset, QStringLiteral("\\1:\\2"));
    }
    QDateTime parsed = QDateTime::fromString(value, Qt::ISODateWithMs);
    if (!parsed.isValid()) {
        return std::nullopt;
    }
    if (!hasZone) {
        parsed = QDateTime(parsed.date(), parsed.time(), Qt::UTC);
    }
    return parsed.toLocalTime();
}

VerificationService::VerificationService(ApiClient &client)
    : m_client(client)
{
}

VerificationService::~VerificationService() = default;

QCoro::Task<VerificationStatusResponse> VerificationService::getStatus(qint64 userId)
{
    using namespace verification_service_cpp;
    try {
        auto sending = m_client.get(QStringLiteral("/verification/status/") + QString::number(userId));
        const HttpAnswer answer = co_await std::move(sending);
        const Json body = objectOf(answer);
        const Json &data = dataOf(body);
        VerificationStatusResponse reply;
        reply.success = auth_json::successOrStatus(body);
        reply.message = auth_json::messageOf(body);
        reply.verified = boolMember(data, "is_verified");
        reply.email = textMember(data, "email").value_or(QString());
        reply.hasPendingCode = boolMember(data, "has_pending_otp");
        reply.codeExpiry = parseServerDateTime(textMember(data, "otp_expires_at"));
        co_return reply;
    } catch (...) {
        co_return failedReply<VerificationStatusResponse>("getStatus", std::current_exception());
    }
}

QCoro::Task<OtpResponse> VerificationService::resendOtp(qint64 userId)
{
    using namespace verification_service_cpp;
    try {
        auto sending
            = m_client.send(post("/verification/resend-otp", Json { { "user_id", std::to_string(userId) } }));
        const HttpAnswer answer = co_await std::move(sending);
        const Json body = objectOf(answer);
        const Json &data = dataOf(body);
        OtpResponse reply;
        reply.success = auth_json::successOrStatus(body);
        reply.message = auth_json::messageOf(body);
        textMember(data, "email");
        reply.expiry = parseServerDateTime(textMember(data, "expires_at"));
        if (const Json *retry = member(data, "retry_after")) {
            if (const std::optional<qint64> seconds = auth_json::asIntOrNull(*retry)) {
                reply.retryAfter = int(*seconds);
            }
        }
        co_return reply;
    } catch (...) {
        co_return failedReply<OtpResponse>("resendOtp", std::current_exception());
    }
}

QCoro::Task<VerifyOtpResponse> VerificationService::verifyOtp(qint64 userId, QString code)
{
    using namespace verification_service_cpp;
    try {
        auto sending = m_client.send(post("/verification/verify-otp",
            Json { { "user_id", std::to_string(userId) }, { "code", code.toStdString() } }));
        const HttpAnswer answer = co_await std::move(sending);
        const Json body = objectOf(answer);
        VerifyOtpResponse reply;
        reply.success = auth_json::successOrStatus(body);
        reply.message = auth_json::messageOf(body);
        co_return reply;
    } catch (...) {
        co_return failedReply<VerifyOtpResponse>("verifyOtp", std::current_exception());
    }
}

} // namespace korvo
