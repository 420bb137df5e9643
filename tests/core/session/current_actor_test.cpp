#include "core/session/current_actor.h"
#include "core/settings/preference_store.h"
#include "support/async.h"
#include "support/test_registry.h"

#include <QVariant>
#include <gtest/gtest.h>

namespace {
namespace current_actor_test {

using korvo::current_actor::attributableActorId;
using korvo::current_actor::currentActorId;

TEST(CurrentActor, WithoutASettingsStoreThereIsNoActor)
{
    korvo::di::ScopedRegistry empty;
    EXPECT_EQ(currentActorId(empty.registry()), std::nullopt);
    EXPECT_EQ(attributableActorId(7, empty.registry()), std::nullopt);
}

struct AttributionCase {
    const char *name;
    std::optional<qint64> signedIn;
    bool admin;
    std::optional<qint64> given;
    std::optional<qint64> expected;
};

class Attribution : public ::testing::TestWithParam<AttributionCase> { };

TEST_P(Attribution, NamesOnlyWhomTheActorMayName)
{
    const AttributionCase &c = GetParam();
    korvo::test::TestRegistry registry;
    if (c.signedIn) {
        korvo::test::await(registry.store().write(QStringLiteral("loggedInUserId"), *c.signedIn));
    }
    korvo::test::await(registry.store().write(QStringLiteral("isAdmin"), c.admin));
    EXPECT_EQ(currentActorId(registry.registry()), c.signedIn);
    EXPECT_EQ(attributableActorId(c.given, registry.registry()), c.expected);
}

INSTANTIATE_TEST_SUITE_P(CurrentActor, Attribution,
    ::testing::Values(AttributionCase { "NoUserGivenTakesTheActor", 9, false, std::nullopt, 9 },
        AttributionCase { "TheActorThemself", 7, false, 7, 7 },
        AttributionCase { "SomeoneElseByACashier", 9, false, 7, std::nullopt },
        AttributionCase { "SomeoneElseByAnAdministrator", 9, true, 7, 7 },
        AttributionCase { "NobodySignedIn", std::nullopt, false, std::nullopt, std::nullopt }),
    [](const auto &info) { return std::string(info.param.name); });

TEST(CurrentActor, AnIdStoredAsTextIsNoActor)
{
    korvo::test::TestRegistry registry;
    korvo::test::await(registry.store().write(QStringLiteral("loggedInUserId"), QStringLiteral("7")));
    EXPECT_EQ(currentActorId(registry.registry()), std::nullopt);
}

} // namespace current_actor_test
} // namespace
