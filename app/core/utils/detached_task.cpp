#include "core/utils/detached_task.h"

#include <QDebug>
#include <QString>
#include <exception>
#include <qcoro/qcorotask.h>

namespace korvo {

namespace {
namespace detached_task_cpp {

QCoro::Task<void> runGuarded(QCoro::Task<void> task, QString what)
{
    try {
        co_await std::move(task);
    } catch (const std::exception &e) {
        qWarning().noquote() << what + QStringLiteral(" failed — ") + QString::fromUtf8(e.what());
    } catch (...) {
        qWarning().noquote() << what + QStringLiteral(" failed — unknown error");
    }
}

} // namespace detached_task_cpp
} // namespace

void startDetached(QCoro::Task<void> task, QString what)
{
    // A task let go of before it ends runs on and frees itself when it does.
    auto running = detached_task_cpp::runGuarded(std::move(task), std::move(what));
}

} // namespace korvo
