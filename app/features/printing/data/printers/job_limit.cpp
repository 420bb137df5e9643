#include "features/printing/data/printers/job_limit.h"

#include "core/utils/callback_answer.h"
#include "core/utils/detached_task.h"

#include <QTimer>
#include <memory>

namespace korvo::printing {

namespace {

QCoro::Task<void> jobLimitSendHolding(
    JobLine::Turn turn, QCoro::Task<bool> send, std::shared_ptr<CallbackAnswer> answer)
{
    const bool sent = co_await std::move(send);
    answer->give(sent);
    turn.release();
}

} // namespace

QCoro::Task<bool> answerWithinHoldingTurn(QObject &context, JobLine::Turn turn, QCoro::Task<bool> send,
    std::chrono::milliseconds limit, QString what)
{
    auto answer = std::make_shared<CallbackAnswer>();
    QTimer::singleShot(limit, &context, [answer] { answer->give(false); });
    startDetached(jobLimitSendHolding(std::move(turn), std::move(send), answer), what);
    AwaitCallbackAnswer waiting { answer };
    co_return co_await waiting;
}

} // namespace korvo::printing
