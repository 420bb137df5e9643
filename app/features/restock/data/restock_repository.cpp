#include "features/restock/data/restock_repository.h"

#include "core/errors/user_facing_exception.h"
#include "database/all_daos.h"
#include "database/app_database.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

namespace korvo {

namespace restock_repository_cpp {

using json = nlohmann::ordered_json;

void commitPricesOnly(db::AppDatabase &d, const RestockCommit &commit, const QDateTime &now)
{
    const qint64 id = commit.product.id;
    db::ProductsCompanion change;
    change.id = id;
    json body = json::object();
    if (commit.draft.sellingPrice) {
        change.sellingPrice = *commit.draft.sellingPrice;
        body["selling_price"] = *commit.draft.sellingPrice;
    }
    if (commit.draft.purchasePrice) {
        change.purchasePrice = *commit.draft.purchasePrice;
        body["purchase_price"] = *commit.draft.purchasePrice;
    }
    change.updatedAt = std::optional<QDateTime>(now);
    body["updated_at"] = now.toUTC().toString(Qt::ISODateWithMs).toStdString();
    if (d.productsDao().updateEntryWrite(change) == 0) {
        throw UserFacingException(QStringLiteral("sync_ref_missing"));
    }
    db::SyncDao::EnqueueOptions options;
    options.serverId = QString::number(id);
    d.syncDao().enqueue(QStringLiteral("/products"), QStringLiteral("product"), QStringLiteral("PUT"),
        QString::number(id), QStringLiteral("update"), QString::fromStdString(body.dump()), options);
}

} // namespace restock_repository_cpp

RestockRepository::RestockRepository(Inputs inputs)
    : m_in(std::move(inputs))
{
}

QCoro::Task<RestockCommitResult> RestockRepository::commit(
    std::vector<RestockCommit> commits, qint64 warehouseId)
{
    if (m_in.writeGuard) {
        m_in.writeGuard();
    }
    auto known = m_in.database->run([d = m_in.database, warehouseId](db::Connection &) {
        for (const db::Warehouse &w : d->warehousesDao().getAll()) {
            if (w.id == warehouseId) {
                return true;
            }
        }
        return false;
    });
    if (!co_await std::move(known)) {
        throw UserFacingException(QStringLiteral("sync_ref_missing"));
    }
    RestockCommitResult result;
    for (RestockCommit &commit : commits) {
        try {
            if (commit.draft.incomingQuantity != 0) {
                throw std::logic_error("RestockRepository: receiving stock is not available here");
            }
            auto task = m_in.database->transaction(
                [d = m_in.database, commit, now = m_in.clock()](
                    db::Connection &) { restock_repository_cpp::commitPricesOnly(*d, commit, now); });
            co_await std::move(task);
            result.committed.push_back(std::move(commit));
        } catch (...) {
            if (!result.firstError) {
                result.firstError = std::current_exception();
            }
            result.failed.push_back(std::move(commit));
        }
    }
    co_return result;
}

} // namespace korvo
