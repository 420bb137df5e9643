#include "core/errors/user_facing_exception.h"
#include "core/sync/payload_ref_check.h"
#include "database/daos/sync/sync_dao_fixture.h"

#include <gtest/gtest.h>

namespace {
namespace payload_ref_check_test {

using korvo::UserFacingException;
using korvo::db::Connection;
using korvo::test::await;

class PayloadRefCheckTest : public korvo::test::SyncDbFixture {
protected:
    PayloadRefCheckTest()
    {
        sql(QStringLiteral(R"(
            INSERT INTO cash_vaults (id, name) VALUES (1, 'Main');
            INSERT INTO warehouses (id, name) VALUES (3, 'Store');
            INSERT INTO units (id, name) VALUES (4, 'Box');
            INSERT INTO products (id, name) VALUES (10, 'Tea');
            INSERT INTO product_variations (id, product_id, name) VALUES (7, 10, 'Green');
            INSERT INTO invoices (id) VALUES ('5b0c6f1e-inv');
            INSERT INTO expense_categories (id, name) VALUES (2, 'Rent');
        )"));
    }

    // The kind the check names as missing; empty when the write may go.
    QString missingKind(const QString &entityType, const QString &operation, const QString &payload)
    {
        return run([&](Connection &c) {
            try {
                check.assertLocal(c, entityType, operation, payload);
            } catch (const UserFacingException &e) {
                EXPECT_EQ(e.key(), QStringLiteral("sync_ref_missing"));
                return e.args().value(0, QStringLiteral("<no kind>"));
            }
            return QString();
        });
    }

    korvo::sync::PayloadRefCheck check;
};

TEST_F(PayloadRefCheckTest, CreatesNamingMissingRecordsAreRefusedWithTheKind)
{
    struct Case {
        const char *entityType;
        const char *operation;
        const char *payload;
        const char *missing;
    };
    const Case cases[] = {
        { "invoice", "create",
            R"({"vault_id":1,"items":[{"product_id":10,"warehouse_id":3,"unit_id":4,"variation_id":7}]})",
            "" },
        // No variation is written as 0, as a number or as a text.
        { "invoice", "create",
            R"({"items":[{"product_id":10,"variation_id":0},{"product_id":"10","variation_id":"0"}]})", "" },
        { "invoice", "create", R"({"items":[{"product_id":10,"variation_id":8}]})", "variation" },
        { "invoice", "create", R"({"vault_id":" 1 ","items":[{"product_id":10.9}]})", "" },
        { "invoice", "create", R"({"vault_id":2,"items":[{"product_id":11}]})", "vault" },
        { "invoice", "create", R"({"vault_id":1,"payments":[{"vault_id":1},{"vault_id":9}]})", "vault" },
        { "invoice", "create", R"({"vault_id":1,"items":[{"product_id":10},{"product_id":11}]})", "product" },
        { "invoice", "create", R"({"shift_id":4})", "shift" },
        // A product id of 0 is no "none" for products: it names a product that is not there.
        { "invoice", "create", R"({"items":[{"product_id":0}]})", "product" },
        // Not a list, elements that are not objects, blank and null ids: nothing to look up.
        { "invoice", "create",
            R"({"items":{"product_id":11},"payments":[5,"x"],"vault_id":"  ","shift_id":null})", "" },
        { "invoice", "update", R"({"vault_id":2})", "" },
        { "invoice", "delete", R"({"vault_id":2})", "" },
        { "invoice", "create", "not json", "" },
        { "invoice", "create", R"([{"vault_id":2}])", "" },
        // Invoice ids are texts.
        { "receipt", "create", R"({"vault_id":1,"invoice_id":"5b0c6f1e-inv"})", "" },
        { "receipt", "create", R"({"vault_id":1,"invoice_id":"7d1e-gone"})", "invoice" },
        { "expense", "create", R"({"expense_category_id":2,"vault_id":1})", "" },
        { "expense", "create", R"({"expense_category_id":6,"vault_id":1})", "expense_category" },
        { "cash_vault_transfer", "create", R"({"from_vault_id":1,"to_vault_id":5})", "vault" },
        { "van_load", "create", R"({"from_warehouse_id":3,"lines":[{"product_id":10,"variation_id":0}]})",
            "" },
        { "van_load", "create", R"({"from_warehouse_id":8})", "warehouse" },
        { "branch_order", "create", R"({"items":[{"product_id":10,"unit_id":12}]})", "unit" },
        // Entity types without rules are never examined.
        { "customer", "create", R"({"vault_id":99})", "" },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(missingKind(QString::fromUtf8(c.entityType), QString::fromUtf8(c.operation),
                      QString::fromUtf8(c.payload)),
            QString::fromUtf8(c.missing))
            << c.entityType << " " << c.operation << " " << c.payload;
    }
}

// Given to the outbox store, the check refuses the create before anything is queued, and the
// writer's transaction takes the record back with it.
TEST_F(PayloadRefCheckTest, TheOutboxStoreQueuesNothingForARefusedCreate)
{
    db->syncDao().setHooks({ .payloadRefCheck = std::make_shared<korvo::sync::PayloadRefCheck>() });
    auto create = [&](const QString &payload) {
        return await(db->transaction([&](Connection &c) {
            c.execute(QStringLiteral("INSERT INTO invoices (id) VALUES ('a1')"));
            return db->syncDao().enqueue(QStringLiteral("/invoices"), QStringLiteral("invoice"),
                QStringLiteral("POST"), QStringLiteral("a1"), QStringLiteral("create"), payload);
        }));
    };
    EXPECT_THROW(create(QStringLiteral(R"({"vault_id":2})")), UserFacingException);
    EXPECT_EQ(
        rows(QStringLiteral("SELECT COUNT(*) FROM pending_syncs")), QStringList { QStringLiteral("0") });
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM invoices WHERE id = 'a1'")),
        QStringList { QStringLiteral("0") });

    EXPECT_GT(create(QStringLiteral(R"({"vault_id":1})")), 0);
}

} // namespace payload_ref_check_test
} // namespace
