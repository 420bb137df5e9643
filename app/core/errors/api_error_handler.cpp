#include "core/errors/api_error_handler.h"

#include "core/errors/user_facing_exception.h"
#include "core/localisation/translator.h"
#include "core/network/remote_failures.h"
#include "core/network/write_refusals.h"

namespace korvo::ApiErrorHandler {

namespace {

QString ownOr(const std::optional<QString> &message, const char16_t *key)
{
    return message && !message->isEmpty() ? *message : l10n::text(key);
}

} // namespace

QString getReadableMessage(const std::exception &error)
{
    // The order matters: a blocked connection is also a missing connection.
    if (const auto *e = dynamic_cast<const ValidationException *>(&error))
        return e->fullMessage();
    if (const auto *e = dynamic_cast<const ConnectionBlockedException *>(&error))
        return l10n::text(QStringLiteral("connection_blocked"), { e->reason() });
    if (const auto *e = dynamic_cast<const ConflictException *>(&error))
        return ownOr(e->message(), u"conflict_error");
    if (const auto *e = dynamic_cast<const NotFoundException *>(&error))
        return ownOr(e->message(), u"record_not_found");
    if (const auto *e = dynamic_cast<const ForbiddenException *>(&error))
        return ownOr(e->message(), u"permission_denied");
    if (dynamic_cast<const UnauthorizedException *>(&error))
        return l10n::text(u"session_expired");
    if (dynamic_cast<const NoInternetException *>(&error))
        return l10n::text(u"no_internet");
    if (dynamic_cast<const OfflineWriteBlockedException *>(&error))
        return l10n::text(u"online_only_requires_internet");
    if (dynamic_cast<const RequestTimeoutException *>(&error))
        return l10n::text(u"request_timeout");
    if (const auto *e = dynamic_cast<const ServerException *>(&error))
        return ownOr(e->message(), u"server_error");
    if (const auto *e = dynamic_cast<const OnlineWriteFailedException *>(&error))
        return e->message();
    if (const auto *e = dynamic_cast<const UserFacingException *>(&error))
        return e->message();
    return l10n::text(u"unexpected_error");
}

QString getReadableMessage(const std::exception_ptr &error)
{
    if (!error)
        return l10n::text(u"unexpected_error");
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return getReadableMessage(e);
    } catch (...) {
        return l10n::text(u"unexpected_error");
    }
}

} // namespace korvo::ApiErrorHandler
