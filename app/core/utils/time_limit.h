#pragma once

#include <QString>
#include <chrono>
#include <memory>
#include <qcoro/qcorotask.h>
#include <stdexcept>

namespace korvo {

class Delay;

// The work did not end within its time.
class TimeLimitExceeded : public std::runtime_error {
public:
    explicit TimeLimitExceeded(std::chrono::milliseconds limit);
};

// Waits for `task` at most `limit` (measured by `delay`). Its failure within the time is
// rethrown; at the limit TimeLimitExceeded is thrown and the task is left running: it ends
// on its own, and a failure it meets then is logged under `what`.
QCoro::Task<void> withinTimeLimit(
    QCoro::Task<void> task, std::shared_ptr<Delay> delay, std::chrono::milliseconds limit, QString what);

} // namespace korvo
