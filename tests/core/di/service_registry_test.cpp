#include "di/service_registry.h"

#include <QString>
#include <gtest/gtest.h>

namespace {
namespace service_registry_test {

struct Clock {
    int ticks = 0;
};

struct Ledger {
    explicit Ledger(Clock &clock)
        : clock(clock)
    {
    }
    Clock &clock;
};

struct Page {
    explicit Page(int id = 0)
        : id(id)
    {
    }
    int id;
};

using korvo::di::RegistryError;
using korvo::di::ScopedRegistry;
using korvo::di::ServiceRegistry;

TEST(ServiceRegistry, LazySingletonIsBuiltOnceAtFirstLookUp)
{
    ServiceRegistry registry;
    int built = 0;
    registry.registerLazySingleton<Clock>([&] {
        ++built;
        return std::make_shared<Clock>();
    });
    EXPECT_EQ(built, 0);
    Clock &first = registry.get<Clock>();
    Clock &second = registry.get<Clock>();
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(built, 1);
}

TEST(ServiceRegistry, FactoryGivesANewObjectEachTime)
{
    ServiceRegistry registry;
    registry.registerFactory<Page>([] { return std::make_unique<Page>(); });
    registry.registerFactoryParam<Ledger, Clock *>(
        [](Clock *clock) { return std::make_unique<Ledger>(*clock); });
    const auto a = registry.make<Page>();
    const auto b = registry.make<Page>();
    EXPECT_NE(a.get(), b.get());
    Clock clock;
    EXPECT_EQ(&registry.make<Ledger>(&clock)->clock, &clock);
}

// A creator looks its collaborators up when it runs, so a type registered later still serves
// an earlier registration.
TEST(ServiceRegistry, CreatorFindsATypeRegisteredAfterIt)
{
    ServiceRegistry registry;
    registry.registerLazySingleton<Ledger>([&] { return std::make_shared<Ledger>(registry.get<Clock>()); });
    registry.registerLazySingleton<Clock>([] { return std::make_shared<Clock>(); });
    EXPECT_EQ(&registry.get<Ledger>().clock, &registry.get<Clock>());
}

TEST(ServiceRegistry, MisuseIsRefusedWithoutSideEffects)
{
    ServiceRegistry registry;
    EXPECT_FALSE(registry.isRegistered<Clock>());
    EXPECT_THROW(registry.get<Clock>(), RegistryError);
    registry.registerLazySingleton<Clock>([] { return std::make_shared<Clock>(); });
    EXPECT_THROW(
        registry.registerLazySingleton<Clock>([] { return std::make_shared<Clock>(); }), RegistryError);
    EXPECT_THROW(registry.make<Clock>(), RegistryError);
    registry.registerFactory<Page>([] { return std::make_unique<Page>(); });
    EXPECT_THROW(registry.get<Page>(), RegistryError);
    EXPECT_THROW(registry.make<Page>(3), RegistryError);

    // A creator that needs itself fails instead of recursing for ever.
    registry.registerLazySingleton<Ledger>(
        [&] { return std::make_shared<Ledger>(registry.get<Ledger>().clock); });
    EXPECT_THROW(registry.get<Ledger>(), RegistryError);
}

TEST(ServiceRegistry, FailedCreatorLeavesTheTypeToBuildAgain)
{
    ServiceRegistry registry;
    bool fail = true;
    registry.registerLazySingleton<Clock>([&] {
        if (fail)
            throw std::runtime_error("settings file unreadable");
        return std::make_shared<Clock>();
    });
    EXPECT_THROW(registry.get<Clock>(), std::runtime_error);
    fail = false;
    EXPECT_NO_THROW(registry.get<Clock>());
}

TEST(ServiceRegistry, SingletonsAreReleasedNewestFirst)
{
    std::vector<QString> released;
    struct Noted {
        Noted(std::vector<QString> &log, QString name)
            : log(log)
            , name(std::move(name))
        {
        }
        ~Noted() { log.push_back(name); }
        std::vector<QString> &log;
        QString name;
    };
    struct Early : Noted {
        using Noted::Noted;
    };
    struct Late : Noted {
        using Noted::Noted;
    };
    {
        ServiceRegistry registry;
        registry.registerLazySingleton<Late>(
            [&] { return std::make_shared<Late>(released, QStringLiteral("late")); });
        registry.registerLazySingleton<Early>(
            [&] { return std::make_shared<Early>(released, QStringLiteral("early")); });
        registry.get<Early>();
        registry.get<Late>();
    }
    EXPECT_EQ(released, (std::vector<QString> { QStringLiteral("late"), QStringLiteral("early") }));
}

TEST(ScopedRegistry, OverridesTheProcessRegistryAndRestoresIt)
{
    ServiceRegistry &process = korvo::di::sl();
    {
        ScopedRegistry outer;
        EXPECT_EQ(&korvo::di::sl(), &outer.registry());
        outer.registry().registerLazySingleton<Clock>([] { return std::make_shared<Clock>(); });
        {
            ScopedRegistry inner;
            EXPECT_FALSE(korvo::di::sl().isRegistered<Clock>());
        }
        EXPECT_TRUE(korvo::di::sl().isRegistered<Clock>());
    }
    EXPECT_EQ(&korvo::di::sl(), &process);
    EXPECT_FALSE(process.isRegistered<Clock>());
}

} // namespace service_registry_test
} // namespace
