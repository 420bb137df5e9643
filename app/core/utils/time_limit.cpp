#include "core/utils/time_limit.h"

#include "core/errors/korvo_exception.h"
#include "core/network/delay.h"

#include <QDebug>
#include <coroutine>
#include <exception>

namespace korvo {

namespace {
namespace time_limit_cpp {

// Whichever of the work and the clock ends first settles the race and wakes the waiter.
struct Race {
    bool settled = false;
    bool timedOut = false;
    std::exception_ptr error;
    std::coroutine_handle<> waiter;

    void settle(bool byTimeout, std::exception_ptr failure)
    {
        if (settled) {
            return;
        }
        settled = true;
        timedOut = byTimeout;
        error = std::move(failure);
        if (waiter) {
            std::coroutine_handle<> resume = waiter;
            waiter = {};
            resume.resume();
        }
    }
};

// Holds a plain pointer: g++ 12 may destroy a temporary awaiter of a co_await twice, which with
// a shared_ptr inside released the race early and freed it under the work still running.
struct RaceAwaiter {
    Race *race;
    bool await_ready() const noexcept { return race->settled; }
    void await_suspend(std::coroutine_handle<> handle) noexcept { race->waiter = handle; }
    void await_resume() const noexcept { }
};

QCoro::Task<void> runWork(std::shared_ptr<Race> race, QCoro::Task<void> task, QString what)
{
    try {
        co_await std::move(task);
        race->settle(false, nullptr);
    } catch (...) {
        if (race->settled) {
            qWarning().noquote() << what + QStringLiteral(" failed after its time — ")
                    + describeFailure(std::current_exception());
        } else {
            race->settle(false, std::current_exception());
        }
    }
}

QCoro::Task<void> runClock(
    std::shared_ptr<Race> race, std::shared_ptr<Delay> delay, std::chrono::milliseconds limit)
{
    auto waiting = delay->wait(limit);
    co_await std::move(waiting);
    race->settle(true, nullptr);
}

} // namespace time_limit_cpp
} // namespace

TimeLimitExceeded::TimeLimitExceeded(std::chrono::milliseconds limit)
    : std::runtime_error("timed out after " + std::to_string(limit.count()) + " ms")
{
}

QCoro::Task<void> withinTimeLimit(
    QCoro::Task<void> task, std::shared_ptr<Delay> delay, std::chrono::milliseconds limit, QString what)
{
    using namespace time_limit_cpp;
    auto race = std::make_shared<Race>();
    // Both run on by themselves once started; the race holds what they report.
    auto work = runWork(race, std::move(task), std::move(what));
    if (!race->settled) {
        auto clock = runClock(race, std::move(delay), limit);
    }
    co_await RaceAwaiter { race.get() };
    if (race->timedOut) {
        throw TimeLimitExceeded(limit);
    }
    if (race->error) {
        std::rethrow_exception(race->error);
    }
}

} // namespace korvo
