#include "people_fixture.h"

#include <QDate>
#include <QTime>
#include <algorithm>

namespace {

using namespace korvo::db;

class Customers : public korvo::test::PeopleDaoTest {
protected:
    qint64 add(CustomersCompanion entry)
    {
        return run([&](AppDatabase &db, Connection &) { return db.customersDao().insertCustomer(entry); });
    }
    QStringList page(int offset, const QString &search)
    {
        QStringList names;
        for (const Customer &c : run([&](AppDatabase &db, Connection &) {
                 return db.customersDao().pageActive(offset, search);
             })) {
            names.append(c.name.value_or(QString()));
        }
        return names;
    }
};

TEST_F(Customers, PageActiveFiltersSearchesAndOrdersByName)
{
    add({ .name = QStringLiteral("Zineb"), .phone = QStringLiteral("0770 11"), .isActive = true });
    add({ .name = QStringLiteral("adam"), .barcode = QStringLiteral("CARD-7"), .isActive = std::nullopt });
    add({ .name = QStringLiteral("Hidden"), .phone = QStringLiteral("0770 12"), .isActive = false });
    add({ .name = QStringLiteral("Nour 100%"), .barcode = QStringLiteral("card-8") });

    struct Case {
        const char *search;
        QStringList names;
    };
    const Case cases[] = {
        { "", { QStringLiteral("Nour 100%"), QStringLiteral("Zineb"), QStringLiteral("adam") } },
        { "   ", { QStringLiteral("Nour 100%"), QStringLiteral("Zineb"), QStringLiteral("adam") } },
        { "  ZIN ", { QStringLiteral("Zineb") } },
        { "0770", { QStringLiteral("Zineb") } }, // an inactive match stays out
        { "CARD-7", { QStringLiteral("adam") } }, // card code compared exactly...
        { "card-7", {} }, // ...so its case matters
        { "100%", { QStringLiteral("Nour 100%") } },
        { "0%", { QStringLiteral("Nour 100%") } }, // "%" is a plain character
        { "a_a", {} },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.search);
        EXPECT_EQ(page(0, QString::fromUtf8(c.search)), c.names);
    }
    EXPECT_EQ(page(2, QString()), QStringList { QStringLiteral("adam") });
}

TEST_F(Customers, PagesHoldThirtyRows)
{
    run([](AppDatabase &db, Connection &) {
        for (int i = 0; i < 31; ++i) {
            db.customersDao().insertCustomer(
                { .name = QStringLiteral("c%1").arg(i, 2, 10, QLatin1Char('0')) });
        }
        return 0;
    });
    EXPECT_EQ(page(0, QString()).size(), 30);
    EXPECT_EQ(page(30, QString()), QStringList { QStringLiteral("c30") });
}

TEST_F(Customers, BarcodeLookupsAndLoyaltyPoints)
{
    const QDateTime stamp(QDate(2026, 1, 1), QTime(9, 0));
    const qint64 lower = add({ .name = QStringLiteral("a"),
        .barcode = QStringLiteral("ab12"),
        .loyaltyPoints = 40,
        .updatedAt = stamp });
    const qint64 spaced = add({ .name = QStringLiteral("b"), .barcode = QStringLiteral(" CD34 ") });
    add({ .name = QStringLiteral("c"), .barcode = QString() });
    add({ .name = QStringLiteral("d") });

    const auto found = [&](const QStringList &codes) {
        std::vector<qint64> ids;
        for (const Customer &c :
            run([&](AppDatabase &db, Connection &) { return db.customersDao().getByBarcodes(codes); })) {
            ids.push_back(c.id);
        }
        return ids;
    };
    EXPECT_EQ(found({ QStringLiteral("AB12") }), std::vector<qint64> { lower });
    EXPECT_TRUE(found({ QStringLiteral("CD34") }).empty());
    EXPECT_TRUE(found({}).empty());

    const auto codes = run([](AppDatabase &db, Connection &) { return db.customersDao().barcodesById(); });
    EXPECT_EQ(codes,
        (QHash<qint64, QString> { { lower, QStringLiteral("ab12") }, { spaced, QStringLiteral(" CD34 ") } }));

    EXPECT_EQ(run([](AppDatabase &db, Connection &) { return db.customersDao().loyaltyPointsById(); }),
        (QHash<qint64, qint64> { { lower, 40 } }));
    EXPECT_EQ(
        run([&](AppDatabase &db, Connection &) { return db.customersDao().setLoyaltyPoints(spaced, 5); }), 1);
    EXPECT_EQ(run([&](AppDatabase &db, Connection &) {
        return db.customersDao().setLoyaltyPoints(lower, std::nullopt);
    }),
        1);
    EXPECT_EQ(run([](AppDatabase &db, Connection &) { return db.customersDao().loyaltyPointsById(); }),
        (QHash<qint64, qint64> { { spaced, 5 } }));
    EXPECT_EQ(run([&](AppDatabase &db, Connection &) {
        return db.customersDao().getCustomerById(lower)->updatedAt;
    }).value_or(QDateTime()),
        stamp);
}

TEST_F(Customers, WatchFollowsReplaceAndDelete)
{
    const qint64 id = add({ .name = QStringLiteral("Old"), .balance = 12.5 });
    std::vector<QStringList> seen;
    auto handle = run([&](AppDatabase &db, Connection &) {
        return db.customersDao().watchAllCustomers(&context, [&](std::vector<Customer> rows) {
            QStringList names;
            for (const Customer &c : rows) {
                names.append(c.name.value_or(QString()));
            }
            seen.push_back(names);
        });
    });
    settle();
    Customer row = *run([&](AppDatabase &db, Connection &) { return db.customersDao().getCustomerById(id); });
    row.name = QStringLiteral("New");
    row.balance = std::nullopt;
    EXPECT_TRUE(run([&](AppDatabase &db, Connection &) { return db.customersDao().updateCustomer(row); }));
    settle();
    EXPECT_EQ(
        run([&](AppDatabase &db, Connection &) { return db.customersDao().getCustomerById(id)->balance; }),
        std::nullopt);
    EXPECT_EQ(run([&](AppDatabase &db, Connection &) { return db.customersDao().deleteEntry(row); }), 1);
    settle();
    EXPECT_EQ(seen, (std::vector<QStringList> { { QStringLiteral("Old") }, { QStringLiteral("New") }, {} }));
    row.id = 999;
    EXPECT_FALSE(run([&](AppDatabase &db, Connection &) { return db.customersDao().updateCustomer(row); }));
}

TEST_F(Customers, TypesAndSuppliersReadWriteAndWatch)
{
    std::vector<size_t> typeCounts;
    auto handle = run([&](AppDatabase &db, Connection &) {
        return db.customerTypesDao().watchAll(
            &context, [&](std::vector<CustomerType> rows) { typeCounts.push_back(rows.size()); });
    });
    settle();
    const auto [typeId, supplierId] = run([](AppDatabase &db, Connection &) {
        return std::pair(
            db.customerTypesDao().insert({ .name = QStringLiteral("Wholesale"), .pointsMultiplier = 2.0 }),
            db.suppliersDao().insert(
                { .name = QStringLiteral("Atlas"), .taxNumber = QStringLiteral("TX1") }));
    });
    settle();
    EXPECT_EQ(typeCounts, (std::vector<size_t> { 0, 1 }));

    CustomerType type
        = *run([&](AppDatabase &db, Connection &) { return db.customerTypesDao().getById(typeId); });
    EXPECT_EQ(type.pointsMultiplier, 2.0);
    type.pointsMultiplier = std::nullopt;
    EXPECT_TRUE(run([&](AppDatabase &db, Connection &) { return db.customerTypesDao().updateEntry(type); }));
    EXPECT_EQ(run([&](AppDatabase &db, Connection &) {
        return db.customerTypesDao().getById(typeId)->pointsMultiplier;
    }),
        std::nullopt);

    Supplier supplier
        = *run([&](AppDatabase &db, Connection &) { return db.suppliersDao().getSupplierById(supplierId); });
    EXPECT_EQ(supplier.taxNumber, QStringLiteral("TX1"));
    EXPECT_EQ(run([&](AppDatabase &db, Connection &) { return db.suppliersDao().deleteEntry(supplier); }), 1);
    EXPECT_EQ(
        run([&](AppDatabase &db, Connection &) { return db.suppliersDao().getSupplierById(supplierId); }),
        std::nullopt);
    EXPECT_EQ(run([&](AppDatabase &db, Connection &) { return db.customerTypesDao().deleteEntry(type); }), 1);
}

TEST_F(Customers, PriceKeysOfInvoices)
{
    run([](AppDatabase &db, Connection &c) {
        const QDateTime now = QDateTime::currentDateTime();
        const auto price
            = [&](qint64 customer, qint64 product, qint64 variation, qint64 unit, const char *invoice) {
                  CustomerProductPricesCompanion row { .customerId = customer,
                      .productId = product,
                      .variationId = variation,
                      .unitId = unit,
                      .unitPrice = 9.5,
                      .soldAt = now };
                  if (invoice) {
                      row.invoiceId = QString::fromLatin1(invoice);
                  }
                  db.customerProductPrices().insert(c, row, InsertMode::Replace);
              };
        price(1, 10, 0, 0, "INV-1");
        price(1, 10, 0, 3, "INV-1");
        price(1, 11, 0, 0, "INV-2");
        price(2, 10, 0, 0, nullptr);
        return 0;
    });
    const auto keys = [&](const QSet<QString> &invoices) {
        return run([&](AppDatabase &db, Connection &) {
            return db.customerProductPricesDao().keysOfInvoices(invoices);
        });
    };
    EXPECT_EQ(keys({ QStringLiteral("INV-1"), QStringLiteral("INV-9") }),
        (std::set<PriceKey> { { 1, 10, 0, 0 }, { 1, 10, 0, 3 } }));
    EXPECT_TRUE(keys({}).empty());
    EXPECT_TRUE(keys({ QStringLiteral("INV-9") }).empty());
    EXPECT_EQ(run([](AppDatabase &db, Connection &) {
        return db.customerProductPricesDao().forProduct(1, 10);
    }).size(),
        2U);
}

} // namespace
