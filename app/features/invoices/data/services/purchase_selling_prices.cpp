#include "features/invoices/data/services/purchase_selling_prices.h"

#include "core/errors/korvo_exception.h"
#include "core/permissions/write_permissions.h"
#include "database/all_daos.h"
#include "database/app_database.h"
#include "features/restock/data/restock_repository.h"

#include <QDebug>

namespace korvo {

namespace purchase_selling_prices_cpp {

struct Prepared {
    std::vector<RestockCommit> commits;
    std::optional<qint64> warehouseId;
};

// The product ids as the server knows them now, the commits in first-seen order.
Prepared prepare(db::AppDatabase &d, const std::vector<CartItemModel> &lines)
{
    Prepared out;
    bool warehouseTaken = false;
    for (const CartItemModel &line : lines) {
        if (!line.product || !line.sellingPrice) {
            continue;
        }
        qint64 id = line.product->id;
        if (const std::optional<QString> promoted
            = d.syncDao().promotedId(QStringLiteral("product"), QString::number(id))) {
            bool ok = false;
            const qint64 newer = promoted->toLongLong(&ok);
            if (ok) {
                id = newer;
            }
        }
        RestockCommit commit;
        commit.product = *line.product;
        commit.product.id = id;
        commit.draft.incomingQuantity = 0;
        commit.draft.sellingPrice = line.sellingPrice;
        auto same = std::find_if(out.commits.begin(), out.commits.end(),
            [id](const RestockCommit &c) { return c.product.id == id; });
        if (same != out.commits.end()) {
            *same = std::move(commit);
        } else {
            out.commits.push_back(std::move(commit));
        }
        if (!warehouseTaken) {
            warehouseTaken = true;
            out.warehouseId = line.warehouseId ? line.warehouseId : line.product->warehouseId;
        }
    }
    return out;
}

} // namespace purchase_selling_prices_cpp

PurchaseSellingPrices::PurchaseSellingPrices(Inputs inputs)
    : m_in(std::move(inputs))
{
}

bool PurchaseSellingPrices::allowed() const
{
    if (!m_in.registry) {
        return false;
    }
    return WritePermissions::holds(QStringLiteral("products.manage_prices"), *m_in.registry)
        && WritePermissions::allows(WriteAction::productUpdate, std::nullopt, *m_in.registry);
}

QCoro::Task<void> PurchaseSellingPrices::apply(InvoiceTypeModel type, std::vector<CartItemModel> lines)
{
    if (type != InvoiceTypeModel::Purchase || !allowed()) {
        co_return;
    }
    try {
        auto preparing = m_in.database->run([d = m_in.database, lines](db::Connection &) {
            return purchase_selling_prices_cpp::prepare(*d, lines);
        });
        purchase_selling_prices_cpp::Prepared prepared = co_await std::move(preparing);
        if (prepared.commits.empty() || !prepared.warehouseId) {
            co_return;
        }
        RestockRepository::Inputs in;
        in.database = m_in.database;
        in.writeGuard = m_in.writeGuard;
        in.clock = m_in.clock;
        RestockRepository restock(std::move(in));
        const RestockCommitResult result
            = co_await restock.commit(std::move(prepared.commits), *prepared.warehouseId);
        if (result.hasFailures()) {
            qDebug().noquote() << QStringLiteral("PurchaseSellingPrices: %1 price(s) not written: %2")
                                      .arg(result.failed.size())
                                      .arg(describeFailure(result.firstError));
        }
        if (!result.committed.empty() && m_in.startDrain) {
            m_in.startDrain();
        }
    } catch (...) {
        qDebug().noquote() << QStringLiteral("PurchaseSellingPrices: prices not written: ")
                + describeFailure(std::current_exception());
    }
}

} // namespace korvo
