#include "core/sync/local_create.h"

#include "core/sync/outbox_writer.h"
#include "database/all_daos.h"
#include "database/app_database.h"

namespace korvo::sync {

QCoro::Task<qint64> LocalCreate::run(std::function<std::pair<qint64, QString>()> insert) const
{
    db::AppDatabase *d = database;
    auto storing
        = d->transaction([d, insert, endpoint = endpoint, entityType = entityType](db::Connection &) {
              const auto [id, body] = insert();
              const qint64 outboxId = d->syncDao().enqueue(
                  endpoint, entityType, QStringLiteral("POST"), id, QStringLiteral("create"), body);
              return std::pair<qint64, qint64>(id, outboxId);
          });
    const std::pair<qint64, qint64> stored = co_await std::move(storing);
    if (outbox) {
        auto sending = outbox->finishEnqueue(stored.second);
        co_await std::move(sending);
    }
    if (startDrain) {
        startDrain();
    }
    auto current = d->run([d, entityType = entityType, localId = stored.first](
                              db::Connection &) { return d->syncDao().currentIdOf(entityType, localId); });
    const std::optional<qint64> now = co_await std::move(current);
    co_return now.value_or(stored.first);
}

} // namespace korvo::sync
