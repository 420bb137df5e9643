#include "database/all_daos.h"
#include "database/all_tables.h"
#include "database/app_database.h"
#include "database/migrations/old_schema.h"
#include "database/search_index.h"
#include "support/async.h"
#include "support/log_capture.h"
#include "support/temp_files.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>
#include <random>
#include <sqlite3.h>
#include <unistd.h>

namespace {

using namespace korvo::db;
using korvo::test::await;

const char *const kKillChildFile = "KORVO_SEARCH_INDEX_CHILD_FILE";

std::vector<qint64> idsOf(const std::vector<Product> &rows)
{
    std::vector<qint64> out;
    for (const Product &row : rows) {
        out.push_back(row.id);
    }
    return out;
}

std::vector<qint64> idsOf(const std::vector<Customer> &rows)
{
    std::vector<qint64> out;
    for (const Customer &row : rows) {
        out.push_back(row.id);
    }
    return out;
}

class SearchIndexTest : public ::testing::Test {
protected:
    korvo::test::TempFolder folder;
    QString file = folder.path(QStringLiteral("pos_db.sqlite"));
    std::unique_ptr<AppDatabase> db = AppDatabase::forTesting(file);

    template <typename F> auto run(F fn)
    {
        return await(db->run([&](Connection &c) { return fn(c); }));
    }
    void script(const QString &sql)
    {
        run([&](Connection &c) { c.executeScript(sql); });
    }
    void reopen()
    {
        db.reset();
        db = AppDatabase::forTesting(file);
        run([](Connection &c) { return c.scalar(QStringLiteral("SELECT 1")); });
    }
    // Inside a block: the searches below take the index, or their LIKE form alone.
    void useIndexes(bool on)
    {
        db->memory<SearchIndexState>().products = on;
        db->memory<SearchIndexState>().customers = on;
    }
    std::vector<qint64> productSearch(const QString &text, int limit = 100, int offset = 0)
    {
        return idsOf(db->productsDao().searchWithStockPaginated(text, limit, offset, false, false));
    }
    // Every index, once caught up, holds exactly the words of its table's rows, no row more or less.
    void expectIndexesExact()
    {
        run([](Connection &c) {
            for (const SearchIndexDef *index : search_index::all()) {
                SCOPED_TRACE(index->name.toStdString());
                search_index::catchUp(c, *index);
                EXPECT_EQ(search_index::indexedRows(c, *index), search_index::tableRows(c, *index));
                EXPECT_NO_THROW(c.execute(QStringLiteral("INSERT INTO ") + index->name + QStringLiteral(" (")
                    + index->name + QStringLiteral(") VALUES ('integrity-check')")));
            }
        });
    }
};

// Both forms of a search over the same rows, for queries whose words are pieces of the stored
// texts (so most find something) and random ones.
class SearchIndexProperty : public SearchIndexTest, public ::testing::WithParamInterface<int> { };

QString randomText(std::mt19937 &rng, int maxLength)
{
    static const QStringList pools {
        QStringLiteral("abcdeklmoxyzABCDEKLMOXYZ"),
        QStringLiteral("éèêàçôœÉÈÊÀÇÔŒeacoEACO"),
        QStringLiteral("محمدعليسنبكتاب"),
        QStringLiteral("مُحَمَّدعَلِيّسْ"),
        QStringLiteral("0123456789"),
        QStringLiteral("%_\\'\" -"),
    };
    const QString &main = pools[std::uniform_int_distribution<int>(0, int(pools.size()) - 1)(rng)];
    const int length = std::uniform_int_distribution<int>(0, maxLength)(rng);
    QString out;
    for (int i = 0; i < length; ++i) {
        const bool stray = std::uniform_int_distribution<int>(0, 4)(rng) == 0;
        const QString &pool
            = stray ? pools[std::uniform_int_distribution<int>(0, int(pools.size()) - 1)(rng)] : main;
        out += pool[std::uniform_int_distribution<int>(0, int(pool.size()) - 1)(rng)];
    }
    return out;
}

QString randomWord(std::mt19937 &rng, const QStringList &stored)
{
    if (stored.isEmpty() || std::uniform_int_distribution<int>(0, 9)(rng) < 4) {
        return randomText(rng, 6);
    }
    const QString &source = stored[std::uniform_int_distribution<int>(0, int(stored.size()) - 1)(rng)];
    const int from = std::uniform_int_distribution<int>(0, std::max(0, int(source.size()) - 1))(rng);
    QString word = source.mid(from, std::uniform_int_distribution<int>(1, 7)(rng));
    switch (std::uniform_int_distribution<int>(0, 2)(rng)) {
    case 0:
        return word.toUpper();
    case 1:
        return word.toLower();
    default:
        return word;
    }
}

TEST_P(SearchIndexProperty, SameRowsInTheSameOrderWithAndWithoutTheIndex)
{
    std::mt19937 rng(static_cast<unsigned>(GetParam()));
    auto maybe = [&](const QString &text) {
        return std::uniform_int_distribution<int>(0, 9)(rng) == 0 ? SqlValue() : SqlValue(text);
    };
    QStringList stored;
    auto fill = [&](Connection &c) {
        c.execute(QStringLiteral("INSERT INTO warehouses (id, name) VALUES (1, 'Main')"));
        for (int i = 1; i <= 300; ++i) {
            const QString name = randomText(rng, 14);
            const QString barcode = randomText(rng, 13);
            const QString sku = randomText(rng, 8);
            stored << name << barcode << sku;
            c.execute(QStringLiteral(
                          "INSERT INTO products (id, name, barcode, sku, is_active) VALUES (?, ?, ?, ?, ?)"),
                { qint64(i * 3), maybe(name), maybe(barcode), maybe(sku), qint64(i % 5 != 0) });
            if (i % 2 == 0) {
                c.execute(
                    QStringLiteral("INSERT INTO product_stocks (product_id, warehouse_id, variation_id, "
                                   "quantity) VALUES (?, 1, 0, ?)"),
                    { qint64(i * 3), double(i % 3) });
            }
            const QString customer = randomText(rng, 14);
            const QString phone = randomText(rng, 10);
            const QString card = randomText(rng, 8);
            stored << customer << phone << card;
            // Few distinct names, so that ties in the name order show.
            c.execute(
                QStringLiteral(
                    "INSERT INTO customers (id, name, phone, barcode, is_active) VALUES (?, ?, ?, ?, ?)"),
                { qint64(i), i % 7 == 0 ? SqlValue(QStringLiteral("Same name")) : maybe(customer),
                    maybe(phone), maybe(card), i % 6 == 0 ? SqlValue() : SqlValue(qint64(i % 4 != 0)) });
        }
    };
    run([&](Connection &c) { c.transaction([&] { fill(c); }); });
    int found = 0;
    for (int q = 0; q < 80; ++q) {
        QStringList words;
        const int count = std::uniform_int_distribution<int>(1, 3)(rng);
        for (int w = 0; w < count; ++w) {
            words << randomWord(rng, stored);
        }
        const QString query = words.join(QLatin1Char(' '));
        SCOPED_TRACE(query.toStdString());
        run([&](Connection &) {
            auto both = [&](auto read) {
                useIndexes(true);
                const auto narrowed = read();
                useIndexes(false);
                const auto plain = read();
                useIndexes(true);
                EXPECT_EQ(narrowed, plain);
                return plain.size();
            };
            ProductsDao &products = db->productsDao();
            found += both([&] { return idsOf(products.searchWithStockPaginated(query, 20, 0, true, true)); })
                > 0;
            both([&] { return idsOf(products.searchWithStockPaginated(query, 1000, 0, false, false)); });
            both([&] {
                return idsOf(
                    products.searchWithCatAndStockPaginated(query, std::nullopt, 1, 7, 3, false, true));
            });
            both([&] { return db->customersDao().pageActive(0, query); });
            both([&] { return db->customersDao().pageActive(30, query); });
            // Each word alone, as typed in the customer picker.
            found += both([&] { return idsOf(db->customersDao().pageActive(0, words.first())); }) > 0;
        });
    }
    // The queries must reach rows, or the comparison proves nothing.
    EXPECT_GT(found, 40);
}

INSTANTIATE_TEST_SUITE_P(Seeds, SearchIndexProperty, ::testing::Range(1, 6));

struct TrickyCase {
    const char *label;
    QString text;
    std::vector<qint64> expected;
};

class SearchIndexTricky : public SearchIndexTest, public ::testing::WithParamInterface<TrickyCase> { };

TEST_P(SearchIndexTricky, BothFormsGiveTheLikeRows)
{
    script(QStringLiteral(
        "INSERT INTO products (id, name, barcode, sku) VALUES "
        "(1, 'Cola 1L', '6200000000011', 'COLA-1L'), (2, 'Eau 50%', '6200000000028', 'EAU_50'), "
        "(3, 'Pepsi_Max', NULL, 'PM\\01'), (4, 'L''Oréal crème', '6200000000042', 'O''REAL'), "
        "(5, 'Say \"hi\"', NULL, NULL), (6, 'محمد', '6211111111111', 'AR-1'), (7, 'مُحَمَّد', NULL, NULL), "
        "(8, 'ÉCOLE', NULL, 'École'), (9, 'école', NULL, NULL), (10, NULL, '123', 'x'), "
        "(11, 'Pepsi Max', NULL, NULL);"));
    const TrickyCase &c = GetParam();
    for (const bool indexed : { true, false }) {
        SCOPED_TRACE(indexed ? "with the index" : "LIKE alone");
        run([&](Connection &) {
            useIndexes(indexed);
            EXPECT_EQ(productSearch(c.text), c.expected);
        });
    }
}

INSTANTIATE_TEST_SUITE_P(Tokens, SearchIndexTricky,
    ::testing::Values(TrickyCase { "ShortWordKeepsLike", QStringLiteral("co"), { 1, 8, 9 } },
        TrickyCase { "AsciiCaseFolds", QStringLiteral("cOLa"), { 1 } },
        TrickyCase { "PercentIsLiteral", QStringLiteral("50%"), { 2 } },
        TrickyCase { "UnderscoreIsLiteral", QStringLiteral("i_m"), { 3 } },
        TrickyCase { "BackslashIsLiteral", QStringLiteral("m\\0"), { 3 } },
        TrickyCase { "Apostrophe", QStringLiteral("l'o"), { 4 } },
        TrickyCase { "DoubleQuotes", QStringLiteral("\"hi\""), { 5 } },
        TrickyCase { "ArabicWithoutMarks", QStringLiteral("محمد"), { 6 } },
        TrickyCase { "ArabicWithMarks", QStringLiteral("مُحَمَّد"), { 7 } },
        // LIKE folds ASCII letters only: the index's wider folding must not add rows.
        TrickyCase { "AccentedCapitalsStayApart", QStringLiteral("ÉCOLE"), { 8 } },
        TrickyCase { "AccentedSmallStayApart", QStringLiteral("école"), { 9 } },
        TrickyCase { "BarcodeDigitsAndShortWord", QStringLiteral("62000 1l"), { 1 } },
        TrickyCase { "BarcodeRun", QStringLiteral("0000000"), { 1, 2, 4 } },
        TrickyCase { "NullNameBarcode", QStringLiteral("123"), { 10 } },
        TrickyCase { "OneWordMissing", QStringLiteral("cola zzz"), {} },
        TrickyCase { "Blank", QStringLiteral("   "), { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 } }),
    [](const auto &info) { return std::string(info.param.label); });

TEST_F(SearchIndexTest, CustomerPickerKeepsItsWholeTextRule)
{
    script(QStringLiteral(
        "INSERT INTO customers (id, name, phone, barcode, is_active) VALUES "
        "(1, 'Ali Ben Salah', '0550 12 34', 'ab12', 1), (2, 'Ali Bensalem', NULL, 'AB12', NULL), "
        "(3, 'Ben Ali', '0550123', NULL, 1), (4, 'Ali Ben Salah', NULL, NULL, 0);"));
    struct Case {
        QString text;
        std::vector<qint64> expected;
    };
    const std::vector<Case> cases {
        // The words stay together: "Ben Ali" is not "Ali Ben".
        { QStringLiteral(" ali ben "), { 1, 2 } },
        { QStringLiteral("ben ali"), { 3 } },
        // The card code compares exactly, letter case included.
        { QStringLiteral("AB12"), { 2 } },
        { QStringLiteral("0550 12"), { 1 } },
        { QStringLiteral("0550"), { 1, 3 } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        for (const bool indexed : { true, false }) {
            run([&](Connection &) {
                useIndexes(indexed);
                EXPECT_EQ(idsOf(db->customersDao().pageActive(0, c.text)), c.expected);
            });
        }
    }
}

TEST_F(SearchIndexTest, EveryWriteKeepsTheIndexExact)
{
    run([&](Connection &) {
        return db->productsDao().insert(ProductsCompanion {
            .id = qint64(1), .name = QStringLiteral("Cola"), .barcode = QStringLiteral("111222") });
    });
    expectIndexesExact();

    struct Step {
        const char *label;
        std::function<void(Connection &)> write;
        QString word;
        std::vector<qint64> expected;
    };
    const std::vector<Step> steps {
        { "replaced whole by INSERT OR REPLACE",
            [](Connection &c) {
                c.execute(QStringLiteral(
                    "INSERT OR REPLACE INTO products (id, name, barcode) VALUES (1, 'Fanta', '333')"));
            },
            QStringLiteral("cola"), {} },
        { "renamed",
            [this](Connection &) {
                db->productsDao().updateEntryWrite(
                    ProductsCompanion { .id = qint64(1), .name = QStringLiteral("Sprite") });
            },
            QStringLiteral("sprite"), { 1 } },
        { "price only", [this](Connection &) { db->productsDao().updatePurchasePrice(1, 2.5); },
            QStringLiteral("sprite"), { 1 } },
        { "given the server's id",
            [](Connection &c) { c.execute(QStringLiteral("UPDATE products SET id = 40 WHERE id = 1")); },
            QStringLiteral("sprite"), { 40 } },
        { "upserted",
            [](Connection &c) {
                c.execute(
                    QStringLiteral("INSERT INTO products (id, name) VALUES (40, 'x') ON CONFLICT (id) DO "
                                   "UPDATE SET sku = 'SKU-777'"));
            },
            QStringLiteral("u-77"), { 40 } },
        { "deleted", [this](Connection &) { db->productsDao().deleteById(40); }, QStringLiteral("sprite"),
            {} },
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.label);
        run([&](Connection &c) { c.transaction([&] { step.write(c); }); });
        EXPECT_EQ(run([&](Connection &) { return productSearch(step.word); }), step.expected);
        expectIndexesExact();
    }
}

TEST_F(SearchIndexTest, WipeEmptiesTheIndexesWithTheirTables)
{
    script(QStringLiteral("INSERT INTO products (id, name) VALUES (1, 'Cola'), (2, 'Fanta');"
                          "INSERT INTO customers (id, name) VALUES (1, 'Ali');"));
    await(db->deleteAllData());
    expectIndexesExact();
    EXPECT_EQ(run([](Connection &c) { return search_index::indexedRows(c, search_index::products()); }), 0);
    // The triggers are back: a row written after the wipe is found.
    script(QStringLiteral("INSERT INTO products (id, name) VALUES (3, 'Cola zero');"));
    EXPECT_EQ(
        run([&](Connection &) { return productSearch(QStringLiteral("cola")); }), std::vector<qint64> { 3 });
    expectIndexesExact();
}

struct DamageCase {
    const char *label;
    const char *damage; // run on the closed file, before the product "Lost tea" is written
};

class SearchIndexDamage : public SearchIndexTest, public ::testing::WithParamInterface<DamageCase> { };

TEST_P(SearchIndexDamage, IsMendedAtTheNextOpen)
{
    script(QStringLiteral("INSERT INTO products (id, name) VALUES (1, 'Green tea');"));
    db.reset();
    {
        Connection raw(file);
        raw.open();
        raw.executeScript(QString::fromUtf8(GetParam().damage));
        raw.execute(QStringLiteral("INSERT INTO products (id, name) VALUES (2, 'Lost tea')"));
    }
    korvo::test::LogCapture log;
    reopen();
    EXPECT_EQ(log.linesStartingWith(QStringLiteral("SearchIndex:")),
        QStringList { QStringLiteral("SearchIndex: rebuilt perf_products") });
    expectIndexesExact();
    EXPECT_EQ(run([&](Connection &) { return productSearch(QStringLiteral("tea")); }),
        (std::vector<qint64> { 1, 2 }));
}

INSTANTIATE_TEST_SUITE_P(Damage, SearchIndexDamage,
    ::testing::Values(DamageCase { "TableMissing", "DROP TABLE perf_products;" },
        // The writes cannot reach a missing queue: its triggers go too.
        DamageCase { "QueueMissing",
            "DROP TRIGGER perf_products_ai; DROP TRIGGER perf_products_ad; DROP TRIGGER perf_products_au; "
            "DROP "
            "TABLE perf_products_pending;" },
        DamageCase { "TriggerMissing", "DROP TRIGGER perf_products_ai;" },
        DamageCase { "TriggerOfAnotherRelease",
            "DROP TRIGGER perf_products_ai; CREATE TRIGGER perf_products_ai AFTER INSERT ON products BEGIN "
            "SELECT 1; END;" },
        DamageCase {
            "RowCountDisagrees", "INSERT INTO perf_products (rowid, name) VALUES (99, 'Ghost tea');" }),
    [](const auto &info) { return std::string(info.param.label); });

TEST_F(SearchIndexTest, SchemaRepairRestoresATableAndTheIndexFollows)
{
    script(QStringLiteral("INSERT INTO customers (id, name) VALUES (1, 'Ali');"));
    db.reset();
    {
        Connection raw(file);
        raw.open();
        // The table's triggers go with it; the index keeps the old row.
        raw.executeScript(QStringLiteral("DROP TABLE customers;"));
    }
    korvo::test::LogCapture log;
    reopen();
    EXPECT_EQ(log.linesStartingWith(QStringLiteral("SchemaRepair:")),
        QStringList { QStringLiteral("SchemaRepair: restored customers") });
    expectIndexesExact();
    script(QStringLiteral("INSERT INTO customers (id, name) VALUES (2, 'Alia');"));
    EXPECT_EQ(
        run([&](Connection &) { return idsOf(db->customersDao().pageActive(0, QStringLiteral("ali"))); }),
        std::vector<qint64> { 2 });
    expectIndexesExact();
}

TEST_F(SearchIndexTest, UpgradedFileGetsItsIndexes)
{
    db.reset();
    {
        Connection raw(file);
        raw.open();
        korvo::test::buildOldSchema(raw, 55);
        raw.executeScript(
            QStringLiteral("INSERT INTO products (id, name, selling_price) VALUES (7, 'Mint tea', 1.2);"
                           "INSERT INTO customers (id, name, phone) VALUES (3, 'Ali', '0550');"));
    }
    reopen();
    expectIndexesExact();
    EXPECT_EQ(
        run([&](Connection &) { return productSearch(QStringLiteral("mint")); }), std::vector<qint64> { 7 });
    EXPECT_EQ(
        run([&](Connection &) { return idsOf(db->customersDao().pageActive(0, QStringLiteral("055"))); }),
        std::vector<qint64> { 3 });
}

// Writes products on a plain connection of its own and ends the process before the commit.
TEST(SearchIndexKillChild, InsertAndDieBeforeCommit)
{
    const QByteArray file = qgetenv(kKillChildFile);
    if (file.isEmpty()) {
        GTEST_SKIP() << "runs only as the child of SearchIndexTest.KilledWriterLeavesIndexAndTableInStep";
    }
    sqlite3 *handle = nullptr;
    ASSERT_EQ(sqlite3_open(file.constData(), &handle), SQLITE_OK);
    // A small cache makes the uncommitted pages reach the file before the end.
    ASSERT_EQ(
        sqlite3_exec(handle,
            "PRAGMA cache_size = 4; BEGIN; "
            "WITH RECURSIVE n(i) AS (SELECT 100 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
            "INSERT INTO products (id, name, barcode) SELECT i, 'Half written ' || i, 'HW' || i FROM n;",
            nullptr, nullptr, nullptr),
        SQLITE_OK);
    _exit(0);
}

TEST_F(SearchIndexTest, KilledWriterLeavesIndexAndTableInStep)
{
    script(QStringLiteral("INSERT INTO products (id, name) VALUES (1, 'Written tea');"));
    db.reset();
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kKillChildFile), file);
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(),
        { QStringLiteral("--gtest_filter=SearchIndexKillChild.InsertAndDieBeforeCommit") });
    ASSERT_TRUE(child.waitForFinished(60000));
    ASSERT_EQ(child.exitCode(), 0) << child.readAll().toStdString();
    // The dead writer's changes reached the file; its hot journal undoes them at the next open.
    ASSERT_TRUE(QFile::exists(file + QStringLiteral("-journal")));

    korvo::test::LogCapture log;
    reopen();
    // Nothing to mend: the lost transaction took its queued rows with it.
    EXPECT_TRUE(log.linesStartingWith(QStringLiteral("SearchIndex:")).isEmpty());
    expectIndexesExact();
    EXPECT_EQ(run([&](Connection &) { return productSearch(QStringLiteral("written")); }),
        std::vector<qint64> { 1 });
}

} // namespace
