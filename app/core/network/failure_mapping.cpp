#include "core/network/failure_mapping.h"

#include "core/network/api_error_message.h"

#include <QRegularExpression>

namespace korvo {

std::optional<ConnectionBlockedException> detectBlockedConnection(const HttpFailure &failure)
{
    if (failure.kind() == HttpFailure::Kind::badCertificate) {
        return ConnectionBlockedException(QStringLiteral("BAD_CERTIFICATE"));
    }
    if (failure.cause() == HttpFailure::Cause::tls) {
        static const QRegularExpression code(QStringLiteral("[A-Z][A-Z0-9_]{4,}"));
        const QRegularExpressionMatch match = code.match(failure.causeMessage());
        return ConnectionBlockedException(
            match.hasMatch() ? match.captured() : QStringLiteral("TLS_HANDSHAKE"));
    }
    return std::nullopt;
}

std::exception_ptr mapFailure(const HttpFailure &failure)
{
    using Kind = HttpFailure::Kind;
    if (auto blocked = detectBlockedConnection(failure)) {
        return std::make_exception_ptr(std::move(*blocked));
    }
    const Kind kind = failure.kind();
    if (kind == Kind::connectionError
        || (kind == Kind::unknown && failure.cause() == HttpFailure::Cause::socket)) {
        return std::make_exception_ptr(
            NoInternetException(!(kind == Kind::connectionError && failure.nothingSent())));
    }
    if (kind == Kind::connectTimeout || kind == Kind::sendTimeout || kind == Kind::receiveTimeout) {
        return std::make_exception_ptr(RequestTimeoutException());
    }
    if (!failure.answer()) {
        return nullptr;
    }
    const HttpAnswer &answer = *failure.answer();
    const auto message = [&] { return ApiErrorMessage::tryFrom(answer.body); };
    switch (answer.status) {
    case 400:
    case 422:
        return std::make_exception_ptr(ValidationException(
            ApiErrorMessage::fieldErrors(answer.body), ApiErrorMessage::messageOf(answer.body)));
    case 401:
        return std::make_exception_ptr(UnauthorizedException(message()));
    case 403:
        return std::make_exception_ptr(ForbiddenException(message()));
    case 404:
        return std::make_exception_ptr(NotFoundException(message()));
    case 409:
        return std::make_exception_ptr(ConflictException(message()));
    default:
        break;
    }
    if (answer.status >= 500) {
        return std::make_exception_ptr(ServerException(answer.status, message()));
    }
    return nullptr;
}

} // namespace korvo
