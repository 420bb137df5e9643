#include "database/connection/connection.h"
#include "database/layer/row_json.h"
#include "database/tables/logistics_branch_orders.h"
#include "database/tables/logistics_routes.h"
#include "database/tables/logistics_vans.h"
#include "stock_people_schema.h"
#include "support/temp_files.h"

#include <QDateTime>
#include <functional>
#include <gtest/gtest.h>

namespace {

using namespace korvo::db;
using korvo::test::failureLines;
using korvo::test::repeated;

class LogisticsTables : public ::testing::Test {
protected:
    void SetUp() override { connection.open(); }

    std::vector<QString> tableSql() const
    {
        return { vans.createTableSql(), parLevels.createTableSql(), days.createTableSql(),
            loads.createTableSql(), loadLines.createTableSql(), handovers.createTableSql(),
            custody.createTableSql(), routes.createTableSql(), routeCustomers.createTableSql(),
            visits.createTableSql(), branchOrders.createTableSql(), branchItems.createTableSql() };
    }
    std::vector<const IndexDef *> indexes() const
    {
        return { &idxVansRep(), &idxVanParLevelsVan(), &idxVanDaysVan(), &idxVanLoadsVan(),
            &idxVanLoadLinesLoad(), &idxVanLoadLinesProduct(), &idxCustodyEntriesRep(), &idxSalesRoutesRep(),
            &idxSalesRouteCustomersRoute(), &idxVisitLogsCustomer(), &idxVisitLogsDate(),
            &idxBranchOrdersStatus(), &idxBranchOrderItemsOrder() };
    }
    void createAll() { korvo::test::createSchema(connection, tableSql(), indexes()); }

    korvo::test::TempFolder folder;
    Connection connection { folder.path(QStringLiteral("logistics.sqlite")) };
    VansTable vans;
    VanParLevelsTable parLevels;
    VanDaysTable days;
    VanLoadsTable loads;
    VanLoadLinesTable loadLines;
    CashHandoversTable handovers;
    CustodyEntriesTable custody;
    SalesRoutesTable routes;
    SalesRouteCustomersTable routeCustomers;
    VisitLogsTable visits;
    BranchOrdersTable branchOrders;
    BranchOrderItemsTable branchItems;
};

TEST_F(LogisticsTables, SchemaTextsInAFreshFile)
{
    // clang-format off
    const std::vector<korvo::test::SchemaCase> cases = {
        {"vans", "CREATE TABLE \"vans\" (\"id\" TEXT NOT NULL, \"user_id\" INTEGER NULL, \"rep_user_id\" INTEGER NULL, "
            "\"name\" TEXT NOT NULL, \"plate_number\" TEXT NULL, \"warehouse_id\" INTEGER NULL, \"damaged_warehouse_id\" "
            "INTEGER NULL, \"cash_vault_id\" INTEGER NULL, \"home_warehouse_id\" INTEGER NULL, "
            "\"damaged_home_warehouse_id\" INTEGER NULL, \"unload_policy\" TEXT NOT NULL DEFAULT 'rep_decides', "
            "\"standard_float\" REAL NOT NULL DEFAULT 0.0, \"charge_valuation\" TEXT NOT NULL DEFAULT 'cost', "
            "\"allow_negative\" INTEGER NOT NULL DEFAULT 0 CHECK (\"allow_negative\" IN (0, 1)), \"is_active\" INTEGER "
            "NOT NULL DEFAULT 1 CHECK (\"is_active\" IN (0, 1)), \"notes\" TEXT NULL, \"created_at\" INTEGER NULL, "
            "\"updated_at\" INTEGER NULL, PRIMARY KEY (\"id\"))"},
        {"van_par_levels", "CREATE TABLE \"van_par_levels\" (\"id\" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, "
            "\"van_id\" TEXT NOT NULL, \"product_id\" INTEGER NOT NULL, \"variation_id\" INTEGER NOT NULL DEFAULT 0, "
            "\"quantity\" REAL NOT NULL)"},
        {"van_days", "CREATE TABLE \"van_days\" (\"id\" TEXT NOT NULL, \"van_id\" TEXT NOT NULL, \"rep_user_id\" "
            "INTEGER NULL, \"business_date\" INTEGER NOT NULL, \"status\" TEXT NOT NULL DEFAULT 'open', "
            "\"needs_review\" INTEGER NOT NULL DEFAULT 0 CHECK (\"needs_review\" IN (0, 1)), \"opened_at\" INTEGER NOT "
            "NULL, \"closed_at\" INTEGER NULL, \"approved_by\" INTEGER NULL, \"approved_at\" INTEGER NULL, "
            "\"opening_cash\" REAL NULL, \"counted_cash\" REAL NULL, \"float_kept\" REAL NULL, \"handover_amount\" REAL "
            "NULL, \"stocktake_id\" TEXT NULL, \"damaged_stocktake_id\" TEXT NULL, \"sales_total\" REAL NULL, "
            "\"cash_expected\" REAL NULL, \"cash_variance\" REAL NULL, \"stock_variance_value\" REAL NULL, "
            "\"device_totals\" TEXT NULL, \"server_totals\" TEXT NULL, \"rep_note\" TEXT NULL, \"review_note\" TEXT "
            "NULL, \"created_at\" INTEGER NULL, \"updated_at\" INTEGER NULL, PRIMARY KEY (\"id\"))"},
        {"van_loads", "CREATE TABLE \"van_loads\" (\"id\" TEXT NOT NULL, \"number\" TEXT NULL, \"van_id\" TEXT NOT "
            "NULL, \"day_id\" TEXT NULL, \"kind\" TEXT NOT NULL, \"status\" TEXT NOT NULL DEFAULT 'requested', "
            "\"from_warehouse_id\" INTEGER NULL, \"to_warehouse_id\" INTEGER NULL, \"requested_by\" INTEGER NULL, "
            "\"requested_at\" INTEGER NULL, \"done_by\" INTEGER NULL, \"done_at\" INTEGER NULL, \"note\" TEXT NULL, "
            "\"stock_transfer_id\" INTEGER NULL, \"created_at\" INTEGER NULL, \"updated_at\" INTEGER NULL, PRIMARY KEY "
            "(\"id\"))"},
        {"van_load_lines", "CREATE TABLE \"van_load_lines\" (\"id\" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, "
            "\"van_load_id\" TEXT NOT NULL, \"product_id\" INTEGER NOT NULL, \"variation_id\" INTEGER NOT NULL DEFAULT "
            "0, \"unit_id\" INTEGER NULL, \"conversion_factor\" REAL NULL, \"requested_qty\" REAL NULL, \"qty\" REAL "
            "NULL, \"unit_cost\" REAL NOT NULL DEFAULT 0.0)"},
        {"cash_handovers", "CREATE TABLE \"cash_handovers\" (\"id\" TEXT NOT NULL, \"van_id\" TEXT NOT NULL, "
            "\"day_id\" TEXT NULL, \"from_vault_id\" INTEGER NULL, \"to_vault_id\" INTEGER NULL, \"declared_amount\" "
            "REAL NOT NULL DEFAULT 0.0, \"received_amount\" REAL NULL, \"status\" TEXT NOT NULL DEFAULT 'declared', "
            "\"cheque_receipts\" TEXT NULL, \"received_cheque_ids\" TEXT NULL, \"declared_by\" INTEGER NULL, "
            "\"declared_at\" INTEGER NULL, \"received_by\" INTEGER NULL, \"received_at\" INTEGER NULL, \"note\" TEXT "
            "NULL, \"cash_vault_transfer_id\" INTEGER NULL, \"created_at\" INTEGER NULL, \"updated_at\" INTEGER NULL, "
            "PRIMARY KEY (\"id\"))"},
        {"custody_entries", "CREATE TABLE \"custody_entries\" (\"id\" TEXT NOT NULL, \"rep_user_id\" INTEGER NULL, "
            "\"van_id\" TEXT NULL, \"day_id\" TEXT NULL, \"kind\" TEXT NOT NULL, \"amount\" REAL NOT NULL, \"note\" "
            "TEXT NULL, \"created_by\" INTEGER NULL, \"occurred_at\" INTEGER NULL, \"created_at\" INTEGER NULL, "
            "\"updated_at\" INTEGER NULL, PRIMARY KEY (\"id\"))"},
        {"sales_routes", "CREATE TABLE \"sales_routes\" (\"id\" TEXT NOT NULL, \"user_id\" INTEGER NULL, "
            "\"rep_user_id\" INTEGER NULL, \"warehouse_id\" INTEGER NULL, \"name\" TEXT NOT NULL, \"area\" TEXT NULL, "
            "\"visit_days\" INTEGER NOT NULL DEFAULT 0, \"is_active\" INTEGER NOT NULL DEFAULT 1 CHECK (\"is_active\" "
            "IN (0, 1)), \"notes\" TEXT NULL, \"created_at\" INTEGER NULL, \"updated_at\" INTEGER NULL, PRIMARY KEY "
            "(\"id\"))"},
        {"sales_route_customers", "CREATE TABLE \"sales_route_customers\" (\"id\" INTEGER NOT NULL PRIMARY KEY "
            "AUTOINCREMENT, \"route_id\" TEXT NOT NULL, \"customer_id\" INTEGER NOT NULL, \"sort_order\" INTEGER NOT "
            "NULL DEFAULT 0)"},
        {"visit_logs", "CREATE TABLE \"visit_logs\" (\"id\" TEXT NOT NULL, \"user_id\" INTEGER NULL, \"route_id\" "
            "TEXT NULL, \"customer_id\" INTEGER NULL, \"action\" TEXT NOT NULL, \"document_id\" TEXT NULL, "
            "\"document_number\" TEXT NULL, \"amount\" REAL NULL, \"no_sale_reason\" TEXT NULL, \"note\" TEXT NULL, "
            "\"latitude\" REAL NULL, \"longitude\" REAL NULL, \"accuracy_m\" REAL NULL, \"distance_m\" REAL NULL, "
            "\"location_status\" TEXT NOT NULL, \"is_mocked\" INTEGER NOT NULL DEFAULT 0 CHECK (\"is_mocked\" IN (0, "
            "1)), \"visit_date\" INTEGER NOT NULL, \"occurred_at\" INTEGER NOT NULL, \"created_at\" INTEGER NULL, "
            "\"updated_at\" INTEGER NULL, PRIMARY KEY (\"id\"))"},
        {"branch_orders", "CREATE TABLE \"branch_orders\" (\"id\" TEXT NOT NULL, \"user_id\" INTEGER NULL, \"number\" "
            "TEXT NULL, \"from_warehouse_id\" INTEGER NULL, \"to_warehouse_id\" INTEGER NOT NULL, \"assigned_user_id\" "
            "INTEGER NULL, \"customer_id\" INTEGER NULL, \"customer_name\" TEXT NULL, \"vault_id\" INTEGER NULL, "
            "\"payment_type\" TEXT NULL, \"discount\" REAL NOT NULL DEFAULT 0.0, \"discount_type\" TEXT NULL, "
            "\"discount_value\" REAL NULL, \"currency\" TEXT NULL, \"exchange_rate\" REAL NULL, \"total_amount\" REAL "
            "NOT NULL DEFAULT 0.0, \"net_total\" REAL NOT NULL DEFAULT 0.0, \"note\" TEXT NULL, \"status\" TEXT NOT "
            "NULL DEFAULT 'pending', \"reject_reason\" TEXT NULL, \"accepted_by\" INTEGER NULL, \"accepted_by_name\" "
            "TEXT NULL, \"accepted_at\" INTEGER NULL, \"rejected_at\" INTEGER NULL, \"cancelled_by\" INTEGER NULL, "
            "\"cancelled_at\" INTEGER NULL, \"completed_at\" INTEGER NULL, \"invoice_id\" TEXT NULL, "
            "\"invoice_number\" TEXT NULL, \"sender_name\" TEXT NULL, \"from_warehouse_name\" TEXT NULL, "
            "\"to_warehouse_name\" TEXT NULL, \"created_at\" INTEGER NULL, \"updated_at\" INTEGER NULL, PRIMARY KEY "
            "(\"id\"))"},
        {"branch_order_items", "CREATE TABLE \"branch_order_items\" (\"id\" INTEGER NOT NULL PRIMARY KEY "
            "AUTOINCREMENT, \"branch_order_id\" TEXT NOT NULL, \"product_id\" INTEGER NULL, \"name\" TEXT NULL, "
            "\"variation_id\" INTEGER NOT NULL DEFAULT 0, \"unit_id\" INTEGER NULL, \"conversion_factor\" REAL NULL, "
            "\"quantity\" REAL NOT NULL, \"unit_price\" REAL NOT NULL DEFAULT 0.0, \"discount\" REAL NOT NULL DEFAULT "
            "0.0, \"promotion_id\" TEXT NULL, \"addons\" TEXT NULL, \"addons_unit_total\" REAL NULL, "
            "\"price_level_id\" INTEGER NULL, \"scanned_weight\" REAL NULL, \"scale_barcode\" TEXT NULL, \"note\" TEXT "
            "NULL)"},
        {"idx_vans_rep", "CREATE INDEX idx_vans_rep ON vans (rep_user_id)"},
        {"idx_van_par_levels_van", "CREATE INDEX idx_van_par_levels_van ON van_par_levels (van_id)"},
        {"idx_van_days_van", "CREATE INDEX idx_van_days_van ON van_days (van_id, status)"},
        {"idx_van_loads_van", "CREATE INDEX idx_van_loads_van ON van_loads (van_id, status)"},
        {"idx_van_load_lines_load", "CREATE INDEX idx_van_load_lines_load ON van_load_lines (van_load_id)"},
        {"idx_van_load_lines_product", "CREATE INDEX idx_van_load_lines_product ON van_load_lines (product_id)"},
        {"idx_custody_entries_rep", "CREATE INDEX idx_custody_entries_rep ON custody_entries (rep_user_id)"},
        {"idx_sales_routes_rep", "CREATE INDEX idx_sales_routes_rep ON sales_routes (rep_user_id)"},
        {"idx_sales_route_customers_route",
            "CREATE INDEX idx_sales_route_customers_route ON sales_route_customers (route_id)"},
        {"idx_visit_logs_customer", "CREATE INDEX idx_visit_logs_customer ON visit_logs (customer_id)"},
        {"idx_visit_logs_date", "CREATE INDEX idx_visit_logs_date ON visit_logs (visit_date)"},
        {"idx_branch_orders_status", "CREATE INDEX idx_branch_orders_status ON branch_orders (status)"},
        {"idx_branch_order_items_order",
            "CREATE INDEX idx_branch_order_items_order ON branch_order_items (branch_order_id)"},
    };
    // clang-format on
    korvo::test::expectSchema(connection, tableSql(), indexes(), cases);
}

TEST_F(LogisticsTables, RequiredColumnsOnInsert)
{
    const auto missing = korvo::test::missingLines;
    EXPECT_EQ(failureLines(vans.validateIntegrity(VansCompanion {}, true)), missing({ "id", "name" }));
    EXPECT_EQ(failureLines(parLevels.validateIntegrity(VanParLevelsCompanion {}, true)),
        missing({ "vanId", "productId", "quantity" }));
    EXPECT_EQ(failureLines(days.validateIntegrity(VanDaysCompanion { .id = "d" }, true)),
        missing({ "vanId", "businessDate", "openedAt" }));
    EXPECT_EQ(failureLines(loads.validateIntegrity(VanLoadsCompanion {}, true)),
        missing({ "id", "vanId", "kind" }));
    EXPECT_EQ(failureLines(loadLines.validateIntegrity(VanLoadLinesCompanion {}, true)),
        missing({ "vanLoadId", "productId" }));
    EXPECT_EQ(failureLines(handovers.validateIntegrity(CashHandoversCompanion {}, true)),
        missing({ "id", "vanId" }));
    EXPECT_EQ(failureLines(custody.validateIntegrity(CustodyEntriesCompanion {}, true)),
        missing({ "id", "kind", "amount" }));
    EXPECT_EQ(
        failureLines(routes.validateIntegrity(SalesRoutesCompanion {}, true)), missing({ "id", "name" }));
    EXPECT_EQ(failureLines(routeCustomers.validateIntegrity(SalesRouteCustomersCompanion {}, true)),
        missing({ "routeId", "customerId" }));
    EXPECT_EQ(failureLines(visits.validateIntegrity(VisitLogsCompanion {}, true)),
        missing({ "id", "action", "locationStatus", "visitDate", "occurredAt" }));
    EXPECT_EQ(failureLines(branchOrders.validateIntegrity(BranchOrdersCompanion {}, true)),
        missing({ "id", "toWarehouseId" }));
    EXPECT_EQ(failureLines(branchItems.validateIntegrity(BranchOrderItemsCompanion {}, true)),
        missing({ "branchOrderId", "quantity" }));
    // A present null in a required column is refused on insert and on update alike.
    const std::vector<std::string> notNull = { "vanId: This column is not nullable and doesn't have a "
                                               "default value. Null fields thus can't be inserted." };
    EXPECT_EQ(failureLines(days.validateIntegrity(VanDaysCompanion { .vanId = std::nullopt })), notNull);
    // A text-keyed table's change set ends with its row id; an integer-keyed one has none.
    EXPECT_TRUE(VanDaysCompanion {}.toString().endsWith(
        QStringLiteral("updatedAt: Value.absent(), rowid: Value.absent())")));
    EXPECT_FALSE(VanLoadLinesCompanion {}.toString().contains(QStringLiteral("rowid")));
}

TEST_F(LogisticsTables, TextLimits)
{
    const auto longer = korvo::test::tooLong;
    const QDateTime now = QDateTime::currentDateTime();
    // clang-format off
    const std::vector<korvo::test::LimitCase> cases = {
        {"unload policy 16, valuation 8", [&] { return vans.validateIntegrity(VansCompanion {.id = "v", .name = "V", .unloadPolicy = repeated(16), .chargeValuation = repeated(8)}, true); }, {}},
        {"unload policy 17, valuation 9", [&] { return vans.validateIntegrity(VansCompanion {.id = "v", .name = "V", .unloadPolicy = repeated(17), .chargeValuation = repeated(9)}, true); },
         {"unloadPolicy: " + longer(16), "chargeValuation: " + longer(8)}},
        {"van day ids and status", [&] { return days.validateIntegrity(VanDaysCompanion::insert(repeated(37), repeated(37), now, now).copyWith({.status = repeated(13), .stocktakeId = repeated(37), .damagedStocktakeId = repeated(36)}), true); },
         {"id: " + longer(36), "vanId: " + longer(36), "status: " + longer(12), "stocktakeId: " + longer(36)}},
        {"damaged_unload and cancelled", [&] { return loads.validateIntegrity(VanLoadsCompanion::insert(QStringLiteral("l"), QStringLiteral("v"), QString(van_load_kind::damagedUnload)).copyWith({.number = repeated(30), .status = QString(van_load_status::cancelled)}), true); }, {}},
        {"load kind 17, number 31", [&] { return loads.validateIntegrity(VanLoadsCompanion::insert(QStringLiteral("l"), QStringLiteral("v"), repeated(17)).copyWith({.number = repeated(31)}), true); },
         {"number: " + longer(30), "kind: " + longer(16)}},
        {"custody kind 20, no van or day", [&] { return custody.validateIntegrity(CustodyEntriesCompanion::insert(QStringLiteral("c"), repeated(20), -150.0).copyWith({.vanId = std::nullopt, .dayId = std::nullopt}), true); }, {}},
        {"custody kind 21", [&] { return custody.validateIntegrity(CustodyEntriesCompanion::insert(QStringLiteral("c"), repeated(21), 1.0), true); }, {"kind: " + longer(20)}},
        {"visit action 16, location status of 20", [&] { return visits.validateIntegrity(VisitLogsCompanion::insert(QStringLiteral("v"), repeated(16), QString(visit_location_status::noCustomerLocation), now, now), true); }, {}},
        {"visit past the limits", [&] { return visits.validateIntegrity(VisitLogsCompanion::insert(QStringLiteral("v"), repeated(17), repeated(25), now, now).copyWith({.routeId = repeated(37), .documentId = repeated(37), .documentNumber = repeated(51), .noSaleReason = repeated(25)}), true); },
         {"routeId: " + longer(36), "action: " + longer(16), "documentId: " + longer(36), "documentNumber: " + longer(50), "noSaleReason: " + longer(24), "locationStatus: " + longer(24)}},
        {"route customer route 37", [&] { return routeCustomers.validateIntegrity(SalesRouteCustomersCompanion::insert(repeated(37), qint64(1)), true); }, {"routeId: " + longer(36)}},
        {"branch order id 36", [&] { return branchOrders.validateIntegrity(BranchOrdersCompanion::insert(repeated(36), qint64(2)), true); }, {}},
        {"branch order id 37 on update", [&] { return branchOrders.validateIntegrity(BranchOrdersCompanion {.id = repeated(37)}); }, {"id: " + longer(36)}},
        {"branch order line 37", [&] { return branchItems.validateIntegrity(BranchOrderItemsCompanion::insert(repeated(37), 1.0), true); }, {"branchOrderId: " + longer(36)}},
    };
    // clang-format on
    korvo::test::expectLimitCases(cases);
}

TEST_F(LogisticsTables, DefaultsOfAnInsertWithOnlyTheRequiredColumns)
{
    createAll();
    const QDateTime midnight(QDate(2026, 3, 14), QTime(0, 0));
    const QDateTime opened(QDate(2026, 3, 14), QTime(8, 5, 0));

    vans.insert(connection, VansCompanion::insert(QStringLiteral("van-1"), QStringLiteral("North")));
    const Van van = vans.select(connection).front();
    EXPECT_EQ(van.unloadPolicy, QStringLiteral("rep_decides"));
    EXPECT_EQ(van.standardFloat, 0.0);
    EXPECT_EQ(van.chargeValuation, QStringLiteral("cost"));
    EXPECT_FALSE(van.allowNegative);
    EXPECT_TRUE(van.isActive);
    EXPECT_EQ(van.toColumns(true).size(), 7U);

    parLevels.insert(connection, VanParLevelsCompanion::insert(QStringLiteral("van-1"), qint64(5), 12.0));
    EXPECT_EQ(parLevels.select(connection).front().variationId, 0);

    days.insert(connection,
        VanDaysCompanion::insert(QStringLiteral("day-1"), QStringLiteral("van-1"), midnight, opened));
    const VanDay day = days.select(connection).front();
    EXPECT_EQ(day.status, QStringLiteral("open"));
    EXPECT_FALSE(day.needsReview);
    EXPECT_EQ(day.businessDate, midnight);
    EXPECT_FALSE(day.closedAt || day.openingCash || day.deviceTotals || day.handoverAmount);
    // Closing goes through the stored row's change set.
    days.insertOrUpdate(connection,
        day.toCompanion().copyWith({ .status = QString(van_day_status::closed),
            .closedAt = opened.addSecs(3600),
            .handoverAmount = 850.0 }));
    const VanDay closedDay = days.select(connection).front();
    EXPECT_EQ(closedDay.status, QStringLiteral("closed"));
    EXPECT_EQ(closedDay.handoverAmount, 850.0);
    EXPECT_EQ(closedDay.openedAt, opened);

    loads.insert(connection,
        VanLoadsCompanion::insert(
            QStringLiteral("load-1"), QStringLiteral("van-1"), QString(van_load_kind::load)));
    const VanLoad load = loads.select(connection).front();
    EXPECT_EQ(load.status, QStringLiteral("requested"));
    EXPECT_EQ(load.toColumns(true).size(), 4U);

    loadLines.insert(connection, VanLoadLinesCompanion::insert(QStringLiteral("load-1"), qint64(5)));
    const VanLoadLine line = loadLines.select(connection).front();
    EXPECT_EQ(line.id, 1);
    EXPECT_EQ(line.variationId, 0);
    EXPECT_EQ(line.unitCost, 0.0);
    EXPECT_FALSE(line.unitId || line.conversionFactor || line.requestedQty || line.qty);

    handovers.insert(
        connection, CashHandoversCompanion::insert(QStringLiteral("h-1"), QStringLiteral("van-1")));
    const CashHandover h = handovers.select(connection).front();
    EXPECT_EQ(h.declaredAmount, 0.0);
    EXPECT_EQ(h.status, QStringLiteral("declared"));
    EXPECT_EQ(h.toColumns(true).size(), 4U);

    custody.insert(connection,
        CustodyEntriesCompanion::insert(QStringLiteral("c-1"), QStringLiteral("payment"), -150.0));
    const CustodyEntry entry = custody.select(connection).front();
    EXPECT_EQ(entry.amount, -150.0);
    EXPECT_EQ(entry.toJson()["amount"].get<double>(), -150.0);
    EXPECT_EQ(entry.toCompanion().amount.value(), -150.0);
    // A pulled record with the same id replaces, it does not add.
    custody.insertOrUpdate(
        connection, CustodyEntriesCompanion::insert(QStringLiteral("c-1"), QStringLiteral("charge"), 20.0));
    EXPECT_EQ(custody.select(connection).size(), 1U);

    routes.insert(
        connection, SalesRoutesCompanion::insert(QStringLiteral("r-1"), QStringLiteral("Old town")));
    const SalesRoute route = routes.select(connection).front();
    EXPECT_EQ(route.visitDays, 0);
    EXPECT_TRUE(route.isActive);
    routeCustomers.insert(connection, SalesRouteCustomersCompanion::insert(QStringLiteral("r-1"), qint64(3)));
    EXPECT_EQ(routeCustomers.select(connection).front().sortOrder, 0);

    visits.insert(connection,
        VisitLogsCompanion::insert(QStringLiteral("vl-1"), QString(visit_action::noSale),
            QString(visit_location_status::unavailable), midnight, opened));
    EXPECT_FALSE(visits.select(connection).front().isMocked);

    branchOrders.insert(connection, BranchOrdersCompanion::insert(QStringLiteral("bo-1"), qint64(4)));
    const BranchOrder order = branchOrders.select(connection).front();
    EXPECT_EQ(order.status, QStringLiteral("pending"));
    EXPECT_EQ(order.discount + order.totalAmount + order.netTotal, 0.0);
    const auto json = order.toJson();
    EXPECT_EQ(json.size(), 34U);
    EXPECT_TRUE(json["toWarehouseId"].is_number_integer());
    EXPECT_TRUE(json["createdAt"].is_null());
    EXPECT_EQ(json.begin().key(), "id");
    EXPECT_EQ((--json.end()).key(), "updatedAt");

    branchItems.insert(connection, BranchOrderItemsCompanion::insert(QStringLiteral("bo-1"), 2.5));
    const BranchOrderItem item = branchItems.select(connection).front();
    EXPECT_EQ(item.id, 1);
    EXPECT_EQ(item.variationId, 0);
    EXPECT_EQ(item.unitPrice, 0.0);
    EXPECT_EQ(item.discount, 0.0);
    EXPECT_EQ(item.toColumns(true).size(), 6U);
}

} // namespace
