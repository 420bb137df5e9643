#include "core/utils/callback_answer.h"

#include <QCoreApplication>
#include <QObject>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace korvo;

namespace {

QCoro::Task<bool> callbackAnswerTestReturned(std::shared_ptr<CallbackAnswer> answer)
{
    co_return co_await AwaitCallbackAnswer { answer };
}

QCoro::Task<bool> callbackAnswerTestInitialised(std::shared_ptr<CallbackAnswer> answer)
{
    QObject waiter;
    const bool given = co_await AwaitCallbackAnswer { answer };
    waiter.setObjectName(QStringLiteral("done"));
    co_return given;
}

QCoro::Task<bool> callbackAnswerTestLocalAnswer(std::shared_ptr<CallbackAnswer> *out)
{
    QObject waiter;
    auto answer = std::make_shared<CallbackAnswer>();
    *out = answer;
    const bool given = co_await AwaitCallbackAnswer { answer };
    co_return given;
}

} // namespace

TEST(CallbackAnswer, AwaitingATemporaryAwaiterReleasesTheAnswerOnce)
{
    using Form = std::function<QCoro::Task<bool>(std::shared_ptr<CallbackAnswer>)>;
    const Form forms[] = { callbackAnswerTestReturned, callbackAnswerTestInitialised };
    for (const Form &form : forms) {
        auto answer = std::make_shared<CallbackAnswer>();
        {
            auto waiting = form(answer);
            answer->give(true);
            ASSERT_TRUE(QTest::qWaitFor([&] { return waiting.isReady(); }, 1000));
            EXPECT_TRUE(waiting.isReady());
        }
        // The coroutine is gone and only this copy is left: one release too many would have
        // freed the answer under us.
        EXPECT_EQ(answer.use_count(), 1);
    }
    std::shared_ptr<CallbackAnswer> answer;
    {
        auto waiting = callbackAnswerTestLocalAnswer(&answer);
        answer->give(true);
        ASSERT_TRUE(QTest::qWaitFor([&] { return waiting.isReady(); }, 1000));
    }
    EXPECT_EQ(answer.use_count(), 1);
}
