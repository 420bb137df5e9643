#include "database/connection/connection.h"
#include "database/layer/row_json.h"
#include "database/tables/people_access.h"
#include "database/tables/people_admin.h"
#include "database/tables/people_parties.h"
#include "database/tables/people_staff.h"
#include "stock_people_schema.h"
#include "support/temp_files.h"

#include <QDateTime>
#include <functional>
#include <gtest/gtest.h>

namespace {

using namespace korvo::db;
using korvo::test::failureLines;
using korvo::test::repeated;

class PeopleTables : public ::testing::Test {
protected:
    void SetUp() override { connection.open(); }

    std::vector<QString> tableSql() const
    {
        return { userWarehouses.createTableSql(), userCashVaults.createTableSql(),
            activities.createTableSql(), customers.createTableSql(), customerTypes.createTableSql(),
            suppliers.createTableSql(), employees.createTableSql(), advances.createTableSql(),
            attendance.createTableSql(), salaries.createTableSql(), company.createTableSql(),
            notifications.createTableSql(), aiCache.createTableSql(), targets.createTableSql() };
    }
    std::vector<const IndexDef *> indexes() const
    {
        return { &idxUserActivitiesEntityRecord(), &idxUserActivitiesCreatedAt(),
            &idxAiConversationsCacheUser() };
    }
    void createAll() { korvo::test::createSchema(connection, tableSql(), indexes()); }

    korvo::test::TempFolder folder;
    Connection connection { folder.path(QStringLiteral("people.sqlite")) };
    UserWarehousesTable userWarehouses;
    UserCashVaultsTable userCashVaults;
    UserActivitiesTable activities;
    CustomersTable customers;
    CustomerTypesTable customerTypes;
    SuppliersTable suppliers;
    EmployeesTable employees;
    EmployeeAdvancesTable advances;
    EmployeeAttendanceTable attendance;
    EmployeeSalaryPaymentsTable salaries;
    CompanySettingsTable company;
    NotificationsTable notifications;
    AiConversationsCacheTable aiCache;
    DailyTargetsTable targets;
};

TEST_F(PeopleTables, SchemaTextsInAFreshFile)
{
    // clang-format off
    const std::vector<korvo::test::SchemaCase> cases = {
        {"user_warehouses", "CREATE TABLE \"user_warehouses\" (\"id\" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, "
            "\"user_id\" INTEGER NOT NULL REFERENCES users (id), \"warehouse_id\" INTEGER NOT NULL REFERENCES "
            "warehouses (id), \"is_default\" INTEGER NOT NULL DEFAULT 0 CHECK (\"is_default\" IN (0, 1)), "
            "\"created_at\" INTEGER NULL)"},
        {"user_cash_vaults", "CREATE TABLE \"user_cash_vaults\" (\"id\" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, "
            "\"user_id\" INTEGER NOT NULL REFERENCES users (id), \"cash_vault_id\" INTEGER NOT NULL REFERENCES "
            "cash_vaults (id), \"is_default\" INTEGER NOT NULL DEFAULT 0 CHECK (\"is_default\" IN (0, 1)), "
            "\"created_at\" INTEGER NULL)"},
        {"user_activities", "CREATE TABLE \"user_activities\" (\"id\" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, "
            "\"uuid\" TEXT NOT NULL UNIQUE, \"user_id\" INTEGER NULL, \"user_name\" TEXT NULL, \"action\" TEXT NOT "
            "NULL, \"entity_type\" TEXT NULL, \"record_id\" TEXT NULL, \"entity_name\" TEXT NULL, \"details\" TEXT "
            "NULL, \"created_at\" INTEGER NOT NULL)"},
        {"customers", "CREATE TABLE \"customers\" (\"id\" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, \"user_id\" "
            "INTEGER NULL REFERENCES users (id), \"name\" TEXT NULL, \"phone\" TEXT NULL, \"barcode\" TEXT NULL, "
            "\"email\" TEXT NULL, \"address\" TEXT NULL, \"customer_type_id\" INTEGER NULL REFERENCES customer_types "
            "(id), \"balance\" REAL NULL, \"loyalty_points\" INTEGER NULL, \"notes\" TEXT NULL, \"is_active\" INTEGER "
            "NULL CHECK (\"is_active\" IN (0, 1)), \"latitude\" REAL NULL, \"longitude\" REAL NULL, \"created_at\" "
            "INTEGER NULL, \"updated_at\" INTEGER NULL)"},
        {"customer_types", "CREATE TABLE \"customer_types\" (\"id\" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, "
            "\"name\" TEXT NULL, \"user_id\" INTEGER NULL REFERENCES users (id), \"default_discount\" REAL NULL, "
            "\"credit_limit\" REAL NULL, \"points_multiplier\" REAL NULL, \"notes\" TEXT NULL, \"created_at\" INTEGER "
            "NULL, \"updated_at\" INTEGER NULL)"},
        {"suppliers", "CREATE TABLE \"suppliers\" (\"id\" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, \"user_id\" "
            "INTEGER NULL REFERENCES users (id), \"name\" TEXT NULL, \"company_name\" TEXT NULL, \"phone\" TEXT NULL, "
            "\"email\" TEXT NULL, \"address\" TEXT NULL, \"tax_number\" TEXT NULL, \"balance\" REAL NULL, \"notes\" "
            "TEXT NULL, \"is_active\" INTEGER NULL CHECK (\"is_active\" IN (0, 1)), \"created_at\" INTEGER NULL, "
            "\"updated_at\" INTEGER NULL)"},
        {"employees", "CREATE TABLE \"employees\" (\"id\" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, \"user_id\" "
            "INTEGER NULL REFERENCES users (id), \"name\" TEXT NOT NULL, \"phone\" TEXT NULL, \"job_title\" TEXT NULL, "
            "\"base_salary\" REAL NOT NULL DEFAULT 0.0, \"hire_date\" INTEGER NULL, \"is_active\" INTEGER NOT NULL "
            "DEFAULT 1 CHECK (\"is_active\" IN (0, 1)), \"note\" TEXT NULL, \"created_at\" INTEGER NOT NULL "
            KORVO_TEST_NOW ", \"updated_at\" INTEGER NOT NULL " KORVO_TEST_NOW ")"},
        {"employee_advances", "CREATE TABLE \"employee_advances\" (\"id\" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, "
            "\"user_id\" INTEGER NULL REFERENCES users (id), \"employee_id\" INTEGER NOT NULL REFERENCES employees "
            "(id), \"vault_id\" INTEGER NOT NULL REFERENCES cash_vaults (id), \"amount\" REAL NOT NULL, "
            "\"advance_date\" INTEGER NOT NULL " KORVO_TEST_NOW ", \"note\" TEXT NULL, \"created_at\" INTEGER NOT "
            "NULL " KORVO_TEST_NOW ", \"updated_at\" INTEGER NOT NULL " KORVO_TEST_NOW ")"},
        {"employee_attendance", "CREATE TABLE \"employee_attendance\" (\"id\" INTEGER NOT NULL PRIMARY KEY "
            "AUTOINCREMENT, \"user_id\" INTEGER NULL REFERENCES users (id), \"employee_id\" INTEGER NOT NULL "
            "REFERENCES employees (id), \"day\" INTEGER NOT NULL, \"status\" TEXT NOT NULL, \"note\" TEXT NULL, "
            "\"created_at\" INTEGER NOT NULL " KORVO_TEST_NOW ", \"updated_at\" INTEGER NOT NULL " KORVO_TEST_NOW ")"},
        {"employee_salary_payments", "CREATE TABLE \"employee_salary_payments\" (\"id\" INTEGER NOT NULL PRIMARY KEY "
            "AUTOINCREMENT, \"user_id\" INTEGER NULL REFERENCES users (id), \"employee_id\" INTEGER NOT NULL "
            "REFERENCES employees (id), \"vault_id\" INTEGER NOT NULL REFERENCES cash_vaults (id), \"amount\" REAL "
            "NOT NULL, \"advance_deduction\" REAL NOT NULL DEFAULT 0.0, \"period\" TEXT NULL, \"payment_date\" "
            "INTEGER NOT NULL " KORVO_TEST_NOW ", \"note\" TEXT NULL, \"created_at\" INTEGER NOT NULL " KORVO_TEST_NOW
            ", \"updated_at\" INTEGER NOT NULL " KORVO_TEST_NOW ")"},
        {"company_settings", "CREATE TABLE \"company_settings\" (\"id\" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, "
            "\"name\" TEXT NULL, \"logo_url\" TEXT NULL, \"currency\" TEXT NULL, \"currency_code\" TEXT NULL, "
            "\"country\" TEXT NULL, \"requested_country\" TEXT NULL, \"tax_number\" TEXT NULL, \"phone\" TEXT NULL, "
            "\"email\" TEXT NULL, \"address\" TEXT NULL, \"created_at\" INTEGER NULL, \"updated_at\" INTEGER NULL)"},
        {"notifications", "CREATE TABLE \"notifications\" (\"id\" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, "
            "\"user_id\" INTEGER NULL REFERENCES users (id), \"title\" TEXT NOT NULL, \"message\" TEXT NOT NULL, "
            "\"type\" TEXT NOT NULL, \"related_id\" INTEGER NULL, \"related_type\" TEXT NULL, \"related_ref\" TEXT "
            "NULL, \"is_read\" INTEGER NOT NULL DEFAULT 0 CHECK (\"is_read\" IN (0, 1)), \"scheduled_at\" INTEGER "
            "NULL, \"sent_at\" INTEGER NULL, \"read_at\" INTEGER NULL, \"server_id\" TEXT NULL, \"source\" TEXT NOT "
            "NULL DEFAULT 'local', \"dedupe_key\" TEXT NULL, \"created_at\" INTEGER NOT NULL " KORVO_TEST_NOW ", "
            "\"updated_at\" INTEGER NOT NULL " KORVO_TEST_NOW ")"},
        {"ai_conversations_cache", "CREATE TABLE \"ai_conversations_cache\" (\"id\" TEXT NOT NULL, \"user_id\" "
            "INTEGER NULL, \"title\" TEXT NOT NULL, \"preview\" TEXT NULL, \"last_message_at\" INTEGER NULL, "
            "\"messages_json\" TEXT NULL, \"cached_at\" INTEGER NOT NULL " KORVO_TEST_NOW ", PRIMARY KEY (\"id\"))"},
        {"daily_targets", "CREATE TABLE \"daily_targets\" (\"id\" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, "
            "\"date\" INTEGER NOT NULL, \"target_amount\" REAL NOT NULL, \"vat_id\" INTEGER NULL REFERENCES taxes "
            "(id), \"created_at\" INTEGER NOT NULL " KORVO_TEST_NOW ", \"updated_at\" INTEGER NOT NULL "
            KORVO_TEST_NOW ")"},
        {"idx_user_activities_entity_record",
            "CREATE INDEX idx_user_activities_entity_record ON user_activities (entity_type, record_id)"},
        {"idx_user_activities_created_at",
            "CREATE INDEX idx_user_activities_created_at ON user_activities (created_at)"},
        {"idx_ai_conversations_cache_user",
            "CREATE INDEX idx_ai_conversations_cache_user ON ai_conversations_cache (user_id, last_message_at)"},
    };
    // clang-format on
    korvo::test::expectSchema(connection, tableSql(), indexes(), cases);
}

TEST_F(PeopleTables, RequiredColumnsOnInsert)
{
    const auto missing = korvo::test::missingLines;
    EXPECT_EQ(failureLines(userWarehouses.validateIntegrity(UserWarehousesCompanion {}, true)),
        missing({ "userId", "warehouseId" }));
    EXPECT_EQ(failureLines(userCashVaults.validateIntegrity(UserCashVaultsCompanion {}, true)),
        missing({ "userId", "cashVaultId" }));
    EXPECT_EQ(failureLines(activities.validateIntegrity(UserActivitiesCompanion {}, true)),
        missing({ "uuid", "action", "createdAt" }));
    EXPECT_TRUE(customers.validateIntegrity(CustomersCompanion {}, true).isValid());
    EXPECT_TRUE(customerTypes.validateIntegrity(CustomerTypesCompanion {}, true).isValid());
    EXPECT_TRUE(suppliers.validateIntegrity(SuppliersCompanion {}, true).isValid());
    EXPECT_TRUE(company.validateIntegrity(CompanySettingsCompanion {}, true).isValid());
    EXPECT_EQ(failureLines(employees.validateIntegrity(EmployeesCompanion {}, true)), missing({ "name" }));
    EXPECT_EQ(failureLines(advances.validateIntegrity(
                  EmployeeAdvancesCompanion { .employeeId = 1, .amount = 5.0 }, true)),
        missing({ "vaultId" }));
    EXPECT_EQ(
        failureLines(attendance.validateIntegrity(EmployeeAttendanceCompanion { .employeeId = 1 }, true)),
        missing({ "day", "status" }));
    EXPECT_EQ(failureLines(salaries.validateIntegrity(EmployeeSalaryPaymentsCompanion {}, true)),
        missing({ "employeeId", "vaultId", "amount" }));
    EXPECT_EQ(failureLines(notifications.validateIntegrity(NotificationsCompanion {}, true)),
        missing({ "title", "message", "type" }));
    EXPECT_EQ(failureLines(aiCache.validateIntegrity(AiConversationsCacheCompanion {}, true)),
        missing({ "id", "title" }));
    EXPECT_EQ(failureLines(targets.validateIntegrity(DailyTargetsCompanion {}, true)),
        missing({ "date", "targetAmount" }));
}

TEST_F(PeopleTables, TextLimits)
{
    const auto longer = korvo::test::tooLong;
    const QDateTime day = QDateTime::currentDateTime();
    // clang-format off
    const std::vector<korvo::test::LimitCase> cases = {
        {"customer at the limits", [&] { return customers.validateIntegrity(CustomersCompanion {.phone = repeated(20), .barcode = repeated(50), .email = repeated(100)}, true); }, {}},
        {"customer past the limits", [&] { return customers.validateIntegrity(CustomersCompanion {.phone = repeated(21), .barcode = repeated(51), .email = repeated(101)}, true); },
         {"phone: " + longer(20), "barcode: " + longer(50), "email: " + longer(100)}},
        {"customer on update", [&] { return customers.validateIntegrity(CustomersCompanion {.phone = repeated(21)}); }, {"phone: " + longer(20)}},
        {"customer type name 100", [&] { return customerTypes.validateIntegrity(CustomerTypesCompanion {.name = repeated(100)}, true); }, {}},
        {"customer type name 101", [&] { return customerTypes.validateIntegrity(CustomerTypesCompanion {.name = repeated(101)}, true); }, {"name: " + longer(100)}},
        {"supplier at the limits", [&] { return suppliers.validateIntegrity(SuppliersCompanion {.phone = repeated(20), .email = repeated(100), .taxNumber = repeated(100)}, true); }, {}},
        {"supplier past the limits", [&] { return suppliers.validateIntegrity(SuppliersCompanion {.phone = repeated(21), .email = repeated(101), .taxNumber = repeated(101)}, true); },
         {"phone: " + longer(20), "email: " + longer(100), "taxNumber: " + longer(100)}},
        {"employee name of 1, phone 20, title 100", [&] { return employees.validateIntegrity(EmployeesCompanion {.name = "A", .phone = repeated(20), .jobTitle = repeated(100)}, true); }, {}},
        {"employee name of 100", [&] { return employees.validateIntegrity(EmployeesCompanion::insert(repeated(100)), true); }, {}},
        {"employee empty name", [&] { return employees.validateIntegrity(EmployeesCompanion::insert(QString()), true); }, {"name: Must at least be 1 characters long."}},
        {"employee past the limits", [&] { return employees.validateIntegrity(EmployeesCompanion {.name = repeated(101), .phone = repeated(21), .jobTitle = repeated(101)}, true); },
         {"name: " + longer(100), "phone: " + longer(20), "jobTitle: " + longer(100)}},
        {"attendance status 16", [&] { return attendance.validateIntegrity(EmployeeAttendanceCompanion::insert(qint64(1), day, repeated(16)), true); }, {}},
        {"attendance status 17", [&] { return attendance.validateIntegrity(EmployeeAttendanceCompanion::insert(qint64(1), day, repeated(17)), true); }, {"status: " + longer(16)}},
        {"salary period 20", [&] { return salaries.validateIntegrity(EmployeeSalaryPaymentsCompanion {.employeeId = 1, .vaultId = 1, .amount = 0.0, .period = repeated(20)}, true); }, {}},
        {"salary period 21", [&] { return salaries.validateIntegrity(EmployeeSalaryPaymentsCompanion {.employeeId = 1, .vaultId = 1, .amount = 0.0, .period = repeated(21)}, true); }, {"period: " + longer(20)}},
        {"company at the limits", [&] { return company.validateIntegrity(CompanySettingsCompanion {.currency = repeated(10), .currencyCode = "USD", .country = "SA", .requestedCountry = "AE", .taxNumber = repeated(100), .phone = repeated(20), .email = repeated(100)}, true); }, {}},
        {"company past the limits", [&] { return company.validateIntegrity(CompanySettingsCompanion {.currency = repeated(11), .currencyCode = "USDT", .country = "SAU", .requestedCountry = "ARE", .taxNumber = repeated(101), .phone = repeated(21), .email = repeated(101)}, true); },
         {"currency: " + longer(10), "currencyCode: " + longer(3), "country: " + longer(2), "requestedCountry: " + longer(2), "taxNumber: " + longer(100), "phone: " + longer(20), "email: " + longer(100)}},
        {"conversation id 36", [&] { return aiCache.validateIntegrity(AiConversationsCacheCompanion::insert(repeated(36), QString()), true); }, {}},
        {"conversation id 37", [&] { return aiCache.validateIntegrity(AiConversationsCacheCompanion::insert(repeated(37), QString()), true); }, {"id: " + longer(36)}},
    };
    // clang-format on
    korvo::test::expectLimitCases(cases);
}

TEST_F(PeopleTables, DefaultsOfAnInsertWithOnlyTheRequiredColumns)
{
    createAll();
    const qint64 before = QDateTime::currentSecsSinceEpoch();
    auto isNow = [&](const QDateTime &t) {
        return t.toSecsSinceEpoch() >= before && t.toSecsSinceEpoch() <= QDateTime::currentSecsSinceEpoch();
    };
    const QDateTime midnight(QDate(2026, 3, 14), QTime(0, 0));

    // Parties and the company row: no column is required and nothing has a default.
    const qint64 customerId = customers.insert(connection, CustomersCompanion::insert());
    EXPECT_EQ(customers.select(connection).front(), Customer { .id = customerId });
    // A local id above the range and a negative points balance come back unchanged.
    customers.insert(connection, CustomersCompanion { .id = 1000000001, .loyaltyPoints = -40 });
    const Customer local = customers.select(connection, QStringLiteral("WHERE id = 1000000001")).front();
    EXPECT_EQ(local.loyaltyPoints, -40);
    EXPECT_EQ(local.toCompanion().id.value(), 1000000001);
    EXPECT_EQ(local.toJson()["id"].get<qint64>(), 1000000001);
    suppliers.insert(connection, SuppliersCompanion { .name = "Acme" });
    EXPECT_FALSE(suppliers.select(connection).front().isActive.has_value());
    EXPECT_EQ(company.insert(connection, CompanySettingsCompanion {}), 1);
    EXPECT_EQ(company.select(connection).front().toColumns(true).size(), 1U);

    // Staff.
    employees.insert(connection, EmployeesCompanion::insert(QStringLiteral("Samir")));
    const Employee e = employees.select(connection).front();
    EXPECT_EQ(e.baseSalary, 0.0);
    EXPECT_TRUE(e.isActive);
    EXPECT_FALSE(e.userId || e.phone || e.jobTitle || e.hireDate || e.note);
    EXPECT_TRUE(isNow(e.createdAt) && isNow(e.updatedAt));
    advances.insert(connection, EmployeeAdvancesCompanion::insert(e.id, qint64(3), 100.0));
    EXPECT_TRUE(isNow(advances.select(connection).front().advanceDate));
    attendance.insert(
        connection, EmployeeAttendanceCompanion::insert(e.id, midnight, QString(attendance_status::absent)));
    const EmployeeAttendanceData a = attendance.select(connection).front();
    EXPECT_EQ(a.day, midnight);
    EXPECT_TRUE(isNow(a.createdAt));
    salaries.insert(connection, EmployeeSalaryPaymentsCompanion::insert(e.id, qint64(3), 700.0));
    const EmployeeSalaryPayment p = salaries.select(connection).front();
    EXPECT_EQ(p.advanceDeduction, 0.0);
    EXPECT_FALSE(p.period.has_value());
    EXPECT_TRUE(isNow(p.paymentDate));

    // Administration.
    notifications.insert(connection,
        NotificationsCompanion::insert(
            QStringLiteral("Low stock"), QStringLiteral("Tea is low"), QStringLiteral("lowStock")));
    const Notification n = notifications.select(connection).front();
    EXPECT_FALSE(n.isRead);
    EXPECT_EQ(n.source, QStringLiteral("local"));
    EXPECT_FALSE(n.serverId || n.dedupeKey || n.relatedId || n.readAt);
    EXPECT_TRUE(isNow(n.createdAt) && isNow(n.updatedAt));
    // Ids only grow: the top id, once deleted, is not given again.
    const qint64 second = notifications.insert(connection,
        NotificationsCompanion::insert(QStringLiteral("t"), QStringLiteral("m"), QStringLiteral("alert")));
    notifications.deleteWhere(connection, QStringLiteral("id = ?"), { second });
    EXPECT_EQ(notifications.insert(connection,
                  NotificationsCompanion::insert(
                      QStringLiteral("t"), QStringLiteral("m"), QStringLiteral("alert"))),
        second + 1);
    aiCache.insert(connection, AiConversationsCacheCompanion::insert(QStringLiteral("42"), QString()));
    const AiConversationsCacheData c = aiCache.select(connection).front();
    EXPECT_EQ(c.title, QString());
    EXPECT_FALSE(c.userId || c.messagesJson || c.lastMessageAt);
    EXPECT_TRUE(isNow(c.cachedAt));
    targets.insert(connection, DailyTargetsCompanion::insert(midnight, 500.0));
    const DailyTarget t = targets.select(connection).front();
    EXPECT_FALSE(t.vatId.has_value());
    EXPECT_TRUE(isNow(t.createdAt) && isNow(t.updatedAt));

    // Activity rows: the label's field name is not its column name.
    activities.insert(connection,
        UserActivitiesCompanion { .uuid = "u-1",
            .action = "delete",
            .entityType = "product",
            .recordId = "42",
            .entityLabel = "Tea",
            .createdAt = midnight });
    const UserActivity act = activities.select(connection).front();
    EXPECT_EQ(act.entityLabel, QStringLiteral("Tea"));
    const auto json = act.toJson();
    EXPECT_EQ(json["entityLabel"], "Tea");
    EXPECT_FALSE(json.contains("entity_name"));
    EXPECT_EQ(json["createdAt"].get<qint64>(), midnight.toMSecsSinceEpoch());
    EXPECT_TRUE(act.toString().contains(QStringLiteral("entityLabel: Tea")));
    EXPECT_EQ(std::get<QString>(connection.scalar(QStringLiteral("SELECT entity_name FROM user_activities"))),
        QStringLiteral("Tea"));
    // A second row with the same uuid is refused by the table.
    EXPECT_THROW(
        activities.insert(connection,
            UserActivitiesCompanion::insert(QStringLiteral("u-1"), QStringLiteral("login"), midnight)),
        SqliteException);
}

TEST_F(PeopleTables, LinkRolesLiveOutsideTheDeclarations)
{
    createAll();
    connection.execute(QString(link_role::addToUserWarehousesSql));
    connection.execute(QString(link_role::addToUserCashVaultsSql));

    userWarehouses.insert(connection, UserWarehousesCompanion::insert(qint64(7), qint64(3)));
    userWarehouses.insert(
        connection, UserWarehousesCompanion { .userId = 7, .warehouseId = 5, .isDefault = true });
    connection.execute(
        QStringLiteral("UPDATE user_warehouses SET role = ? WHERE user_id = ? AND warehouse_id = ?"),
        { QString(link_role::manager), qint64(7), qint64(3) });
    userCashVaults.insert(connection, UserCashVaultsCompanion::insert(qint64(7), qint64(2)));

    const auto roles
        = connection.select(QStringLiteral("SELECT warehouse_id, role, is_default FROM user_warehouses WHERE "
                                           "user_id = 7 ORDER BY warehouse_id"));
    ASSERT_EQ(roles.size(), 2U);
    EXPECT_EQ(std::get<QString>(roles[0].value(QStringLiteral("role"))), QStringLiteral("manager"));
    EXPECT_EQ(std::get<qint64>(roles[0].value(QStringLiteral("is_default"))), 0);
    EXPECT_EQ(std::get<QString>(roles[1].value(QStringLiteral("role"))), QStringLiteral("employee"));
    EXPECT_EQ(std::get<QString>(connection.scalar(QStringLiteral("SELECT role FROM user_cash_vaults"))),
        QStringLiteral("cashier"));

    // Typed reads ignore the extra column and never show it.
    const UserWarehouse link
        = userWarehouses.select(connection, QStringLiteral("WHERE warehouse_id = 5")).front();
    EXPECT_TRUE(link.isDefault);
    std::vector<std::string> keys;
    const auto json = link.toJson();
    for (auto it = json.begin(); it != json.end(); ++it) {
        keys.push_back(it.key());
    }
    EXPECT_EQ(keys, std::vector<std::string>({ "id", "userId", "warehouseId", "isDefault", "createdAt" }));
    EXPECT_FALSE(userCashVaults.select(connection).front().toString().contains(QStringLiteral("role")));
}

} // namespace
