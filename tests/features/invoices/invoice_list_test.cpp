#include "core/errors/user_facing_exception.h"
#include "database/daos/sales/invoice_list_dao.h"
#include "features/invoices/data/repositories/invoice_repository.h"
#include "features/invoices/invoice_fixture.h"
#include "support/async.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {
namespace invoice_list_test {

using namespace korvo;

// The day the list tests turn around, at local midnight.
const QDateTime kDay(QDate(2026, 3, 10), QTime(0, 0));

qint64 secs(const QDateTime &at)
{
    return at.toSecsSinceEpoch();
}

struct Stored {
    const char *id;
    const char *type; // nullptr for NULL
    const char *status;
    const char *payment;
    std::optional<qint64> customer;
    std::optional<qint64> supplier;
    std::optional<qint64> user;
    QDateTime date;
    std::optional<double> total;
    const char *number;
    const char *local;
};

class InvoiceList : public test::InvoiceFixture {
protected:
    InvoiceList()
    {
        sql(QStringLiteral("INSERT INTO users (id, name, username, password, role_id) VALUES (1, 'Amal', "
                           "'amal', 'x', 1), (2, 'Badr', 'badr', 'x', 1)"));
        sql(QStringLiteral("INSERT INTO customers (id, name, balance) VALUES (19, 'Adel', 0)"));
    }

    static db::SqlValue text(const char *value)
    {
        return value ? db::SqlValue(QString::fromUtf8(value)) : db::SqlValue();
    }
    template <typename T> static db::SqlValue opt(const std::optional<T> &value)
    {
        return value ? db::SqlValue(*value) : db::SqlValue();
    }
    void store(const Stored &s, qint64 createdOffset = 0)
    {
        sql(QStringLiteral(
                "INSERT INTO invoices (id, invoice_type, status, payment_type, customer_id, supplier_id, "
                "user_id, invoice_date, total_amount, net_total, invoice_number, local_invoice_number, "
                "created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 999, ?, ?, ?)"),
            { QString::fromUtf8(s.id), text(s.type), text(s.status), text(s.payment), opt(s.customer),
                opt(s.supplier), opt(s.user), secs(s.date), opt(s.total), text(s.number), text(s.local),
                secs(s.date) + createdOffset });
    }
    void storeReturn(const char *id, const char *type, const char *status, const char *originalId)
    {
        sql(QStringLiteral(
                "INSERT INTO invoices (id, invoice_type, status, related_invoice_id, invoice_date) "
                "VALUES (?, ?, ?, ?, ?)"),
            { QString::fromUtf8(id), text(type), text(status), QString::fromUtf8(originalId),
                secs(kDay.addDays(-30)) });
    }

    // Five documents over four days: a cash sale and its return to Salma, a credit purchase
    // from Nour late on the day, a card quotation at the next midnight for a customer that is
    // gone, and a cancelled walk-in sale.
    void storeFive()
    {
        store({ "i1", "sale", "confirmed", "cash", Customer, {}, 1, kDay.addDays(-1).addSecs(12 * 3600), 300,
            nullptr, "ZZ22-00001" });
        store({ "i2", "return_sale", "confirmed", "cash", Customer, {}, 1, kDay.addSecs(9 * 3600), 100,
            "S-0002", "ZZ22-00002" });
        store({ "i3", "purchase", "draft", "deferred", {}, Supplier, 2, kDay.addSecs(86399), 50, "",
            "ZZ22-00003" });
        store({ "i4", "offer", "confirmed", "card", 21, {}, 2, kDay.addDays(1), 50, nullptr, nullptr });
        store({ "i5", "sale", "cancelled", "deferred", {}, {}, {}, kDay.addDays(-2), 70, "S-0005", nullptr });
    }

    InvoiceRepository repository()
    {
        InvoiceRepository::Inputs in;
        in.database = database.get();
        return InvoiceRepository(std::move(in));
    }
    std::vector<InvoiceListModel> page(const InvoiceListFilter &filter,
        InvoiceListSortOption sort = InvoiceListSortOption::dateNewest, int limit = 50, int offset = 0)
    {
        auto repo = repository();
        return test::await(repo.getInvoices(filter, limit, offset, sort));
    }
    static QStringList idsOf(const std::vector<InvoiceListModel> &rows)
    {
        QStringList ids;
        for (const InvoiceListModel &row : rows) {
            ids << row.id;
        }
        return ids;
    }
};

struct FilterCase {
    const char *name;
    InvoiceListFilter filter;
    QStringList ids; // newest first
};

TEST_F(InvoiceList, EachFilterFieldNarrowsThePage)
{
    storeFive();
    const std::vector<FilterCase> cases {
        { "no filter", {}, { "i4", "i3", "i2", "i1", "i5" } },
        { "type", { .type = InvoiceTypeModel::Sale }, { "i1", "i5" } },
        { "types", { .types = std::vector { InvoiceTypeModel::Sale, InvoiceTypeModel::Offer } },
            { "i4", "i1", "i5" } },
        { "type and types both apply",
            { .type = InvoiceTypeModel::Purchase, .types = std::vector { InvoiceTypeModel::Sale } }, {} },
        { "empty types list", { .types = std::vector<InvoiceTypeModel> {} },
            { "i4", "i3", "i2", "i1", "i5" } },
        { "status", { .status = QStringLiteral("confirmed") }, { "i4", "i2", "i1" } },
        { "customer", { .customerId = Customer }, { "i2", "i1" } },
        { "supplier", { .supplierId = Supplier }, { "i3" } },
        { "payment type", { .paymentType = QStringLiteral("deferred") }, { "i3", "i5" } },
        { "user", { .userId = 2 }, { "i4", "i3" } },
        // A from-date alone takes everything from that instant on.
        { "from alone", { .fromDate = kDay }, { "i4", "i3", "i2" } },
        // A to-date alone stops at that instant: later that same day is out.
        { "to alone", { .toDate = kDay }, { "i1", "i5" } },
        // With both, the to-day counts whole, up to 23:59:59, but not the next midnight.
        { "both dates", { .fromDate = kDay.addDays(-1), .toDate = kDay }, { "i3", "i2", "i1" } },
        { "one-day range", { .fromDate = kDay.addDays(1), .toDate = kDay.addDays(1) }, { "i4" } },
        { "several fields",
            { .types = std::vector { InvoiceTypeModel::Sale, InvoiceTypeModel::ReturnSale },
                .status = QStringLiteral("confirmed"),
                .paymentType = QStringLiteral("cash") },
            { "i2", "i1" } },
    };
    for (const FilterCase &c : cases) {
        EXPECT_EQ(idsOf(page(c.filter)), c.ids) << c.name << ": " << c.filter.toString().toStdString();
    }
}

TEST_F(InvoiceList, EachSortOptionOrdersThePage)
{
    storeFive();
    // Same date as i2, created a second later: the creation time breaks the tie.
    store(
        { "i6", "sale", "confirmed", "cash", 19, {}, 1, kDay.addSecs(9 * 3600), 300, nullptr, "ZZ22-00006" },
        1);
    const std::vector<std::pair<InvoiceListSortOption, QStringList>> cases {
        { InvoiceListSortOption::dateNewest, { "i4", "i3", "i6", "i2", "i1", "i5" } },
        { InvoiceListSortOption::dateOldest, { "i5", "i1", "i2", "i6", "i3", "i4" } },
        // The server number, else the local one, compared as text; i3's empty number is still
        // its number, i4 has none at all.
        { InvoiceListSortOption::numberHighest, { "i6", "i1", "i5", "i2", "i3", "i4" } },
        { InvoiceListSortOption::numberLowest, { "i4", "i3", "i2", "i5", "i1", "i6" } },
        // Equal totals: the later stored first going down, the earlier going up.
        { InvoiceListSortOption::totalHighest, { "i6", "i1", "i2", "i5", "i4", "i3" } },
        { InvoiceListSortOption::totalLowest, { "i3", "i4", "i5", "i2", "i1", "i6" } },
        // By customer id, not name: walk-ins first, then 19 (Adel), 20 (Salma), 21.
        { InvoiceListSortOption::customerName, { "i3", "i5", "i6", "i1", "i2", "i4" } },
    };
    for (const auto &[sort, ids] : cases) {
        EXPECT_EQ(idsOf(page({}, sort)), ids) << invoice_list_sort::labelKey(sort).toStdString();
    }
}

TEST_F(InvoiceList, PagesFollowOneAnotherWithoutRepeatsOrGaps)
{
    // Seven invoices with the same date and creation time: only the tie-break orders them.
    for (int i = 0; i < 7; ++i) {
        const QByteArray id = "t" + QByteArray::number(i);
        store({ id.constData(), "sale", "confirmed", "cash", {}, {}, {}, kDay, 10, nullptr, nullptr });
    }
    QStringList seen;
    for (int offset = 0; offset < 7; offset += 3) {
        seen << idsOf(page({}, InvoiceListSortOption::dateNewest, 3, offset));
    }
    EXPECT_EQ(seen, (QStringList { "t6", "t5", "t4", "t3", "t2", "t1", "t0" }));
}

TEST_F(InvoiceList, RowsCarryTheirNumbersPartiesAndDefaults)
{
    storeFive();
    sql(QStringLiteral("INSERT INTO invoices (id) VALUES ('bare')"));
    std::map<QString, InvoiceListModel> rows;
    for (const InvoiceListModel &row : page({})) {
        rows.emplace(row.id, row);
    }
    // A missing server number falls back to the local one; an empty one stays empty.
    EXPECT_EQ(rows.at(QStringLiteral("i1")).invoiceNumber, QStringLiteral("ZZ22-00001"));
    EXPECT_EQ(rows.at(QStringLiteral("i2")).invoiceNumber, QStringLiteral("S-0002"));
    EXPECT_EQ(rows.at(QStringLiteral("i3")).invoiceNumber, QString());
    EXPECT_EQ(rows.at(QStringLiteral("i4")).invoiceNumber, QString());
    // The subtotal column, not the net.
    EXPECT_DOUBLE_EQ(rows.at(QStringLiteral("i1")).totalAmount, 300);
    EXPECT_EQ(rows.at(QStringLiteral("i1")).customerName, QStringLiteral("Salma"));
    EXPECT_EQ(rows.at(QStringLiteral("i3")).supplierName, QStringLiteral("Nour"));
    EXPECT_EQ(rows.at(QStringLiteral("i4")).customerName, std::nullopt) << "customer 21 is gone";
    EXPECT_EQ(rows.at(QStringLiteral("i3")).type, InvoiceTypeModel::Purchase);

    const InvoiceListModel &bare = rows.at(QStringLiteral("bare"));
    EXPECT_EQ(bare.type, InvoiceTypeModel::Sale);
    EXPECT_EQ(bare.status, QStringLiteral("draft"));
    EXPECT_EQ(bare.paymentType, QStringLiteral("cash"));
    EXPECT_DOUBLE_EQ(bare.totalAmount, 0);
    EXPECT_EQ(bare.paidAmount, std::nullopt);
    EXPECT_EQ(bare.loyaltyPointsEarned, 0);
    EXPECT_TRUE(bare.date.isValid());
}

TEST_F(InvoiceList, OnlyReturnsThatStandFlagTheirOriginal)
{
    store({ "active", "sale", "confirmed", "cash", {}, {}, {}, kDay, 10, nullptr, nullptr });
    store({ "cancelled", "sale", "confirmed", "cash", {}, {}, {}, kDay, 10, nullptr, nullptr });
    store({ "nullStatus", "purchase", "confirmed", "cash", {}, {}, {}, kDay, 10, nullptr, nullptr });
    store({ "notReturn", "sale", "confirmed", "cash", {}, {}, {}, kDay, 10, nullptr, nullptr });
    storeReturn("r1", "return_sale", "confirmed", "active");
    storeReturn("r2", "return_sale", "cancelled", "cancelled");
    storeReturn("r3", "return_purchase", nullptr, "nullStatus");
    // A later sale that names another document is no return.
    storeReturn("r4", "sale", "confirmed", "notReturn");
    QSet<QString> flagged;
    for (const InvoiceListModel &row : page({ .fromDate = kDay })) {
        if (row.hasReturns) {
            flagged.insert(row.id);
        }
    }
    EXPECT_EQ(flagged, (QSet<QString> { QStringLiteral("active"), QStringLiteral("nullStatus") }));
}

TEST_F(InvoiceList, ReturnsAreFoundAcrossChunksOfFiveHundredIds)
{
    QStringList ids;
    for (int i = 0; i < 1234; ++i) {
        ids << QStringLiteral("inv-%1").arg(i);
    }
    for (const char *original : { "inv-3", "inv-777", "inv-1233" }) {
        store({ original, "sale", "confirmed", "cash", {}, {}, {}, kDay, 10, nullptr, nullptr });
        storeReturn(
            QByteArray(QByteArray("ret-") + original).constData(), "return_sale", "confirmed", original);
    }
    const QSet<QString> found = test::await(InvoiceReturnsRepository::withReturns(*database, ids));
    EXPECT_EQ(found,
        (QSet<QString> { QStringLiteral("inv-3"), QStringLiteral("inv-777"), QStringLiteral("inv-1233") }));
    EXPECT_TRUE(test::await(InvoiceReturnsRepository::withReturns(*database, {})).isEmpty());
}

TEST_F(InvoiceList, AnUnknownStoredTypeFailsTheWholePage)
{
    storeFive();
    store({ "odd", "gift", "confirmed", "cash", {}, {}, {}, kDay, 10, nullptr, nullptr });
    try {
        page({});
        FAIL() << "the page loaded";
    } catch (const UserFacingException &e) {
        EXPECT_EQ(e.key(), QStringLiteral("failed_to_load_invoices"));
        ASSERT_EQ(e.args().size(), 1);
        EXPECT_TRUE(e.args().front().contains(QStringLiteral("gift"))) << e.args().front().toStdString();
    }
}

TEST_F(InvoiceList, StatisticsCountEveryStatusAndSumConfirmedSides)
{
    storeFive();
    store({ "s300", "sale", "confirmed", "deferred", {}, {}, {}, kDay, 300, nullptr, nullptr });
    store({ "pr40", "return_purchase", "confirmed", "bank", {}, {}, {}, kDay, 40, nullptr, nullptr });
    store({ "nullTotal", nullptr, "confirmed", "cash", {}, {}, {}, kDay, std::nullopt, nullptr, nullptr });
    // A status other than the three counts in the total only.
    store({ "conv", "offer", "converted", "cash", {}, {}, {}, kDay, 5, nullptr, nullptr });
    auto repo = repository();
    const InvoiceStatistics s = test::await(repo.getInvoiceStatistics());
    InvoiceStatistics expected;
    expected.totalCount = 9;
    expected.draftCount = 1;
    expected.confirmedCount = 6;
    expected.cancelledCount = 1;
    // i1 300 + i2 100 (a return adds) + i4 quotation 50 + s300 + pr40 + nothing for the null.
    expected.totalAmount = 790;
    expected.salesAmount = 700;
    expected.purchaseAmount = 40;
    expected.deferredCount = 3;
    // i1, i2, nullTotal, conv; the card quotation and the bank return count in neither.
    expected.paidCount = 4;
    EXPECT_EQ(s, expected);
    EXPECT_EQ(s.toMap().value(QStringLiteral("salesAmount")).toDouble(), 700);
    EXPECT_EQ(s.toMap().value(QStringLiteral("paidCount")).toLongLong(), 4);
}

TEST_F(InvoiceList, StatisticsStopAtTheToDateItself)
{
    storeFive();
    auto repo = repository();
    InvoiceListFilter filter { .fromDate = kDay.addDays(-1), .toDate = kDay };
    // The list takes in the whole to-day (i1, i2, i3); the counters stop at its first instant.
    EXPECT_EQ(idsOf(page(filter)).size(), 3);
    const InvoiceStatistics s = test::await(repo.getInvoiceStatistics(InvoiceStatisticsQuery::of(filter)));
    EXPECT_EQ(s.totalCount, 1);
    EXPECT_DOUBLE_EQ(s.salesAmount, 300);

    const InvoiceStatistics narrowed = test::await(repo.getInvoiceStatistics(
        { .customerId = Customer, .types = std::vector { InvoiceTypeModel::ReturnSale } }));
    EXPECT_EQ(narrowed.totalCount, 1);
    EXPECT_DOUBLE_EQ(narrowed.salesAmount, 100);
}

TEST_F(InvoiceList, AnUnknownTypeFailsTheStatisticsOnlyWhenConfirmed)
{
    store({ "oddDraft", "gift", "draft", "cash", {}, {}, {}, kDay, 10, nullptr, nullptr });
    auto repo = repository();
    EXPECT_EQ(test::await(repo.getInvoiceStatistics()).draftCount, 1);
    store({ "oddConfirmed", "gift", "confirmed", "cash", {}, {}, {}, kDay, 10, nullptr, nullptr });
    try {
        test::await(repo.getInvoiceStatistics());
        FAIL() << "the statistics loaded";
    } catch (const UserFacingException &e) {
        EXPECT_EQ(e.key(), QStringLiteral("failed_to_load_invoice_statistics"));
    }
}

TEST_F(InvoiceList, ACodeFindsItsInvoiceWhateverTheCaseAndSpaces)
{
    storeFive();
    sql(QStringLiteral("UPDATE invoices SET local_invoice_number = 'zz22-00004' WHERE id = 'i4'"));
    auto repo = repository();
    const std::vector<std::pair<QString, std::optional<QString>>> cases {
        { QStringLiteral("  ZZ22-00004 "), QStringLiteral("i4") },
        { QStringLiteral("zz22-00001"), QStringLiteral("i1") },
        { QStringLiteral("s-0002"), QStringLiteral("i2") },
        { QStringLiteral("I3"), QStringLiteral("i3") },
        { QStringLiteral("   "), std::nullopt },
        { QStringLiteral("nothing"), std::nullopt },
    };
    for (const auto &[code, id] : cases) {
        const std::optional<InvoiceListModel> found = test::await(repo.findInvoiceByCode(code));
        EXPECT_EQ(found ? std::optional<QString>(found->id) : std::nullopt, id) << code.toStdString();
    }
    const auto i1 = test::await(repo.findInvoiceByCode(QStringLiteral("ZZ22-00001")));
    ASSERT_TRUE(i1);
    EXPECT_EQ(i1->customerName, QStringLiteral("Salma"));
    EXPECT_FALSE(i1->hasReturns);
}

TEST_F(InvoiceList, TheStoredTypeIsReadOnlyFromExactWireTexts)
{
    const std::vector<std::pair<const char *, std::optional<InvoiceTypeModel>>> cases {
        { "offer", InvoiceTypeModel::Offer },
        { "return_purchase", InvoiceTypeModel::ReturnPurchase },
        { "quotation", std::nullopt },
        { "Sale", std::nullopt },
        { nullptr, std::nullopt },
    };
    auto repo = repository();
    int n = 0;
    for (const auto &[type, expected] : cases) {
        const QString id = QStringLiteral("t%1").arg(++n);
        sql(QStringLiteral("INSERT INTO invoices (id, invoice_type) VALUES (?, ?)"), { id, text(type) });
        EXPECT_EQ(test::await(repo.typeOf(id)), expected) << (type ? type : "null");
    }
    EXPECT_EQ(test::await(repo.typeOf(QStringLiteral("missing"))), std::nullopt);
}

TEST_F(InvoiceList, PaymentLinesAndLaterReceiptsAreReadForOneInvoice)
{
    storeFive();
    sql(QStringLiteral(
        "INSERT INTO invoice_payments (id, invoice_id, vault_id, method, amount, sort_order) VALUES "
        "('p2', 'i1', 8, 'bank', 100, 1), ('p1', 'i1', 7, 'cash', 200, 0)"));
    sql(QStringLiteral("INSERT INTO receipts (invoice_id, vault_id, amount, type) VALUES "
                       "('i5', 8, 30, 'in'), ('i5', 7, 15.5, 'in')"));
    auto repo = repository();
    const std::vector<InvoicePaymentLine> lines = test::await(repo.paymentLinesOf(QStringLiteral("i1")));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].vaultId, Till);
    EXPECT_EQ(lines[1].method, InvoicePaymentMethod::Bank);
    EXPECT_DOUBLE_EQ(test::await(repo.settledByReceipts(QStringLiteral("i5"))), 45.5);
    EXPECT_DOUBLE_EQ(test::await(repo.settledByReceipts(QStringLiteral("i1"))), 0);
    EXPECT_DOUBLE_EQ(test::await(repo.settledByReceipts(QStringLiteral("missing"))), 0);
}

TEST_F(InvoiceList, APageWalksTheDateIndexAndTheReturnsLookupItsOwn)
{
    const auto plan = [&](const QString &sql, const std::vector<db::SqlValue> &args) {
        return inDb([&](db::AppDatabase &d) {
            QString details;
            for (const db::ResultRow &row :
                d.connection().select(QStringLiteral("EXPLAIN QUERY PLAN ") + sql, args)) {
                details += row.textValue(QStringLiteral("detail")) + QLatin1Char('\n');
            }
            return details;
        });
    };
    for (db::InvoiceListOrder order :
        { db::InvoiceListOrder::DateNewest, db::InvoiceListOrder::DateOldest }) {
        std::vector<db::SqlValue> args;
        const QString sql = db::InvoiceListDao::pageSql({}, order, args);
        args.insert(args.end(), { qint64(20), qint64(0) });
        // A party's own list walks its party's index in date order.
        for (const auto &[criteria, index] : { std::pair { db::InvoiceListCriteria { .customerId = 20 },
                                                   QStringLiteral("idx_perf_invoices_customer") },
                 std::pair { db::InvoiceListCriteria { .supplierId = 30 },
                     QStringLiteral("idx_perf_invoices_supplier") } }) {
            std::vector<db::SqlValue> args;
            const QString sql = db::InvoiceListDao::pageSql(criteria, db::InvoiceListOrder::DateNewest, args);
            args.insert(args.end(), { qint64(20), qint64(0) });
            const QString details = plan(sql, args);
            EXPECT_TRUE(details.contains(index)) << details.toStdString();
            EXPECT_FALSE(details.contains(QStringLiteral("TEMP B-TREE"))) << details.toStdString();
        }
        const QString details = plan(sql, args);
        EXPECT_TRUE(details.contains(QStringLiteral("idx_perf_invoices_date"))) << details.toStdString();
        EXPECT_FALSE(details.contains(QStringLiteral("TEMP B-TREE"))) << details.toStdString();
    }
    const QString details = plan(
        db::InvoiceListDao::returnsSql(QStringLiteral("?, ?")), { QStringLiteral("a"), QStringLiteral("b") });
    EXPECT_TRUE(details.contains(QStringLiteral("idx_perf_invoices_related"))) << details.toStdString();
    // The read-back of one invoice asks for its lines.
    const QString lines
        = plan(QStringLiteral("SELECT id FROM invoice_items WHERE invoice_id = ?"), { QStringLiteral("a") });
    EXPECT_TRUE(lines.contains(QStringLiteral("idx_perf_invoice_items_invoice"))) << lines.toStdString();
}

TEST(InvoiceListModelRules, DerivedValuesFollowStatusPaymentAndType)
{
    struct Case {
        const char *status;
        const char *payment;
        InvoiceTypeModel type;
        bool canPay, canCancel, canEdit;
    };
    const std::vector<Case> cases {
        { "confirmed", "deferred", InvoiceTypeModel::Sale, true, true, false },
        { "confirmed", "deferred", InvoiceTypeModel::Offer, false, true, false },
        { "confirmed", "cash", InvoiceTypeModel::Sale, false, true, false },
        { "draft", "deferred", InvoiceTypeModel::Purchase, false, false, true },
        { "cancelled", "deferred", InvoiceTypeModel::Sale, false, false, false },
    };
    for (const Case &c : cases) {
        InvoiceListModel row;
        row.status = QString::fromUtf8(c.status);
        row.paymentType = QString::fromUtf8(c.payment);
        row.type = c.type;
        EXPECT_EQ(row.canPayRemaining(), c.canPay) << c.status << " " << c.payment;
        EXPECT_EQ(row.canCancel(), c.canCancel) << c.status;
        EXPECT_EQ(row.canEdit(), c.canEdit) << c.status;
    }
    InvoiceListModel converted;
    converted.status = QStringLiteral("converted");
    EXPECT_EQ(converted.statusDisplayName(), QStringLiteral("converted"));

    InvoiceListModel a;
    a.id = QStringLiteral("x");
    InvoiceListModel b = a;
    b.totalAmount = 5;
    EXPECT_EQ(a, b) << "rows compare by id only";
    EXPECT_EQ(qHash(a), qHash(b));
}

} // namespace invoice_list_test
} // namespace
