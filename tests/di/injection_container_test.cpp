#include "core/formatting/money_settings.h"
#include "core/settings/preference_store.h"
#include "core/theme/appearance.h"
#include "database/app_database.h"
#include "database/daos/catalog/products_dao.h"
#include "database/daos/sync/sync_dao.h"
#include "di/injection_container.h"
#include "di/service_registry.h"
#include "features/theme/presentation/cubit/font_scale_cubit.h"
#include "features/theme/presentation/cubit/theme_cubit.h"
#include "support/async.h"

#include <QStandardPaths>
#include <gtest/gtest.h>

namespace {
namespace injection_container_test {

using korvo::di::ScopedRegistry;

class InjectionContainerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QStandardPaths::setTestModeEnabled(true);
        korvo::test::await(korvo::di::injection_container::init(scope.registry()));
    }
    ScopedRegistry scope;
};

TEST_F(InjectionContainerTest, DataAccessObjectsAreTheDatabasesOwn)
{
    auto &registry = scope.registry();
    auto &database = registry.get<korvo::db::AppDatabase>();
    EXPECT_EQ(&registry.get<korvo::db::SyncDao>(), &database.syncDao());
    EXPECT_EQ(&registry.get<korvo::db::ProductsDao>(), &database.productsDao());
    // A data-access object keeps its database alive for as long as anyone holds it.
    const auto dao = registry.share<korvo::db::ProductsDao>();
    EXPECT_GT(dao.use_count(), 1);
}

TEST_F(InjectionContainerTest, AppWideStateHoldersAreSharedAndFollowTheStoredPreferences)
{
    auto &registry = scope.registry();
    auto task = registry.get<korvo::PreferenceStore>().write(QStringLiteral("theme_mode"), true);
    korvo::ThemeCubit &theme = registry.get<korvo::ThemeCubit>();
    EXPECT_EQ(&theme, &registry.get<korvo::ThemeCubit>());
    EXPECT_TRUE(theme.state().isDarkMode);
    EXPECT_TRUE(registry.get<korvo::Appearance>().dark);
    EXPECT_EQ(&registry.get<korvo::FontScaleCubit>(), &registry.get<korvo::FontScaleCubit>());
    EXPECT_EQ(korvo::test::await(registry.get<korvo::MoneySettings>().decimalNumbers()), 1);
}

TEST(InjectionContainer, NothingIsRegisteredBeforeInit)
{
    ScopedRegistry scope;
    EXPECT_FALSE(scope.registry().isRegistered<korvo::db::AppDatabase>());
    EXPECT_FALSE(scope.registry().isRegistered<korvo::PreferenceStore>());
}

} // namespace injection_container_test
} // namespace
