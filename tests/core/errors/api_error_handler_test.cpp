#include "core/errors/api_error_handler.h"
#include "core/errors/user_facing_exception.h"
#include "core/network/remote_failures.h"
#include "core/network/write_refusals.h"

#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

using namespace korvo;

struct ReadableCase {
    const char *name;
    std::function<std::exception_ptr()> make;
    QString expected; // the key translator gives the key, ": " and the arguments
};

template <typename E, typename... A> std::function<std::exception_ptr()> thrown(A... args)
{
    return [=] { return std::make_exception_ptr(E(args...)); };
}

class ReadableMessage : public ::testing::TestWithParam<ReadableCase> { };

TEST_P(ReadableMessage, PicksTheSentenceOfTheFailureClass)
{
    EXPECT_EQ(ApiErrorHandler::getReadableMessage(GetParam().make()), GetParam().expected);
}

const ValidationException::FieldErrors kFieldErrors {
    { QStringLiteral("name"), { QStringLiteral("taken") } },
    { QStringLiteral("items.0.qty"), { QStringLiteral("too large") } },
    { QString(), { QStringLiteral("check the form") } },
};

INSTANTIATE_TEST_SUITE_P(Classes, ReadableMessage,
    ::testing::Values(
        ReadableCase { "validation",
            thrown<ValidationException>(kFieldErrors, std::optional(QStringLiteral("Invalid data"))),
            QStringLiteral("Invalid data\n• name: taken\n• items.0.qty: too large\n• check the form") },
        ReadableCase { "emptyValidation",
            thrown<ValidationException>(ValidationException::FieldErrors {}, std::optional<QString>()),
            QStringLiteral("Validation error") },
        ReadableCase { "blockedIsNotNoInternet",
            thrown<ConnectionBlockedException>(QStringLiteral("BAD_CERTIFICATE")),
            QStringLiteral("connection_blocked: BAD_CERTIFICATE") },
        ReadableCase { "conflictWithoutMessage", thrown<ConflictException>(std::optional<QString>()),
            QStringLiteral("conflict_error") },
        ReadableCase { "conflictWithMessage",
            thrown<ConflictException>(std::optional(QStringLiteral("Already paid"))),
            QStringLiteral("Already paid") },
        ReadableCase { "notFound", thrown<NotFoundException>(std::optional<QString>()),
            QStringLiteral("record_not_found") },
        ReadableCase { "forbidden", thrown<ForbiddenException>(std::optional(QString())),
            QStringLiteral("permission_denied") },
        ReadableCase { "unauthorized", thrown<UnauthorizedException>(std::optional(QStringLiteral("x"))),
            QStringLiteral("session_expired") },
        ReadableCase { "noInternet", thrown<NoInternetException>(false), QStringLiteral("no_internet") },
        ReadableCase { "offlineWrite", thrown<OfflineWriteBlockedException>(),
            QStringLiteral("online_only_requires_internet") },
        ReadableCase { "timeout", thrown<RequestTimeoutException>(), QStringLiteral("request_timeout") },
        ReadableCase { "serverWithoutMessage", thrown<ServerException>(502, std::optional<QString>()),
            QStringLiteral("server_error") },
        ReadableCase { "serverWithMessage",
            thrown<ServerException>(500, std::optional(QStringLiteral("Down"))), QStringLiteral("Down") },
        ReadableCase { "unconfirmedWrite",
            thrown<OnlineWriteUnconfirmedException>(QStringLiteral("Answer lost")),
            QStringLiteral("Answer lost") },
        ReadableCase { "userFacing", thrown<UserFacingException>(QStringLiteral("Not enough stock")),
            QStringLiteral("Not enough stock") },
        ReadableCase {
            "stateError", thrown<std::logic_error>("bad state"), QStringLiteral("unexpected_error") },
        ReadableCase { "notAnException", [] { return std::make_exception_ptr(42); },
            QStringLiteral("unexpected_error") }),
    [](const auto &info) { return std::string(info.param.name); });

TEST(RemoteFailures, TextForms)
{
    EXPECT_STREQ(ConnectionBlockedException(QStringLiteral("WSAEACCES")).what(),
        "NoInternetException: connection blocked (WSAEACCES)");
    EXPECT_TRUE(ConnectionBlockedException(QStringLiteral("X")).mayHaveReachedServer());
    EXPECT_EQ(ServerException(503).text(), QStringLiteral("ServerException(503)"));
    EXPECT_EQ(
        ServerException(500, QStringLiteral("oops")).text(), QStringLiteral("ServerException(500): oops"));
    EXPECT_EQ(NotFoundException(QString()).text(), QStringLiteral("NotFoundException"));
    EXPECT_EQ(
        UserFacingException(QStringLiteral("a: b")).text(), QStringLiteral("UserFacingException: a: b"));
    EXPECT_EQ(
        ValidationException({}, QStringLiteral("Bad")).text(), QStringLiteral("ValidationException(Bad)"));
}

} // namespace
