#include "core/errors/user_facing_exception.h"
#include "core/sync/rollback_manager.h"
#include "support/async.h"
#include "support/log_capture.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace {
namespace rollback_manager_test {

using korvo::UserFacingException;
using korvo::sync::RollbackManager;
using korvo::test::await;

TEST(RollbackManager, ASucceedingActionGivesItsResultAndNeverRollsBack)
{
    RollbackManager manager;
    bool rolledBack = false;
    const int result = await(manager.withRollback([]() -> QCoro::Task<int> { co_return 42; },
        [&]() -> QCoro::Task<void> {
            rolledBack = true;
            co_return;
        }));
    EXPECT_EQ(result, 42);
    EXPECT_FALSE(rolledBack);
}

TEST(RollbackManager, AFailingActionRollsBackAndItsOwnFailureReachesTheCaller)
{
    struct Case {
        const char *name;
        bool rollbackFails;
    };
    for (const Case c : { Case { "rollback succeeds", false }, Case { "rollback fails too", true } }) {
        SCOPED_TRACE(c.name);
        korvo::test::LogCapture log;
        RollbackManager manager;
        bool rolledBack = false;
        auto task = manager.withRollback(
            []() -> QCoro::Task<void> {
                throw UserFacingException(QStringLiteral("transfer_failed"));
                co_return;
            },
            [&, fails = c.rollbackFails]() -> QCoro::Task<void> {
                rolledBack = true;
                if (fails) {
                    throw std::runtime_error("vault is gone");
                }
                co_return;
            });
        try {
            await(std::move(task));
            ADD_FAILURE() << "the action's failure was swallowed";
        } catch (const UserFacingException &e) {
            EXPECT_EQ(e.key(), QStringLiteral("transfer_failed"));
        }
        EXPECT_TRUE(rolledBack);
        EXPECT_EQ(log.linesStartingWith(QStringLiteral("RollbackManager: rolling back due to ")).size(), 1);
        EXPECT_EQ(
            log.linesStartingWith(QStringLiteral("RollbackManager: rollback itself failed: vault is gone"))
                .size(),
            c.rollbackFails ? 1 : 0);
    }
}

} // namespace rollback_manager_test
} // namespace
