#pragma once

#include <qcoro/qcorotask.h>

#include <utility>

namespace korvo::test {

// Runs the task to completion on a nested event loop and returns its result (or throws).
template<typename T>
T await(QCoro::Task<T> task)
{
    return QCoro::waitFor(std::move(task));
}

inline void await(QCoro::Task<void> task)
{
    QCoro::waitFor(std::move(task));
}

} // namespace korvo::test
