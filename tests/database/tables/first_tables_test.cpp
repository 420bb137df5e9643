#include "database/connection/connection.h"
#include "database/tables/products.h"
#include "database/tables/users.h"
#include "database/tables/warehouses.h"
#include "support/temp_files.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using namespace korvo::db;

class FirstTables : public ::testing::Test {
protected:
    void SetUp() override
    {
        connection.open();
        for (const QString &sql : { roles.createTableSql(), users.createTableSql(),
                 rolePermissions.createTableSql(), warehouses.createTableSql(), products.createTableSql(),
                 idxProductsBarcode().createSql, idxProductsSku().createSql }) {
            connection.executeScript(sql);
        }
    }

    korvo::test::TempFolder folder;
    Connection connection { folder.path(QStringLiteral("first.sqlite")) };
    RolesTable roles;
    UsersTable users;
    RolePermissionsTable rolePermissions;
    WarehousesTable warehouses;
    ProductsTable products;
};

TEST_F(FirstTables, StoredSchemaTexts)
{
    const QString now = QStringLiteral("(CAST(strftime('%s', CURRENT_TIMESTAMP) AS INTEGER))");
    const std::vector<std::pair<QString, QString>> expected = {
        { QStringLiteral("roles"),
            QStringLiteral(
                "CREATE TABLE \"roles\" (\"id\" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, \"name\" TEXT "
                "NOT "
                "NULL UNIQUE, \"description\" TEXT NULL, \"is_active\" INTEGER NOT NULL DEFAULT 1 CHECK "
                "(\"is_active\" IN (0, 1)), \"is_system_role\" INTEGER NOT NULL DEFAULT 0 CHECK "
                "(\"is_system_role\" IN (0, 1)), \"created_at\" INTEGER NULL, \"updated_at\" INTEGER "
                "NULL)") },
        { QStringLiteral("users"),
            QStringLiteral(
                "CREATE TABLE \"users\" (\"id\" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, \"name\" TEXT "
                "NOT "
                "NULL, \"username\" TEXT NOT NULL UNIQUE, \"password\" TEXT NOT NULL, \"role_id\" INTEGER "
                "NOT "
                "NULL REFERENCES roles (id), \"is_active\" INTEGER NOT NULL DEFAULT 1 CHECK (\"is_active\" "
                "IN "
                "(0, 1)), \"email\" TEXT NULL, \"phone\" TEXT NULL, \"notes\" TEXT NULL, \"last_login\" "
                "INTEGER NULL, \"created_at\" INTEGER NULL, \"updated_at\" INTEGER NULL)") },
        { QStringLiteral("role_permissions"),
            QStringLiteral(
                "CREATE TABLE \"role_permissions\" (\"id\" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, "
                "\"role_id\" INTEGER NOT NULL REFERENCES roles (id), \"permission_code\" TEXT NOT NULL, "
                "\"created_at\" INTEGER NULL)") },
        { QStringLiteral("warehouses"),
            QStringLiteral(
                "CREATE TABLE \"warehouses\" (\"id\" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, \"user_id\" "
                "INTEGER NULL REFERENCES users (id), \"name\" TEXT NULL, \"location\" TEXT NULL, "
                "\"is_active\" INTEGER NULL CHECK (\"is_active\" IN (0, 1)), \"note\" TEXT NULL, "
                "\"created_at\" INTEGER NULL, \"updated_at\" INTEGER NULL)") },
        { QStringLiteral("products"),
            QStringLiteral(
                "CREATE TABLE \"products\" (\"id\" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, \"user_id\" "
                "INTEGER NULL REFERENCES users (id), \"name\" TEXT NULL, \"category_id\" INTEGER NULL, "
                "\"sku\" "
                "TEXT NULL, \"barcode\" TEXT NULL, \"purchase_price\" REAL NOT NULL DEFAULT 0.0, "
                "\"average_cost\" REAL NULL, \"price_currency\" TEXT NULL, \"selling_price\" REAL NOT NULL "
                "DEFAULT 0.0, \"sold_by_weight\" INTEGER NULL DEFAULT 0 CHECK (\"sold_by_weight\" IN (0, "
                "1)), "
                "\"show_in_store\" INTEGER NULL DEFAULT 1 CHECK (\"show_in_store\" IN (0, 1)), "
                "\"loyalty_excluded\" INTEGER NULL CHECK (\"loyalty_excluded\" IN (0, 1)), \"scale_plu\" "
                "TEXT "
                "NULL, \"description\" TEXT NULL, \"image_url\" TEXT NULL, \"is_active\" INTEGER NULL "
                "DEFAULT "
                "1 CHECK (\"is_active\" IN (0, 1)), \"default_unit_id\" INTEGER NULL, \"base_unit_id\" "
                "INTEGER NULL, \"variation_attributes\" TEXT NULL, \"warehouse_id\" INTEGER NULL REFERENCES "
                "warehouses (id), \"tax_id\" INTEGER NULL REFERENCES taxes (id), \"created_at\" INTEGER NULL "
                "DEFAULT ")
                + now + QStringLiteral(", \"updated_at\" INTEGER NULL DEFAULT ") + now
                + QStringLiteral(")") },
        { QStringLiteral("idx_products_barcode"),
            QStringLiteral("CREATE INDEX idx_products_barcode ON products (barcode)") },
        { QStringLiteral("idx_products_sku"),
            QStringLiteral("CREATE INDEX idx_products_sku ON products (sku)") },
    };
    for (const auto &[name, sql] : expected) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(connection.scalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = ?"), { name }),
            SqlValue(sql));
    }
}

TEST_F(FirstTables, TextLimits)
{
    struct Case {
        const char *name;
        std::function<void()> write;
        bool refused;
    };
    auto text = [](int n) { return QString(n, QLatin1Char('x')); };
    auto user = [&](UsersCompanion extra) {
        static int n = 0;
        ++n;
        users.insert(connection,
            UsersCompanion::insert(QStringLiteral("u"), QStringLiteral("user%1").arg(n), QString(), 1)
                .copyWith(extra));
    };
    const std::vector<Case> cases = {
        { "sku 100", [&] { products.insert(connection, ProductsCompanion { .sku = text(100) }); }, false },
        { "sku 101", [&] { products.insert(connection, ProductsCompanion { .sku = text(101) }); }, true },
        { "barcode 101", [&] { products.insert(connection, ProductsCompanion { .barcode = text(101) }); },
            true },
        { "currency 3", [&] { products.insert(connection, ProductsCompanion { .priceCurrency = text(3) }); },
            false },
        { "currency 4", [&] { products.insert(connection, ProductsCompanion { .priceCurrency = text(4) }); },
            true },
        { "plu 10", [&] { products.insert(connection, ProductsCompanion { .scalePlu = text(10) }); }, false },
        { "plu 11 on update",
            [&] { products.update(connection, ProductsCompanion { .scalePlu = text(11) }); }, true },
        { "null selling price",
            [&] { products.insert(connection, ProductsCompanion { .sellingPrice = std::nullopt }); }, true },
        { "username 50", [&] { user({ .username = text(50) }); }, false },
        { "username 51", [&] { user({ .username = text(51) }); }, true },
        { "name 101", [&] { user({ .name = text(101) }); }, true },
        { "email 101", [&] { user({ .email = text(101) }); }, true },
        { "phone 20", [&] { user({ .phone = text(20) }); }, false },
        { "phone 21", [&] { user({ .phone = text(21) }); }, true },
        { "role name 101", [&] { roles.insert(connection, RolesCompanion::insert(text(101))); }, true },
        { "permission 101",
            [&] { rolePermissions.insert(connection, RolePermissionsCompanion::insert(1, text(101))); },
            true },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.refused) {
            EXPECT_THROW(c.write(), InvalidDataException);
        } else {
            EXPECT_NO_THROW(c.write());
        }
    }
}

TEST_F(FirstTables, DefaultsAndUniqueness)
{
    const qint64 warehouse = warehouses.insert(connection, WarehousesCompanion { .name = "Main" });
    const Warehouse w = warehouses.select(connection, QStringLiteral("WHERE id = ?"), { warehouse }).front();
    EXPECT_FALSE(w.isActive.has_value()); // a missing value, not false

    const qint64 role = roles.insert(connection, RolesCompanion::insert(QStringLiteral("Cashier")));
    const Role r = roles.select(connection).front();
    EXPECT_TRUE(r.isActive);
    EXPECT_FALSE(r.isSystemRole);
    EXPECT_THROW(
        roles.insert(connection, RolesCompanion::insert(QStringLiteral("Cashier"))), SqliteException);

    users.insert(connection,
        UsersCompanion::insert(QStringLiteral("Amina"), QStringLiteral("amina"), QString(), role)
            .copyWith({ .id = 1000000001 }));
    const User u = users.select(connection).front();
    EXPECT_TRUE(u.isActive);
    EXPECT_EQ(u.id, 1000000001);
    EXPECT_EQ(u.toCompanion().id.value(), 1000000001);
    EXPECT_EQ(u.toJson()["id"].get<qint64>(), 1000000001);
    EXPECT_FALSE(u.lastLogin.has_value());
    EXPECT_THROW(users.insert(connection,
                     UsersCompanion::insert(QStringLiteral("B"), QStringLiteral("amina"), QString(), role)),
        SqliteException);
}

} // namespace
