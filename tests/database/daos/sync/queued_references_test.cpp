#include "database/app_database.h"
#include "database/daos/sync/sync_dao.h"
#include "support/async.h"
#include "support/temp_files.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using namespace korvo::db;
using korvo::test::await;
using Json = nlohmann::ordered_json;

// A body queued before a record it names took a new id, and what it must read after.
struct RewriteCase {
    const char *name;
    const char *changedType;
    const char *newId;
    const char *rowsType;
    const char *status;
    const char *before;
    const char *after; // nullptr: the row is left exactly as it was
    const char *statusAfter;
    bool touched; // `updated_at` moves
};

constexpr const char *kOld = "1000000001";

class QueuedReferences : public ::testing::TestWithParam<RewriteCase> {
protected:
    korvo::test::TempFolder folder;
    std::unique_ptr<AppDatabase> db = AppDatabase::forTesting(folder.path(QStringLiteral("pos_db.sqlite")));

    template <typename F> auto run(F fn)
    {
        return await(db->run([&](Connection &c) { return fn(c); }));
    }
};

TEST_P(QueuedReferences, RewritesTheOldIdWhereTheBodyNamesIt)
{
    const RewriteCase &p = GetParam();
    const QString before = QString::fromUtf8(p.before);
    const qint64 id = run([&](Connection &c) {
        c.execute(
            QStringLiteral("INSERT INTO pending_syncs (entity_type, local_id, operation, payload, endpoint, "
                           "http_method, status, retry_count, last_error, created_at, updated_at) "
                           "VALUES (?, '55', 'update', ?, '/x', 'PUT', ?, 2, 'stale reference', 1000, 1000)"),
            { QString::fromUtf8(p.rowsType), before, QString::fromUtf8(p.status) });
        return c.lastInsertRowId();
    });

    run([&](Connection &) {
        return db->syncDao().replaceLocalId(
            QString::fromUtf8(p.changedType), QString::fromUtf8(kOld), QString::fromUtf8(p.newId));
    });

    const ResultRow row = run([&](Connection &c) {
        return c.select(QStringLiteral("SELECT * FROM pending_syncs WHERE id = ?"), { id }).front();
    });
    const QString payload = row.textValue(QStringLiteral("payload"));
    if (!p.after) {
        EXPECT_EQ(payload, before);
    } else {
        EXPECT_EQ(Json::parse(payload.toStdString()), Json::parse(p.after)) << payload.toStdString();
    }
    EXPECT_EQ(row.textValue(QStringLiteral("status")), QString::fromUtf8(p.statusAfter));
    const bool revived = QByteArray(p.status) == "failed" && QByteArray(p.statusAfter) == "pending";
    EXPECT_EQ(row.intValue(QStringLiteral("retry_count")), revived ? 0 : 2);
    EXPECT_EQ(isNull(row.value(QStringLiteral("last_error"))), revived);
    EXPECT_EQ(row.intValue(QStringLiteral("updated_at")) != 1000, p.touched);
}

const RewriteCase kCases[] = {
    { "SaleNamesNewCustomerAndMovedMarker", "customer", "812", "invoice", "pending",
        R"({"customer_id":"1000000001","total":5,"_q_moved":{"customer":[1000000001,7]}})",
        R"({"customer_id":812,"total":5,"_q_moved":{"customer":["812","7"]}})", "pending", true },
    { "MarkerAloneChangesOnlyThePayload", "customer", "812", "cheque", "failed",
        R"({"amount":3,"_q_moved":{"customer":["1000000001"],"cash_vault":["1000000001"]}})",
        R"({"amount":3,"_q_moved":{"customer":["812"],"cash_vault":["1000000001"]}})", "failed", false },
    { "FailedSaleOnNewVaultIsRevived", "cash_vault", "45", "invoice", "failed", R"({"vault_id":1000000001})",
        R"({"vault_id":45})", "pending", true },
    { "PaymentLinesSkipWhatIsNotAnObject", "cash_vault", "45", "invoice", "pending",
        R"({"payments":[{"vault_id":"1000000001"},{"vault_id":3},7,null]})",
        R"({"payments":[{"vault_id":45},{"vault_id":3},7,null]})", "pending", true },
    { "SendingRowIsRewrittenAndKeepsItsStatus", "shift", "9", "expense", "pushing",
        R"({"shift_id":1000000001})", R"({"shift_id":9})", "pushing", true },
    { "FailedPromotionIdListStaysFailed", "product", "77", "promotion", "failed",
        R"({"product_ids":[3,"1000000001",9]})", R"({"product_ids":[3,77,9]})", "failed", true },
    { "CatalogueTextKeepsItsType", "category", "31", "product", "pending", R"({"category_id":"1000000001"})",
        R"({"category_id":"31"})", "pending", true },
    { "CatalogueNumberStaysANumber", "category", "31", "product", "pending", R"({"category_id":1000000001})",
        R"({"category_id":31})", "pending", true },
    { "UnitInsideProductUnits", "unit", "12", "product", "pending",
        R"({"units":[{"unit_id":"1000000001"},{"unit_id":"4"}]})",
        R"({"units":[{"unit_id":"12"},{"unit_id":"4"}]})", "pending", true },
    { "SupplierReceiptKeepsSameNumberedSource", "customer", "812", "receipt", "failed",
        R"({"source_type":"supplier","source_id":1000000001})", nullptr, "failed", false },
    { "CustomerReceiptFollowsTheCustomer", "customer", "812", "receipt", "pending",
        R"({"source_type":"customer","source_id":1000000001})",
        R"({"source_type":"customer","source_id":812})", "pending", true },
    { "VanDayCountsDamagesAndUnloadsInOneWrite", "product", "77", "van_day", "pending",
        R"({"count":{"lines":[{"product_id":1000000001}]},"damaged_count":{"lines":[{"product_id":1000000001}]},)"
        R"("unloads":[{"id":"u1","lines":[{"product_id":1000000001},{"product_id":2}]}]})",
        R"({"count":{"lines":[{"product_id":77}]},"damaged_count":{"lines":[{"product_id":77}]},)"
        R"("unloads":[{"id":"u1","lines":[{"product_id":77},{"product_id":2}]}]})",
        "pending", true },
    { "TextServerIdIsWrittenAsText", "customer", "c-9", "visit_log", "pending",
        R"({"customer_id":1000000001})", R"({"customer_id":"c-9"})", "pending", true },
    { "UnnamedKeysStay", "customer", "812", "invoice", "failed",
        R"({"vault_id":1000000001,"note":"1000000001"})", nullptr, "failed", false },
    { "ListPayloadIsLeftAlone", "customer", "812", "invoice", "pending", "[]", nullptr, "pending", false },
    { "TextThatIsNotJsonIsLeftAlone", "customer", "812", "invoice", "failed", "not json {", nullptr, "failed",
        false },
};

INSTANTIATE_TEST_SUITE_P(Bodies, QueuedReferences, ::testing::ValuesIn(kCases),
    [](const ::testing::TestParamInfo<RewriteCase> &info) { return std::string(info.param.name); });

} // namespace
