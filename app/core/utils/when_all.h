#pragma once

#include <qcoro/qcorotask.h>
#include <vector>

namespace korvo {

// Waits for every task; they already run side by side (tasks start when made), so this takes
// as long as the slowest. Results in the tasks' order; the first failure is rethrown after all
// have finished.
template <typename T> QCoro::Task<std::vector<T>> whenAll(std::vector<QCoro::Task<T>> tasks)
{
    std::vector<T> results;
    results.reserve(tasks.size());
    std::exception_ptr failure;
    for (QCoro::Task<T> &task : tasks) {
        try {
            results.push_back(co_await std::move(task));
        } catch (...) {
            if (!failure) {
                failure = std::current_exception();
            }
        }
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
    co_return results;
}

} // namespace korvo
