#include "database/connection/connection.h"
#include "database/layer/row_json.h"
#include "database/tables/products.h"
#include "database/tables/users.h"
#include "database/tables/warehouses.h"
#include "support/temp_files.h"
#include "test_tables.h"

#include <QRegularExpression>
#include <QTimeZone>
#include <gtest/gtest.h>

namespace {

using namespace korvo::db;

class TableLayer : public ::testing::Test {
protected:
    void SetUp() override
    {
        connection.open();
        for (const QString &sql : { products.createTableSql(), users.createTableSql(), notes.createTableSql(),
                 prices.createTableSql(), slots.createTableSql() }) {
            connection.executeScript(sql);
        }
    }

    korvo::test::TempFolder folder;
    Connection connection { folder.path(QStringLiteral("layer.sqlite")) };
    ProductsTable products;
    UsersTable users;
    TestNotesTable notes;
    TestPricesTable prices;
    TestSlotsTable slots;
};

TEST_F(TableLayer, CreateTextOfEveryKeyKind)
{
    EXPECT_EQ(notes.createTableSql(),
        QStringLiteral(
            "CREATE TABLE IF NOT EXISTS \"test_notes\" (\"id\" TEXT NOT NULL, \"title\" TEXT NOT NULL, "
            "\"body\" TEXT NULL, \"amount\" REAL NOT NULL DEFAULT 0.0, \"status\" TEXT NOT NULL "
            "DEFAULT 'it''s', \"flag\" INTEGER NULL CHECK (\"flag\" IN (0, 1)), \"stamp\" INTEGER "
            "NULL, PRIMARY KEY (\"id\"));"));
    EXPECT_EQ(prices.createTableSql(),
        QStringLiteral(
            "CREATE TABLE IF NOT EXISTS \"test_prices\" (\"code\" TEXT NOT NULL, \"level\" INTEGER "
            "NOT NULL, \"price\" REAL NULL, PRIMARY KEY (\"code\", \"level\"));"));
    EXPECT_EQ(slots.createTableSql(),
        QStringLiteral(
            "CREATE TABLE IF NOT EXISTS \"test_slots\" (\"id\" INTEGER NOT NULL, \"label\" TEXT NOT "
            "NULL, PRIMARY KEY (\"id\"));"));
    // Key model and members.
    ASSERT_EQ(prices.primaryKey().size(), 2U);
    EXPECT_EQ(prices.primaryKey()[1].sqlName(), QStringLiteral("level"));
    EXPECT_EQ(products.primaryKey().front().sqlName(), QStringLiteral("id"));
    EXPECT_EQ(products.columns().size(), 24U);
    EXPECT_EQ(products.sku().qualifiedName(), QStringLiteral("\"products\".\"sku\""));
    EXPECT_EQ(products.createAlias(QStringLiteral("excluded")).sku().qualifiedName(),
        QStringLiteral("\"excluded\".\"sku\""));
    EXPECT_EQ(products.createAlias(QStringLiteral("p")).aliasedName(), QStringLiteral("p"));
    EXPECT_EQ(products.aliasedName(), QStringLiteral("products"));
    // Which columns an insert must name.
    EXPECT_EQ(UsersTable::Schema::requiredCount, 4);
    EXPECT_EQ(ProductsTable::Schema::requiredCount, 0);
    EXPECT_EQ(TestSlotsTable::Schema::requiredCount, 1); // the lone INTEGER key is filled by SQLite
    EXPECT_EQ(TestPricesTable::Schema::requiredCount, 2);
    EXPECT_EQ(products.info().addColumnSql(products.info().indexOfField(u"scalePlu")),
        QStringLiteral("ALTER TABLE \"products\" ADD COLUMN \"scale_plu\" TEXT NULL;"));
}

struct ValidationCase {
    const char *name;
    std::function<TestNotesCompanion()> make;
    bool inserting;
    std::vector<ColumnFailure> failures;
};

TEST_F(TableLayer, ChecksBeforeAWrite)
{
    const QString notNull = QStringLiteral(
        "This column is not nullable and doesn't have a default value. Null fields thus can't be inserted.");
    const QString required = QStringLiteral("This value was required, but isn't present");
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80"); // outside the BMP: two UTF-16 units
    const std::vector<ValidationCase> cases = {
        { "required missing", [] { return TestNotesCompanion {}; }, true, { { "title", required } } },
        { "required missing passes as update", [] { return TestNotesCompanion {}; }, false, {} },
        { "null in NOT NULL with default",
            [] { return TestNotesCompanion { .title = "abc", .amount = std::nullopt }; }, true,
            { { "amount", notNull } } },
        { "null in NOT NULL on update", [] { return TestNotesCompanion { .title = std::nullopt }; }, false,
            { { "title", notNull } } },
        { "text at its maximum", [] { return TestNotesCompanion { .title = "abcde", .body = "abcd" }; }, true,
            {} },
        { "one past the maximum", [] { return TestNotesCompanion { .title = "abcdef" }; }, true,
            { { "title", "Must at most be 5 characters long." } } },
        { "below the minimum", [] { return TestNotesCompanion { .title = "a" }; }, true,
            { { "title", "Must at least be 2 characters long." } } },
        { "null in a nullable limited column",
            [] { return TestNotesCompanion { .title = "ab", .body = std::nullopt }; }, true, {} },
        { "non-BMP counts two", [=] { return TestNotesCompanion { .title = "ab", .body = "ab" + emoji }; },
            true, {} },
        { "non-BMP pushes past", [=] { return TestNotesCompanion { .title = "ab", .body = "abc" + emoji }; },
            true, { { "body", "Must at most be 4 characters long." } } },
        { "expressions are never refused",
            [] {
                return TestNotesCompanion { .title = sql(QStringLiteral("'far too long a title'")),
                    .amount = sql(QStringLiteral("NULL")) };
            },
            true, {} },
        { "several failures in table order",
            [] {
                return TestNotesCompanion { .id = std::nullopt, .body = "toolong", .amount = std::nullopt };
            },
            true,
            { { "id", notNull }, { "title", required }, { "body", "Must at most be 4 characters long." },
                { "amount", notNull } } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const VerificationResult r = notes.validateIntegrity(c.make(), c.inserting);
        EXPECT_EQ(r.failures, c.failures);
    }
}

TEST_F(TableLayer, RefusedWriteNamesEveryFieldAndWritesNothing)
{
    const auto cs = TestNotesCompanion { .body = "toolong", .amount = std::nullopt };
    try {
        notes.insert(connection, cs);
        FAIL() << "insert was not refused";
    } catch (const InvalidDataException &e) {
        EXPECT_EQ(e.message(),
            QStringLiteral("Sorry, ") + cs.toString()
                + QStringLiteral(" cannot be used for that because: \n• title: This value was required, but "
                                 "isn't present\n• body: Must at most be 4 characters long.\n• amount: This "
                                 "column is not nullable and doesn't have a default value. Null fields thus "
                                 "can't be inserted.\n"));
    }
    EXPECT_EQ(std::get<qint64>(connection.scalar(QStringLiteral("SELECT COUNT(*) FROM test_notes"))), 0);
    // Updates check limits too, before any SQL.
    EXPECT_THROW(users.update(connection, UsersCompanion { .phone = QString(21, QLatin1Char('1')) }),
        InvalidDataException);
}

TEST_F(TableLayer, ChangeSetTextFormsAndInsertFactory)
{
    const auto cs = UsersCompanion::insert(QStringLiteral("Amina"), QStringLiteral("amina"), QString(), 3);
    EXPECT_EQ(cs.toString(),
        QStringLiteral(
            "UsersCompanion(id: Value.absent(), name: Value(Amina), username: Value(amina), password: "
            "Value(), roleId: Value(3), isActive: Value.absent(), email: Value.absent(), phone: "
            "Value.absent(), notes: Value.absent(), lastLogin: Value.absent(), createdAt: "
            "Value.absent(), updatedAt: Value.absent())"));
    const auto withRowid = TestPricesCompanion::insert(QStringLiteral("USD"), 2);
    EXPECT_TRUE(withRowid.toString().endsWith(QStringLiteral(", rowid: Value.absent())")));
    const auto copy = cs.copyWith({ .email = std::nullopt, .phone = "0550" });
    EXPECT_TRUE(copy.email.isNull());
    EXPECT_EQ(copy.phone.value(), QStringLiteral("0550"));
    EXPECT_EQ(copy.name.value(), QStringLiteral("Amina"));
    EXPECT_NE(copy, cs);
    EXPECT_EQ(cs.copyWith({}), cs);
    EXPECT_EQ(qHash(cs.copyWith({})), qHash(cs));
    const ColumnMap columns = copy.toColumns();
    ASSERT_EQ(columns.size(), 6U);
    EXPECT_EQ(columns[4].name, QStringLiteral("email"));
    EXPECT_TRUE(isNull(std::get<SqlValue>(columns[4].value)));
}

TEST_F(TableLayer, InsertDefaultsAndKeys)
{
    const qint64 before = QDateTime::currentSecsSinceEpoch();
    const qint64 id = products.insert(connection, ProductsCompanion { .name = "Tea" });
    const auto rows = products.select(connection, QStringLiteral("WHERE id = ?"), { id });
    ASSERT_EQ(rows.size(), 1U);
    const Product &p = rows.front();
    EXPECT_EQ(p.purchasePrice, 0.0);
    EXPECT_EQ(p.sellingPrice, 0.0);
    EXPECT_EQ(p.soldByWeight, false);
    EXPECT_EQ(p.showInStore, true);
    EXPECT_EQ(p.isActive, true);
    EXPECT_FALSE(p.loyaltyExcluded.has_value());
    ASSERT_TRUE(p.createdAt.has_value());
    EXPECT_GE(p.createdAt->toSecsSinceEpoch(), before);
    EXPECT_LE(p.createdAt->toSecsSinceEpoch(), QDateTime::currentSecsSinceEpoch());

    // A change set with nothing present inserts DEFAULT VALUES and returns the new id.
    EXPECT_EQ(products.insert(connection, ProductsCompanion {}), id + 1);

    // UUID key: filled when absent, kept when given.
    static const QRegularExpression uuid(
        QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"));
    notes.insert(connection, TestNotesCompanion { .title = "one" });
    notes.insert(connection, TestNotesCompanion { .id = "given-key", .title = "two" });
    const auto stored = notes.select(connection, QStringLiteral("ORDER BY title"));
    ASSERT_EQ(stored.size(), 2U);
    EXPECT_TRUE(uuid.match(stored[0].id).hasMatch()) << stored[0].id.toStdString();
    EXPECT_EQ(stored[0].status, QStringLiteral("it's"));
    EXPECT_EQ(stored[1].id, QStringLiteral("given-key"));

    // INTEGER key without auto-increment: SQLite fills it.
    EXPECT_EQ(slots.insert(connection, TestSlotsCompanion::insert(QStringLiteral("a"))), 1);
}

TEST_F(TableLayer, ReplacingInsertUpsertAndReplaceByKey)
{
    prices.insert(connection, TestPricesCompanion { .code = "USD", .level = 1, .price = 5.0 });
    auto priceOf = [&](qint64 level) {
        return prices.select(connection, QStringLiteral("WHERE code = 'USD' AND level = ?"), { level });
    };

    // Plain insert: a clash of keys fails.
    EXPECT_THROW(
        prices.insert(connection, TestPricesCompanion { .code = "USD", .level = 1 }), SqliteException);

    // Replacing insert: the row is inserted whole, so a column left out loses its old value.
    prices.insert(connection, TestPricesCompanion { .code = "USD", .level = 1 }, InsertMode::Replace);
    EXPECT_FALSE(priceOf(1).front().price.has_value());

    // Insert-or-update: the stored row takes the present columns and keeps the rest.
    prices.insert(connection, TestPricesCompanion { .code = "USD", .level = 2, .price = 7.5 });
    prices.insertOrUpdate(connection, TestPricesCompanion { .code = "USD", .level = 2 });
    EXPECT_EQ(priceOf(2).front().price, 7.5);
    prices.insertOrUpdate(connection, TestPricesCompanion { .code = "USD", .level = 2, .price = 8.25 });
    EXPECT_EQ(priceOf(2).front().price, 8.25);

    // A row record through an upsert leaves its null fields out; through replace they become NULL.
    auto row = priceOf(2).front();
    row.price = std::nullopt;
    prices.insertOrUpdate(connection, row);
    EXPECT_EQ(priceOf(2).front().price, 8.25);
    EXPECT_TRUE(prices.replace(connection, row));
    EXPECT_FALSE(priceOf(2).front().price.has_value());
    EXPECT_FALSE(prices.replace(connection, row.copyWith({ .level = 9 })));

    // Update with an empty change set writes nothing.
    EXPECT_EQ(prices.update(connection, TestPricesCompanion {}), 0);
    // A computed column with bound values.
    EXPECT_EQ(
        prices.update(connection,
            TestPricesCompanion::custom({ .price = sql(QStringLiteral("IFNULL(price, 0) + ?"), { 2.5 }) }),
            QStringLiteral("level = ?"), { qint64(2) }),
        1);
    EXPECT_EQ(priceOf(2).front().price, 2.5);
    EXPECT_THROW(TestPricesCompanion::custom({ .price = 1.0 }), std::invalid_argument);
}

TEST_F(TableLayer, DateTimesDropTheFraction)
{
    const QDateTime local(QDate(2024, 5, 1), QTime(9, 30, 15, 750));
    notes.insert(connection, TestNotesCompanion { .id = "d", .title = "dt", .stamp = local });
    const TestNote read = notes.select(connection).front();
    ASSERT_TRUE(read.stamp.has_value());
    EXPECT_EQ(read.stamp->time(), QTime(9, 30, 15, 0));
    EXPECT_EQ(read.stamp->timeSpec(), Qt::LocalTime);
    EXPECT_EQ(read.toJson()["stamp"].get<qint64>() % 1000, 0);
    EXPECT_NE(read, read.copyWith({ .stamp = local }));

    // Same instant, but one is marked UTC: not equal as fields; equal JSON.
    const QDateTime utc = QDateTime::fromMSecsSinceEpoch(1500, Qt::UTC);
    const TestNote a = read.copyWith({ .stamp = utc });
    const TestNote b = read.copyWith({ .stamp = utc.toLocalTime() });
    EXPECT_NE(a, b);
    EXPECT_EQ(a.toJson(), b.toJson());
    EXPECT_EQ(a.toJson()["stamp"].get<qint64>(), 1500);
    EXPECT_EQ(FieldCodec<QDateTime>::toSql(utc), SqlValue(qint64(1)));
    EXPECT_TRUE(FieldCodec<QDateTime>::text(utc).endsWith(QLatin1Char('Z')));
    // Before 1970 the second is rounded down.
    EXPECT_EQ(
        FieldCodec<QDateTime>::toSql(QDateTime::fromMSecsSinceEpoch(-1500, Qt::UTC)), SqlValue(qint64(-2)));
}

TEST_F(TableLayer, StorageEncodingsAndRawChecks)
{
    connection.execute(
        QStringLiteral("INSERT INTO test_notes (id, title, flag, amount) VALUES ('t', 'ab', 0, 3)"));
    TestNote n = notes.select(connection).front();
    EXPECT_EQ(n.flag, false);
    EXPECT_EQ(n.amount, 3.0); // a stored integer reads as a real
    connection.execute(QStringLiteral("UPDATE test_notes SET flag = 1"));
    EXPECT_EQ(notes.select(connection).front().flag, true);
    EXPECT_THROW(connection.execute(QStringLiteral("UPDATE test_notes SET flag = 2")), SqliteException);
    // A NULL in a NOT NULL field cannot be read.
    const auto rows = connection.select(QStringLiteral("SELECT NULL AS id, 'x' AS title"));
    EXPECT_THROW(notes.map(rows.front()), RowReadException);
}

TEST_F(TableLayer, PrefixedReadsOfAJoinThroughTwoAliases)
{
    const qint64 base
        = products.insert(connection, ProductsCompanion { .name = "Base", .sellingPrice = 1.0 });
    products.insert(
        connection, ProductsCompanion { .name = "Line", .sellingPrice = 2.0, .baseUnitId = base });
    const auto line = products.createAlias(QStringLiteral("line_p"));
    const auto parent = products.createAlias(QStringLiteral("base_p"));
    const auto rows = connection.select(QStringLiteral("SELECT ") + line.prefixedColumns()
        + QStringLiteral(", ") + parent.prefixedColumns() + QStringLiteral(" FROM ") + line.fromClause()
        + QStringLiteral(" JOIN ") + parent.fromClause()
        + QStringLiteral(" ON line_p.base_unit_id = base_p.id"));
    ASSERT_EQ(rows.size(), 1U);
    const Product l = line.map(rows.front(), QStringLiteral("line_p"));
    const Product b = parent.map(rows.front(), QStringLiteral("base_p"));
    EXPECT_EQ(l.name, QStringLiteral("Line"));
    EXPECT_EQ(b.name, QStringLiteral("Base"));
    EXPECT_EQ(b.id, base);
    // Without a prefix the plain labels are read.
    const auto plain = connection.select(QStringLiteral("SELECT * FROM products WHERE id = ?"), { base });
    EXPECT_EQ(products.map(plain.front()), b);
}

TEST_F(TableLayer, RowEqualityHashAndTextForms)
{
    Product a { .id = 1000000001, .name = QStringLiteral("Tea"), .purchasePrice = 0.0, .sellingPrice = 12.0 };
    Product b = a.copyWith({ .sellingPrice = 12 });
    b.purchasePrice = -0.0;
    EXPECT_EQ(a, b);
    EXPECT_EQ(qHash(a), qHash(b));
    EXPECT_NE(a, a.copyWith({ .name = std::nullopt }));
    Product nan = a;
    nan.averageCost = std::numeric_limits<double>::quiet_NaN();
    const Product nanCopy = nan;
    EXPECT_NE(nan, nanCopy); // NaN equals nothing
    EXPECT_EQ(nan, nan); // the same object
    EXPECT_TRUE(a.toString().startsWith(QStringLiteral("Product(id: 1000000001, userId: null, name: Tea, ")));
    EXPECT_TRUE(a.toString().contains(QStringLiteral("sellingPrice: 12.0,")));
    EXPECT_TRUE(a.toString().endsWith(QStringLiteral("updatedAt: null)")));
    const auto json = a.toJson();
    std::vector<std::string> keys;
    for (auto it = json.begin(); it != json.end(); ++it) {
        keys.push_back(it.key());
    }
    ASSERT_EQ(keys.size(), 24U);
    EXPECT_EQ(keys.front(), "id");
    EXPECT_EQ(keys[7], "averageCost");
    EXPECT_EQ(keys.back(), "updatedAt");
    EXPECT_EQ(json["id"].get<qint64>(), 1000000001);
    // Null fields leave the map with the flag set, and stay as NULL without it.
    EXPECT_EQ(a.toColumns(true).size(), 4U);
    EXPECT_EQ(a.toColumns(false).size(), 24U);
    EXPECT_EQ(a.toCompanion().name.value(), QStringLiteral("Tea"));
    EXPECT_FALSE(a.toCompanion().userId.present());
}

} // namespace
