#include "database/daos/dao_fixture.h"

#include <QDateTime>

namespace {

using namespace korvo::db;

BranchOrdersCompanion order(const QString &id, std::optional<QString> status = std::nullopt,
    std::optional<QString> customerName = std::nullopt)
{
    BranchOrdersCompanion o;
    o.id = id;
    o.toWarehouseId = 2;
    if (status) {
        o.status = *status;
    }
    if (customerName) {
        o.customerName = *customerName;
    }
    return o;
}

BranchOrderItemsCompanion item(const QString &orderId, double quantity)
{
    BranchOrderItemsCompanion i;
    i.branchOrderId = orderId;
    i.productId = 5;
    i.quantity = quantity;
    return i;
}

class BranchOrdersDaoTest : public korvo::test::DaoFixture {
protected:
    std::vector<double> quantities(const QString &orderId)
    {
        std::vector<double> out;
        for (const BranchOrderItem &i :
            run([&](AppDatabase &d) { return d.branchOrdersDao().itemsOf(orderId); })) {
            out.push_back(i.quantity);
        }
        return out;
    }
};

TEST_F(BranchOrdersDaoTest, OnlyAnAcceptedOrderIsCompleted)
{
    const QDateTime at = QDateTime::fromSecsSinceEpoch(1'700'000'000);
    const char *statuses[] = { "pending", "rejected", "cancelled", "completed", "accepted" };
    run([&](AppDatabase &d) {
        for (const char *status : statuses) {
            d.branchOrdersDao().insertWithItems(
                order(QString::fromUtf8(status), QString::fromUtf8(status)), {});
        }
        return 0;
    });
    for (const char *status : statuses) {
        SCOPED_TRACE(status);
        const int changed = run([&](AppDatabase &d) {
            return d.branchOrdersDao().markCompleted(QString::fromUtf8(status), at, QStringLiteral("inv-1"));
        });
        EXPECT_EQ(changed, QLatin1String(status) == QLatin1String("accepted") ? 1 : 0);
    }
    EXPECT_EQ(run([&](AppDatabase &d) {
        return d.branchOrdersDao().markCompleted(QStringLiteral("accepted"), at, QStringLiteral("inv-2"));
    }),
        0);
    EXPECT_EQ(run([&](AppDatabase &d) {
        return d.branchOrdersDao().markCompleted(QStringLiteral("missing"), at, QStringLiteral("inv-2"));
    }),
        0);
    const BranchOrder done
        = *run([](AppDatabase &d) { return d.branchOrdersDao().byId(QStringLiteral("accepted")); });
    EXPECT_EQ(done.status, QStringLiteral("completed"));
    EXPECT_EQ(done.completedAt, at);
    EXPECT_EQ(done.updatedAt, at);
    EXPECT_EQ(done.invoiceId, QStringLiteral("inv-1"));
    EXPECT_EQ(
        run([](AppDatabase &d) { return d.branchOrdersDao().byId(QStringLiteral("completed")); })->invoiceId,
        std::nullopt);
}

TEST_F(BranchOrdersDaoTest, InsertWithAnExistingIdFailsAndWritesNoItems)
{
    run([](AppDatabase &d) {
        d.branchOrdersDao().insertWithItems(order(QStringLiteral("o1")), { item(QStringLiteral("o1"), 1) });
        return 0;
    });
    EXPECT_EQ(run([](AppDatabase &d) { return d.branchOrdersDao().byId(QStringLiteral("o1")); })->status,
        QStringLiteral("pending"));
    EXPECT_ANY_THROW(run([](AppDatabase &d) {
        d.branchOrdersDao().insertWithItems(order(QStringLiteral("o1")), { item(QStringLiteral("o1"), 2) });
        return 0;
    }));
    EXPECT_EQ(quantities(QStringLiteral("o1")), (std::vector<double> { 1 }));
}

TEST_F(BranchOrdersDaoTest, PulledOrdersReplaceItemsAndKeepAKnownCustomerName)
{
    run([](AppDatabase &d) {
        d.branchOrdersDao().insertWithItems(
            order(QStringLiteral("o1"), std::nullopt, QStringLiteral("Amina")),
            { item(QStringLiteral("o1"), 1) });
        for (int i = 0; i < 2; ++i) {
            d.branchOrdersDao().applyServerRow(order(QStringLiteral("o1"), QStringLiteral("accepted")),
                { item(QStringLiteral("o1"), 2), item(QStringLiteral("o1"), 3) });
        }
        return 0;
    });
    BranchOrder stored = *run([](AppDatabase &d) { return d.branchOrdersDao().byId(QStringLiteral("o1")); });
    EXPECT_EQ(stored.customerName, QStringLiteral("Amina"));
    EXPECT_EQ(stored.status, QStringLiteral("accepted"));
    EXPECT_EQ(quantities(QStringLiteral("o1")), (std::vector<double> { 2, 3 }));

    run([](AppDatabase &d) {
        d.branchOrdersDao().applyServerRow(
            order(QStringLiteral("o1"), QStringLiteral("accepted"), QStringLiteral("Samir")), {});
        // A new order from the server with no name at all stays without one.
        d.branchOrdersDao().applyServerRow(order(QStringLiteral("o2")), { item(QStringLiteral("o2"), 4) });
        return 0;
    });
    EXPECT_EQ(
        run([](AppDatabase &d) { return d.branchOrdersDao().byId(QStringLiteral("o1")); })->customerName,
        QStringLiteral("Samir"));
    EXPECT_TRUE(quantities(QStringLiteral("o1")).empty());
    EXPECT_EQ(
        run([](AppDatabase &d) { return d.branchOrdersDao().byId(QStringLiteral("o2")); })->customerName,
        std::nullopt);

    run([](AppDatabase &d) {
        d.branchOrdersDao().deleteById(QStringLiteral("o2"));
        return 0;
    });
    EXPECT_FALSE(run([](AppDatabase &d) { return d.branchOrdersDao().byId(QStringLiteral("o2")); }));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM branch_order_items")), SqlValue(qint64(0)));
}

TEST_F(BranchOrdersDaoTest, WatchesFollowStatusAndItems)
{
    QObject context;
    std::vector<std::vector<QString>> pending;
    std::vector<std::vector<QString>> all;
    std::vector<size_t> itemCounts;
    auto handles = run([&](AppDatabase &d) {
        const auto ids = [](const std::vector<BranchOrder> &orders) {
            std::vector<QString> out;
            for (const BranchOrder &o : orders) {
                out.push_back(o.id);
            }
            return out;
        };
        BranchOrdersCompanion older = order(QStringLiteral("old"));
        older.createdAt = QDateTime::fromSecsSinceEpoch(1'700'000'000);
        BranchOrdersCompanion newer = order(QStringLiteral("new"));
        newer.createdAt = QDateTime::fromSecsSinceEpoch(1'700'000'060);
        d.branchOrdersDao().insertWithItems(older, {});
        d.branchOrdersDao().insertWithItems(newer, {});
        return std::vector<std::shared_ptr<QObject>> {
            d.branchOrdersDao().watchPending(
                &context, [&, ids](std::vector<BranchOrder> o) { pending.push_back(ids(o)); }),
            d.branchOrdersDao().watchAll(
                &context, [&, ids](std::vector<BranchOrder> o) { all.push_back(ids(o)); }),
            d.branchOrdersDao().watchItemsOf(QStringLiteral("old"), &context,
                [&](std::vector<BranchOrderItem> i) { itemCounts.push_back(i.size()); })
        };
    });
    settle();
    run([](AppDatabase &d) {
        d.branchOrdersDao().applyServerRow(
            order(QStringLiteral("old"), QStringLiteral("accepted")), { item(QStringLiteral("old"), 1) });
        return 0;
    });
    settle();
    EXPECT_EQ(all.front(), (std::vector<QString> { "new", "old" }));
    ASSERT_FALSE(pending.empty());
    EXPECT_EQ(pending.back(), (std::vector<QString> { "new" }));
    EXPECT_EQ(itemCounts.back(), 1U);
}

} // namespace
