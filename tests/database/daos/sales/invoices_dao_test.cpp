#include "database/daos/dao_fixture.h"
#include "database/daos/sales/invoice_payments_dao.h"
#include "database/daos/sales/invoices_dao.h"
#include "database/layer/invalid_data_exception.h"

#include <QDateTime>

namespace {

using namespace korvo::db;
using korvo::test::await;

class InvoicesDaoTest : public korvo::test::DaoFixture {
protected:
    void add(InvoicesCompanion cs)
    {
        run([&](AppDatabase &d) { return d.invoicesDao().insert(cs); });
    }
    // A credit sale to customer 1 that still owes 10; cases change one field.
    static InvoicesCompanion creditSale(const QString &id)
    {
        InvoicesCompanion cs;
        cs.id = id;
        cs.customerId = 1;
        cs.paymentType = QStringLiteral("deferred");
        cs.dueAmount = 10.0;
        cs.invoiceDate = QDateTime::fromSecsSinceEpoch(1000);
        cs.createdAt = QDateTime::fromSecsSinceEpoch(1000);
        return cs;
    }
    std::vector<QString> ids(const std::vector<Invoice> &rows)
    {
        std::vector<QString> out;
        for (const Invoice &r : rows) {
            out.push_back(r.id);
        }
        return out;
    }
};

TEST_F(InvoicesDaoTest, OpenCreditInvoicesOfAParty)
{
    struct Case {
        const char *id;
        std::function<void(InvoicesCompanion &)> change;
        bool listed;
    };
    const Case cases[] = {
        { "null-type-null-status", [](InvoicesCompanion &) {}, true },
        { "sale-confirmed",
            [](InvoicesCompanion &c) {
                c.invoiceType = QStringLiteral("sale");
                c.status = QStringLiteral("confirmed");
            },
            true },
        { "draft", [](InvoicesCompanion &c) { c.status = QStringLiteral("draft"); }, true },
        { "cancelled", [](InvoicesCompanion &c) { c.status = QStringLiteral("cancelled"); }, false },
        { "paid", [](InvoicesCompanion &c) { c.dueAmount = 0.0; }, false },
        { "null-due", [](InvoicesCompanion &c) { c.dueAmount = std::nullopt; }, false },
        { "cash", [](InvoicesCompanion &c) { c.paymentType = QStringLiteral("cash"); }, false },
        { "return", [](InvoicesCompanion &c) { c.invoiceType = QStringLiteral("return_sale"); }, false },
        { "offer", [](InvoicesCompanion &c) { c.invoiceType = QStringLiteral("offer"); }, false },
        { "purchase", [](InvoicesCompanion &c) { c.invoiceType = QStringLiteral("purchase"); }, false },
        { "other-customer", [](InvoicesCompanion &c) { c.customerId = 2; }, false },
    };
    std::vector<QString> expected;
    for (const Case &c : cases) {
        InvoicesCompanion cs = creditSale(QString::fromLatin1(c.id));
        c.change(cs);
        add(cs);
        if (c.listed) {
            expected.push_back(QString::fromLatin1(c.id));
        }
    }
    EXPECT_EQ(
        ids(run([](AppDatabase &d) { return d.invoicesDao().getDefferdInvoicesByCustomerID(1); })), expected);
}

TEST_F(InvoicesDaoTest, OpenCreditInvoicesComeOldestFirst)
{
    auto at = [](const QString &id, qint64 date, qint64 created) {
        InvoicesCompanion cs = creditSale(id);
        cs.customerId = std::nullopt;
        cs.supplierId = 5;
        cs.invoiceType = QStringLiteral("purchase");
        cs.invoiceDate = QDateTime::fromSecsSinceEpoch(date);
        cs.createdAt = QDateTime::fromSecsSinceEpoch(created);
        return cs;
    };
    add(at(QStringLiteral("c"), 2000, 100));
    add(at(QStringLiteral("b"), 1000, 300));
    add(at(QStringLiteral("a"), 1000, 200));
    InvoicesCompanion sale = at(QStringLiteral("sale"), 10, 10);
    sale.invoiceType = QStringLiteral("sale");
    add(sale);
    EXPECT_EQ(ids(run([](AppDatabase &d) { return d.invoicesDao().getDefferdInvoicesBySupplierID(5); })),
        (std::vector<QString> { QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c") }));
}

TEST_F(InvoicesDaoTest, LookUpsByIdCodeAndParty)
{
    InvoicesCompanion cancelled = creditSale(QStringLiteral("ID-ONE"));
    cancelled.status = QStringLiteral("cancelled");
    cancelled.invoiceNumber = QStringLiteral("inv-0012");
    cancelled.supplierId = 3;
    add(cancelled);
    InvoicesCompanion local = creditSale(QStringLiteral("id-two"));
    local.customerId = 2;
    local.localInvoiceNumber = QStringLiteral("A7K2-00009");
    add(local);

    struct Case {
        QString code;
        std::optional<QString> found;
    };
    const Case cases[] = {
        { QStringLiteral("  INV-0012 "), QStringLiteral("ID-ONE") },
        { QStringLiteral("id-one"), QStringLiteral("ID-ONE") },
        { QStringLiteral("a7k2-00009"), QStringLiteral("id-two") },
        { QStringLiteral("   "), std::nullopt },
        { QStringLiteral("inv-00"), std::nullopt },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code.toStdString());
        const auto row = run([&](AppDatabase &d) { return d.invoicesDao().findByCode(c.code); });
        EXPECT_EQ(row ? std::optional<QString>(row->id) : std::nullopt, c.found);
    }

    EXPECT_TRUE(run([](AppDatabase &d) { return d.invoicesDao().existsForCustomer(1); }));
    EXPECT_TRUE(run([](AppDatabase &d) { return d.invoicesDao().existsForSupplier(3); }));
    EXPECT_FALSE(run([](AppDatabase &d) { return d.invoicesDao().existsForCustomer(3); }));
    EXPECT_FALSE(run([](AppDatabase &d) { return d.invoicesDao().existsForSupplier(1); }));
    EXPECT_FALSE(
        run([](AppDatabase &d) { return d.invoicesDao().getById(QStringLiteral("id-one")).has_value(); }));

    EXPECT_TRUE(run(
        [](AppDatabase &d) { return d.invoicesDao().updateProfitTotal(QStringLiteral("id-two"), 12.345); }));
    EXPECT_FALSE(
        run([](AppDatabase &d) { return d.invoicesDao().updateProfitTotal(QStringLiteral("none"), 1.0); }));
    const auto two = run([](AppDatabase &d) { return d.invoicesDao().getById(QStringLiteral("id-two")); });
    ASSERT_TRUE(two.has_value());
    EXPECT_EQ(two->totalProfit, 12.35);
    ASSERT_TRUE(two->updatedAt.has_value());
    EXPECT_LE(qAbs(two->updatedAt->secsTo(QDateTime::currentDateTime())), 5);
}

TEST_F(InvoicesDaoTest, LastLocalSequence)
{
    struct Case {
        std::vector<const char *> numbers;
        qint64 expected;
    };
    const Case cases[] = {
        { {}, 0 },
        { { "A7K2-00009", "A7K2-00012" }, 12 },
        { { "X-12B" }, 12 },
        { { "A-B-7", "Q-3" }, 3 }, // only the text after the first "-" is read
        { { "40" }, 40 },
        { { "A-xyz" }, 0 },
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(n);
        run([](AppDatabase &d) { return d.invoices().deleteWhere(d.connection(), QString()); });
        for (const char *number : c.numbers) {
            InvoicesCompanion cs;
            cs.id = QStringLiteral("i%1").arg(++n);
            cs.localInvoiceNumber = QString::fromLatin1(number);
            add(cs);
        }
        add(InvoicesCompanion {}); // a pulled invoice without a local number
        EXPECT_EQ(
            run([](AppDatabase &d) { return d.invoicesDao().getLastLocalInvoiceSequence(); }), c.expected);
    }
}

InvoicePaymentsCompanion payment(const QString &invoiceId, const QString &method, double amount, qint64 order)
{
    InvoicePaymentsCompanion cs;
    cs.invoiceId = invoiceId;
    cs.vaultId = 1;
    cs.method = method;
    cs.amount = amount;
    cs.sortOrder = order;
    return cs;
}

TEST_F(InvoicesDaoTest, PaymentLinesByInvoiceInTheirOrder)
{
    const QString a = QStringLiteral("a");
    run([&](AppDatabase &d) {
        d.invoicePaymentsDao().replaceForInvoice(
            a, { payment(a, QStringLiteral("card"), 5.0, 2), payment(a, QStringLiteral("cash"), 7.0, 1) });
        d.invoicePaymentsDao().replaceForInvoice(QStringLiteral("b"), {});
        return 0;
    });
    const auto one = run([&](AppDatabase &d) { return d.invoicePaymentsDao().forInvoice(a); });
    ASSERT_EQ(one.size(), 2U);
    EXPECT_EQ(one[0].method, QStringLiteral("cash"));
    EXPECT_EQ(one[1].method, QStringLiteral("card"));

    const auto map = run([&](AppDatabase &d) {
        return d.invoicePaymentsDao().forInvoices({ a, QStringLiteral("b"), QStringLiteral("c") });
    });
    EXPECT_EQ(map.size(), 1);
    ASSERT_TRUE(map.contains(a));
    EXPECT_EQ(map[a].size(), 2U);
    EXPECT_EQ(map[a][0].sortOrder, 1);
    EXPECT_TRUE(run([](AppDatabase &d) { return d.invoicePaymentsDao().forInvoices({}); }).isEmpty());

    // A line that cannot be stored leaves the old lines in place.
    EXPECT_THROW(run([&](AppDatabase &d) {
        d.invoicePaymentsDao().replaceForInvoice(a,
            { payment(a, QStringLiteral("cash"), 1.0, 0),
                payment(a, QStringLiteral("much-too-long-method"), 1.0, 1) });
        return 0;
    }),
        InvalidDataException);
    EXPECT_EQ(run([&](AppDatabase &d) { return d.invoicePaymentsDao().forInvoice(a); }).size(), 2U);
    EXPECT_EQ(run([&](AppDatabase &d) { return d.invoicePaymentsDao().deleteForInvoice(a); }), 2);
}

TEST_F(InvoicesDaoTest, PaymentsOfManyInvoicesAreReadInSlices)
{
    QSet<QString> wanted;
    run([&](AppDatabase &d) {
        return d.connection().transaction([&] {
            for (int i = 0; i < 1200; ++i) {
                const QString id = QStringLiteral("inv-%1").arg(i);
                wanted.insert(id);
                d.invoicePayments().insert(d.connection(), payment(id, QStringLiteral("cash"), 1.0, 0));
            }
            return 0;
        });
    });
    EXPECT_EQ(run([&](AppDatabase &d) { return d.invoicePaymentsDao().forInvoices(wanted); }).size(), 1200);
}

} // namespace
