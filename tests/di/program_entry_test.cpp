#include "core/settings/preference_store.h"
#include "database/app_database.h"
#include "di/injection_container.h"
#include "di/service_registry.h"
#include "startup/program_entry.h"
#include "support/async.h"

#include <QStandardPaths>
#include <gtest/gtest.h>

namespace {
namespace program_entry_test {

struct EntryCase {
    QStringList arguments;
    bool display;
};

class ProgramEntry : public ::testing::TestWithParam<EntryCase> { };

TEST_P(ProgramEntry, RunsTheDisplayWithoutARegistryOrTheWholeApplication)
{
    QStandardPaths::setTestModeEnabled(true);
    korvo::di::ScopedRegistry scope;
    QStringList ran;
    const int code = korvo::startup::programMain(
        GetParam().arguments,
        [&ran] {
            ran.append(QStringLiteral("display"));
            return 7;
        },
        [&ran] {
            ran.append(QStringLiteral("application"));
            korvo::test::await(korvo::di::injection_container::init(korvo::di::sl()));
            return 0;
        });

    if (GetParam().display) {
        EXPECT_EQ(ran, QStringList { QStringLiteral("display") });
        EXPECT_EQ(code, 7);
        EXPECT_FALSE(korvo::di::sl().isRegistered<korvo::PreferenceStore>());
        EXPECT_FALSE(korvo::di::sl().isRegistered<korvo::db::AppDatabase>());
    } else {
        EXPECT_EQ(ran, QStringList { QStringLiteral("application") });
        EXPECT_EQ(code, 0);
        EXPECT_TRUE(korvo::di::sl().isRegistered<korvo::db::AppDatabase>());
    }
}

INSTANTIATE_TEST_SUITE_P(Arguments, ProgramEntry,
    ::testing::Values(EntryCase { { "korvo" }, false }, EntryCase { { "korvo", "--customer-display" }, true },
        EntryCase { { "korvo", "--customer-display", "--display-port=47700" }, true },
        EntryCase { { "korvo", "--display-port=47700", "--customer-display" }, true },
        EntryCase { { "korvo", "--Customer-Display" }, false },
        EntryCase { { "korvo", "--customer-display=1" }, false },
        EntryCase { { "korvo", "x--customer-display" }, false }));

} // namespace program_entry_test
} // namespace
