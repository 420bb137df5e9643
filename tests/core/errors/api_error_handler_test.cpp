#include "core/costing/costing_refusal.h"
#include "core/errors/api_error_handler.h"
#include "core/errors/user_facing_exception.h"
#include "core/errors/write_refusals.h"
#include "core/localisation/translator.h"
#include "core/network/remote_failures.h"
#include "database/connection/sqlite_exception.h"
#include "database/layer/invalid_data_exception.h"
#include "di/service_registry.h"

#include <atomic>
#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

using namespace korvo;

// Gives every key a sentence unlike the key and counts the lookups, so a test sees whether a
// text was looked up and whether it came from the key or from the failure itself.
class SentenceTranslator : public Translator {
public:
    QString translate(const QString &key, const QStringList &args) const override
    {
        ++lookups;
        return u'<' + key + (args.isEmpty() ? QString() : u'|' + args.join(u'|')) + u'>';
    }
    mutable std::atomic<int> lookups = 0;
};

class WithSentences {
protected:
    WithSentences() { scope.registry().registerSingleton<Translator>(translator); }
    korvo::di::ScopedRegistry scope;
    SentenceTranslator translator;
};

struct FailureCase {
    const char *name;
    std::function<std::exception_ptr()> make;
    QString key; // empty: not a named failure
    QStringList args;
    QString readable;
};

template <typename E, typename... A> std::function<std::exception_ptr()> thrown(A... args)
{
    return [=] { return std::make_exception_ptr(E(args...)); };
}

class FailureClass : public WithSentences, public ::testing::TestWithParam<FailureCase> { };

// Each class names its sentence by key and arguments, building it looks nothing up (it may be
// built on the database thread), and the readable message is that sentence or the failure's
// own server message.
TEST_P(FailureClass, CarriesItsKeyAndReadsAsItsSentence)
{
    const FailureCase &c = GetParam();
    const std::exception_ptr error = c.make();
    EXPECT_EQ(translator.lookups, 0);
    try {
        if (error) {
            std::rethrow_exception(error);
        }
    } catch (const KorvoException &e) {
        EXPECT_FALSE(c.key.isEmpty()) << "a named failure where none was expected";
        EXPECT_EQ(e.key(), c.key);
        EXPECT_EQ(e.args(), c.args);
    } catch (...) {
        EXPECT_TRUE(c.key.isEmpty()) << "not a named failure";
    }
    EXPECT_EQ(ApiErrorHandler::getReadableMessage(error), c.readable);
}

const QString kUnexpected = QStringLiteral("<unexpected_error>");

const ValidationException::FieldErrors kFieldErrors {
    { QStringLiteral("name"), { QStringLiteral("taken") } },
    { QStringLiteral("items.0.qty"), { QStringLiteral("too large") } },
    { QString(), { QStringLiteral("check the form") } },
};

INSTANTIATE_TEST_SUITE_P(Classes, FailureClass,
    ::testing::Values(
        FailureCase { "validation",
            thrown<ValidationException>(kFieldErrors, std::optional(QStringLiteral("Invalid data"))),
            QStringLiteral("unexpected_error"), {},
            QStringLiteral("Invalid data\n• name: taken\n• items.0.qty: too large\n• check the form") },
        FailureCase { "emptyValidation",
            thrown<ValidationException>(ValidationException::FieldErrors {}, std::optional<QString>()),
            QStringLiteral("unexpected_error"), {}, QStringLiteral("Validation error") },
        FailureCase { "blockedIsNotNoInternet",
            thrown<ConnectionBlockedException>(QStringLiteral("BAD_CERTIFICATE")),
            QStringLiteral("connection_blocked"), { QStringLiteral("BAD_CERTIFICATE") },
            QStringLiteral("<connection_blocked|BAD_CERTIFICATE>") },
        FailureCase { "conflictWithoutMessage", thrown<ConflictException>(std::optional<QString>()),
            QStringLiteral("conflict_error"), {}, QStringLiteral("<conflict_error>") },
        FailureCase { "conflictWithMessage",
            thrown<ConflictException>(std::optional(QStringLiteral("Already paid"))),
            QStringLiteral("conflict_error"), {}, QStringLiteral("Already paid") },
        FailureCase { "notFound", thrown<NotFoundException>(std::optional<QString>()),
            QStringLiteral("record_not_found"), {}, QStringLiteral("<record_not_found>") },
        FailureCase { "forbiddenWithEmptyMessage", thrown<ForbiddenException>(std::optional(QString())),
            QStringLiteral("permission_denied"), {}, QStringLiteral("<permission_denied>") },
        FailureCase { "unauthorizedIgnoresTheServerText",
            thrown<UnauthorizedException>(std::optional(QStringLiteral("x"))),
            QStringLiteral("session_expired"), {}, QStringLiteral("<session_expired>") },
        FailureCase { "noInternet", thrown<NoInternetException>(false), QStringLiteral("no_internet"), {},
            QStringLiteral("<no_internet>") },
        FailureCase { "timeout", thrown<RequestTimeoutException>(), QStringLiteral("request_timeout"), {},
            QStringLiteral("<request_timeout>") },
        FailureCase { "serverWithoutMessage", thrown<ServerException>(502, std::optional<QString>()),
            QStringLiteral("server_error"), {}, QStringLiteral("<server_error>") },
        FailureCase { "serverWithMessage",
            thrown<ServerException>(500, std::optional(QStringLiteral("Down"))),
            QStringLiteral("server_error"), {}, QStringLiteral("Down") },
        FailureCase { "offlineWrite", thrown<OfflineWriteBlockedException>(),
            QStringLiteral("online_only_requires_internet"), {},
            QStringLiteral("<online_only_requires_internet>") },
        FailureCase { "failedWrite",
            thrown<OnlineWriteFailedException>(QStringLiteral("Server rejected the write")),
            QStringLiteral("unexpected_error"), {}, QStringLiteral("Server rejected the write") },
        FailureCase { "unconfirmedWrite",
            thrown<OnlineWriteUnconfirmedException>(QStringLiteral("Answer lost")),
            QStringLiteral("unexpected_error"), {}, QStringLiteral("Answer lost") },
        FailureCase { "failedWriteWithoutMessage", thrown<OnlineWriteFailedException>(QString()),
            QStringLiteral("unexpected_error"), {}, kUnexpected },
        FailureCase { "userFacing",
            thrown<UserFacingException>(
                QStringLiteral("customer_phone_taken"), QStringList { QStringLiteral("Ali") }),
            QStringLiteral("customer_phone_taken"), { QStringLiteral("Ali") },
            QStringLiteral("<customer_phone_taken|Ali>") },
        FailureCase { "costingRefusal",
            thrown<costing::CostingRefusal>(
                QStringLiteral("expired_sale_blocked"), QStringList { QStringLiteral("Milk") }),
            QStringLiteral("expired_sale_blocked"), { QStringLiteral("Milk") },
            QStringLiteral("<expired_sale_blocked|Milk>") },
        FailureCase { "sqlite",
            thrown<db::SqliteException>(19, 2067, QStringLiteral("UNIQUE constraint failed: roles.name"),
                QStringLiteral("INSERT INTO roles (name) VALUES (?)")),
            QStringLiteral("unexpected_error"), {}, kUnexpected },
        FailureCase { "databaseClosed", thrown<db::DatabaseClosedException>(),
            QStringLiteral("unexpected_error"), {}, kUnexpected },
        FailureCase { "invalidData",
            thrown<db::InvalidDataException>(QStringLiteral("Role(name: )"),
                std::vector<db::ColumnFailure> { { QStringLiteral("name"), QStringLiteral("empty") } }),
            QStringLiteral("unexpected_error"), {}, kUnexpected },
        FailureCase { "rowRead", thrown<db::RowReadException>(QStringLiteral("Can't read Role")),
            QStringLiteral("unexpected_error"), {}, kUnexpected },
        FailureCase { "stateError", thrown<std::logic_error>("bad state"), QString(), {}, kUnexpected },
        FailureCase {
            "notAnException", [] { return std::make_exception_ptr(42); }, QString(), {}, kUnexpected },
        FailureCase { "nothing", [] { return std::exception_ptr(); }, QString(), {}, kUnexpected }),
    [](const auto &info) { return std::string(info.param.name); });

class PurchaseRebookRefusal : public WithSentences, public ::testing::Test { };

// The refusals the purchase rebook throws inside the invoice's transaction.
TEST_F(PurchaseRebookRefusal, ReadsAsItsOwnSentence)
{
    for (const QString &key :
        { QStringLiteral("invoice_purchase_drawn"), QStringLiteral("invoice_purchase_below_drawn") }) {
        const auto refusal = std::make_exception_ptr(costing::CostingRefusal(key));
        EXPECT_EQ(ApiErrorHandler::getReadableMessage(refusal), u'<' + key + u'>');
    }
}

// The developer's forms name the class (a stored failure is told apart by them); the user
// never reads them.
TEST(FailureTextForms, NameTheClass)
{
    EXPECT_STREQ(ConnectionBlockedException(QStringLiteral("WSAEACCES")).what(),
        "NoInternetException: connection blocked (WSAEACCES)");
    EXPECT_TRUE(ConnectionBlockedException(QStringLiteral("X")).mayHaveReachedServer());
    EXPECT_EQ(ServerException(503).text(), QStringLiteral("ServerException(503)"));
    EXPECT_EQ(
        ServerException(500, QStringLiteral("oops")).text(), QStringLiteral("ServerException(500): oops"));
    EXPECT_EQ(NotFoundException(QString()).text(), QStringLiteral("NotFoundException"));
    EXPECT_EQ(
        ValidationException({}, QStringLiteral("Bad")).text(), QStringLiteral("ValidationException(Bad)"));
    EXPECT_EQ(UserFacingException(QStringLiteral("sync_ref_missing"), { QStringLiteral("vault") }).text(),
        QStringLiteral("UserFacingException: sync_ref_missing [vault]"));
    EXPECT_STREQ(costing::CostingRefusal(QStringLiteral("invoice_purchase_drawn")).what(),
        "CostingRefusal: invoice_purchase_drawn");
    EXPECT_EQ(OnlineWriteUnconfirmedException(QStringLiteral("timeout")).text(),
        QStringLiteral("OnlineWriteFailedException: timeout"));
}

} // namespace
