#include "core/costing/costing_environment.h"
#include "core/permissions/permission_service.h"
#include "core/permissions/upgrade_grants.h"
#include "core/settings/preference_store.h"
#include "support/log_capture.h"
#include "support/test_registry.h"

#include <QCoreApplication>
#include <QObject>
#include <QVariant>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

namespace {
namespace permission_service_test {

using korvo::MemoryPreferenceStore;
using korvo::PermissionService;

QString s(const char *text)
{
    return QString::fromLatin1(text);
}

struct HasCase {
    const char *name;
    std::optional<QStringList> stored; // none: the key is absent
    std::optional<bool> admin;
    const char *code;
    bool allowed;
};

class Has : public ::testing::TestWithParam<HasCase> { };

TEST_P(Has, AnswersByTheStoredCodes)
{
    const HasCase &c = GetParam();
    MemoryPreferenceStore store;
    if (c.stored) {
        auto w = store.setStringList(s("permissions"), *c.stored);
    }
    if (c.admin) {
        auto w = store.setBool(s("isAdmin"), *c.admin);
    }
    PermissionService permissions(store);
    EXPECT_EQ(permissions.has(s(c.code)), c.allowed);
    // The copy handed to the costing follows the same rule.
    EXPECT_EQ(korvo::costing::sessionPermissions(store)(s(c.code)), c.allowed);
}

const QStringList deleteFamily { s("invoices.delete") };
const QStringList deleteSaleOnly { s("invoices.delete_sale") };

INSTANTIATE_TEST_SUITE_P(PermissionService, Has,
    ::testing::Values(HasCase { "AdminPassesACodeNoRoleHolds", std::nullopt, true, "made.up_code", true },
        HasCase { "NothingStored", std::nullopt, std::nullopt, "devices.view", false },
        HasCase { "AdminFlagFalse", QStringList { s("devices.view") }, false, "devices.view", true },
        HasCase { "FamilyCoversPurchase", deleteFamily, std::nullopt, "invoices.delete_purchase", true },
        HasCase { "FamilyCoversOffer", deleteFamily, std::nullopt, "invoices.delete_offer", true },
        HasCase { "FamilyIsNotAnotherFamily", deleteFamily, std::nullopt, "invoices.cancel_sale", false },
        HasCase { "SaleCodePassesSale", deleteSaleOnly, std::nullopt, "invoices.delete_sale", true },
        HasCase { "SaleCodeIsNotPurchase", deleteSaleOnly, std::nullopt, "invoices.delete_purchase", false },
        HasCase { "SaleCodeIsNotTheFamily", deleteSaleOnly, std::nullopt, "invoices.delete", false },
        HasCase { "EditIsNotEditPrice", QStringList { s("invoices.edit") }, std::nullopt,
            "invoices.edit_price", false },
        HasCase { "EditPriceByItself", QStringList { s("invoices.edit_price") }, std::nullopt,
            "invoices.edit_price", true }),
    [](const auto &info) { return std::string(info.param.name); });

// Whatever rewrites the keys (sign-in, user switch, sign-out) changes the next answer; no copy
// kept by the service outlives a sign-out.
TEST(PermissionService, EveryAnswerReadsTheStoreAtTheCall)
{
    MemoryPreferenceStore store;
    PermissionService permissions(store);
    permissions.setPermissions({ s("reports.view_profit") });
    EXPECT_TRUE(permissions.seesProfit());
    EXPECT_FALSE(permissions.seesHomeSummary());

    auto removed = store.remove(s("permissions"));
    EXPECT_FALSE(permissions.seesProfit());
    auto written = store.setStringList(s("permissions"), { s("dashboard.view_summary") });
    EXPECT_TRUE(permissions.seesHomeSummary());
    auto admin = store.setBool(s("isAdmin"), true);
    EXPECT_TRUE(permissions.isAdminUser());
    EXPECT_TRUE(permissions.seesProfit());

    // A copy taken before a change keeps its answers.
    auto admin2 = store.setBool(s("isAdmin"), false);
    const auto frozen = permissions.snapshot();
    permissions.setPermissions({});
    EXPECT_TRUE(frozen(s("dashboard.view_summary")));
    EXPECT_FALSE(permissions.seesHomeSummary());
}

TEST(PermissionService, LogsItsChecksButNotAnAdministrators)
{
    MemoryPreferenceStore store;
    PermissionService permissions(store);
    permissions.setPermissions({ s("a.b"), s("c.d") });
    {
        korvo::test::LogCapture log;
        EXPECT_FALSE(permissions.has(s("x.y")));
        EXPECT_EQ(permissions.getAll(), (QStringList { s("a.b"), s("c.d") }));
        EXPECT_EQ(log.lines(),
            (QStringList { s("PermissionService.has: Checking permission \"x.y\" against stored permissions: "
                             "[a.b, c.d]"),
                s("PermissionService.getAll: [a.b, c.d]") }));
    }
    auto admin = store.setBool(s("isAdmin"), true);
    korvo::test::LogCapture log;
    EXPECT_TRUE(permissions.has(s("x.y")));
    EXPECT_TRUE(log.lines().isEmpty());
}

struct GrantCase {
    const char *name;
    std::optional<QStringList> stored;
    std::optional<QStringList> after;
    int writes; // of the grant itself
};

class GrantToSignedIn : public ::testing::TestWithParam<GrantCase> { };

TEST_P(GrantToSignedIn, AddsOnlyToAUserWithCodes)
{
    const GrantCase &c = GetParam();
    MemoryPreferenceStore store;
    if (c.stored) {
        auto w = store.setStringList(s("permissions"), *c.stored);
    }
    const int before = store.writeCount();
    PermissionService(store).grantToSignedIn(s("reports.view_profit"));
    EXPECT_EQ(store.writeCount() - before, c.writes);
    EXPECT_EQ(store.getStringList(s("permissions")), c.after);
}

INSTANTIATE_TEST_SUITE_P(PermissionService, GrantToSignedIn,
    ::testing::Values(GrantCase { "Absent", std::nullopt, std::nullopt, 0 },
        GrantCase { "Empty", QStringList {}, QStringList {}, 0 },
        GrantCase { "AlreadyHeld", QStringList { s("reports.view_profit") },
            QStringList { s("reports.view_profit") }, 0 },
        GrantCase { "Appended", QStringList { s("devices.view") },
            QStringList { s("devices.view"), s("reports.view_profit") }, 1 }),
    [](const auto &info) { return std::string(info.param.name); });

// The upgrade calls its hook on the database's worker; the grant lands on the store's thread.
TEST(UpgradeGrants, AGrantFromTheWorkerReachesTheSignedInUser)
{
    korvo::test::TestRegistry registry;
    auto permissions = std::make_shared<PermissionService>(registry.store());
    permissions->setPermissions({ s("devices.view") });
    registry.registry().registerSingleton<PermissionService>(permissions);
    auto context = std::make_unique<QObject>();
    const auto hook = korvo::upgrade_grants::toSignedIn(registry.registry(), context.get());

    std::thread worker([&hook] { hook({ s("reports.view_profit"), s("dashboard.view_summary") }); });
    worker.join();
    EXPECT_EQ(permissions->permissions(), QStringList { s("devices.view") });
    QCoreApplication::processEvents();
    EXPECT_EQ(permissions->permissions(),
        (QStringList { s("devices.view"), s("reports.view_profit"), s("dashboard.view_summary") }));

    // Once the context is gone, a late grant is dropped.
    std::thread late([&hook] { hook({ s("late.code") }); });
    late.join();
    context.reset();
    QCoreApplication::processEvents();
    EXPECT_FALSE(permissions->has(s("late.code")));
}

} // namespace permission_service_test
} // namespace
