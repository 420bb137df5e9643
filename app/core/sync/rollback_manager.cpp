#include "core/sync/rollback_manager.h"

#include "core/errors/korvo_exception.h"

#include <QDebug>
#include <QString>

namespace korvo::sync {

namespace {
namespace rollback_manager {

// The developer's form of a failure, for the log.
QString describe(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const KorvoException &e) {
        return e.text();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
    }
    return QStringLiteral("unknown error");
}

} // namespace rollback_manager
} // namespace

QCoro::Task<void> RollbackManager::rollBack(std::exception_ptr cause, Rollback rollback)
{
    qWarning().noquote() << QString(
        QStringLiteral("RollbackManager: rolling back due to ") + rollback_manager::describe(cause));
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
        qWarning().noquote() << QString(QStringLiteral("RollbackManager: rollback itself failed: ")
            + rollback_manager::describe(failure));
    }
}

} // namespace korvo::sync
