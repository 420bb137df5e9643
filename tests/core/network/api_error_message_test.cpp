#include "core/network/api_error_message.h"

#include <gtest/gtest.h>

namespace korvo {
namespace {
namespace api_error_message_test {

struct FromCase {
    const char *name;
    QByteArray body;
    std::optional<int> status;
    QString expected;
};

TEST(ApiErrorMessageTest, From)
{
    const QString longText(600, u'x');
    const FromCase cases[] = {
        { "headline and nested field",
            R"({"message":"Invalid data","errors":{"name":["taken"],"items":[{"qty":["too large"]}]}})", 422,
            QStringLiteral("Invalid data\n• name: taken\n• items.0.qty: too large (HTTP 422)") },
        { "blank message falls to error", R"({"message":"  ","error":" Locked "})", std::nullopt,
            QStringLiteral("Locked") },
        { "title last", R"({"title":"Gone","detail":7})", 410, QStringLiteral("Gone (HTTP 410)") },
        { "empty object with status", "{}", 502, QStringLiteral("HTTP 502") },
        { "nothing without status", {}, std::nullopt, QStringLiteral("Unknown server error") },
        { "null body", "null", std::nullopt, QStringLiteral("Unknown server error") },
        { "long text cut", longText.toUtf8(), std::nullopt, QString(500, u'x') + QStringLiteral("…") },
        { "text trimmed", "  Bad Gateway \n", 502, QStringLiteral("Bad Gateway (HTTP 502)") },
        { "other JSON encoded", R"({"ok":false})", std::nullopt, QStringLiteral(R"({"ok":false})") },
        { "array of texts", R"({"errors":["a","b"]})", std::nullopt, QStringLiteral("• a\n• b") },
    };
    for (const FromCase &c : cases) {
        EXPECT_EQ(ApiErrorMessage::from(c.body, c.status), c.expected) << c.name;
    }
}

TEST(ApiErrorMessageTest, TryFromGivesNothingWhenTheBodySaysNothing)
{
    EXPECT_EQ(ApiErrorMessage::tryFrom("{}"), std::nullopt);
    EXPECT_EQ(ApiErrorMessage::tryFrom({}, 500), std::nullopt);
    EXPECT_EQ(ApiErrorMessage::tryFrom("   "), std::nullopt);
    EXPECT_EQ(ApiErrorMessage::tryFrom(R"({"message":"x"})", 500), QStringLiteral("x (HTTP 500)"));
}

TEST(ApiErrorMessageTest, FieldErrorsWalkEveryDepthInOrder)
{
    const auto errors = ApiErrorMessage::fieldErrors(
        R"({"errors":{"name":["taken"],"items":[{"qty":["too large"],"lines":[null,{"unit":"bad"}]}],"flag":true,"n":[1,null,2]}})");
    const ValidationException::FieldErrors expected {
        { QStringLiteral("name"), { QStringLiteral("taken") } },
        { QStringLiteral("items.0.qty"), { QStringLiteral("too large") } },
        { QStringLiteral("items.0.lines.1.unit"), { QStringLiteral("bad") } },
        { QStringLiteral("flag"), { QStringLiteral("true") } },
        { QStringLiteral("n"), { QStringLiteral("1"), QStringLiteral("2") } },
    };
    EXPECT_EQ(errors, expected);
    EXPECT_TRUE(ApiErrorMessage::fieldErrors("[1,2]").empty());
    EXPECT_TRUE(ApiErrorMessage::fieldErrors("not json").empty());
    EXPECT_EQ(ApiErrorMessage::describe({}), QString());
}

} // namespace api_error_message_test
} // namespace
} // namespace korvo
