#include "core/sync/rollback_manager.h"

#include "core/errors/korvo_exception.h"

#include <QDebug>
#include <QString>

namespace korvo::sync {

namespace {
namespace rollback_manager {

} // namespace rollback_manager
} // namespace

QCoro::Task<void> RollbackManager::rollBack(std::exception_ptr cause, Rollback rollback)
{
    qWarning().noquote() << QString(
        QStringLiteral("RollbackManager: rolling back due to ") + describeFailure(cause));
    if (!rollback) {
        co_return;
    }
    std::exception_ptr failure;
    try {
        auto task = rollback();
        co_await std::move(task);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        qWarning().noquote() << QString(
            QStringLiteral("RollbackManager: rollback itself failed: ") + describeFailure(failure));
    }
}

} // namespace korvo::sync
