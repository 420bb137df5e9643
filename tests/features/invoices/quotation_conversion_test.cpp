#include "core/errors/user_facing_exception.h"
#include "core/events/app_events.h"
#include "core/permissions/permission_service.h"
#include "core/settings/preference_store.h"
#include "features/invoices/data/services/invoice_service.h"
#include "features/invoices/invoice_fixture.h"
#include "support/row_text.h"
#include "support/test_registry.h"

#include <nlohmann/json.hpp>

namespace {
namespace quotation_conversion_test {

using namespace korvo;
using T = InvoiceTypeModel;

const QDateTime kNow(QDate(2026, 3, 10), QTime(9, 0));

class QuotationConversion : public test::InvoiceFixture {
protected:
    QuotationConversion()
    {
        registry.registry().registerSingleton<PermissionService>(permissions);
        permissions->setPermissions({ QStringLiteral("invoices.add") });
        addProduct(2, 8);
        inDb([](db::AppDatabase &d) { d.productStocksDao().updateStock(2, 1, 10); });
        // A quotation priced in euros at 2, for customer 20.
        sql(QStringLiteral(
            "INSERT INTO invoices (id, invoice_type, status, customer_id, currency, exchange_rate, "
            "net_total) VALUES ('q1', 'offer', 'confirmed', 20, 'EUR', 2, 60)"));
        sql(QStringLiteral("INSERT INTO currencies (code, name, rate) VALUES ('EUR', 'Euro', 2)"));
        appEvents->listen(
            appEvents.get(), [this](const events::AppEventPtr &e) { announced.push_back(e->id()); });
    }

    QString convert(double quantity = 5)
    {
        InvoiceService::Inputs in;
        in.database = database.get();
        in.registry = &registry.registry();
        in.store = &registry.store();
        in.costing = test::offlineDevice();
        in.events = appEvents.get();
        in.multiCurrency = [] { return MultiCurrency { true, QStringLiteral("SAR") }; };
        in.clock = [] { return kNow; };
        auto svc = std::make_shared<InvoiceService>(std::move(in));
        SaveInvoiceRequest r;
        r.invoiceDate = kNow;
        r.localInvoiceNumber = QStringLiteral("K7QD-00002");
        r.customerId = Customer;
        CartItemModel l = line(2, quantity, 12);
        l.warehouseId = 1;
        r.lines = { l };
        r.totalAmount = r.netTotal = r.paidAmount = quantity * 12;
        r.vaultId = Till;
        // Ignored: a conversion points at its quotation and fulfils no branch order.
        r.relatedInvoiceId = QStringLiteral("elsewhere");
        r.branchOrderId = QStringLiteral("order-1");
        return test::await(svc->convertQuotationToInvoice(QStringLiteral("q1"), std::move(r)));
    }

    QString refusalOf(double quantity = 5)
    {
        try {
            convert(quantity);
        } catch (const UserFacingException &e) {
            return e.key();
        }
        return QString();
    }

    QStringList rows()
    {
        return inDb([](db::AppDatabase &d) {
            QStringList out;
            for (const char *table :
                { "invoices", "invoice_items", "product_stocks", "cash_vaults", "pending_syncs" }) {
                out += test::rowsAsText(
                    d.connection(), QStringLiteral("SELECT * FROM ") + QString::fromLatin1(table));
            }
            return out;
        });
    }

    test::TestRegistry registry;
    std::shared_ptr<PermissionService> permissions = std::make_shared<PermissionService>(registry.store());
    std::shared_ptr<events::AppEvents> appEvents = std::make_shared<events::AppEvents>();
    std::vector<QString> announced;
};

TEST_F(QuotationConversion, SavesANewSaleThatPointsAtTheQuotationInOneGo)
{
    const QString id = convert();

    EXPECT_EQ(scalar(QStringLiteral("SELECT status FROM invoices WHERE id = 'q1'")),
        db::SqlValue(QStringLiteral("converted")));
    EXPECT_DOUBLE_EQ(stock(2), 5);
    EXPECT_DOUBLE_EQ(vault(Till), 1060);
    ASSERT_EQ(count(QStringLiteral("pending_syncs")), 1);
    const auto body = nlohmann::ordered_json::parse(
        std::get<QString>(scalar(QStringLiteral("SELECT payload FROM pending_syncs"))).toStdString());
    EXPECT_EQ(body["id"], id.toStdString());
    EXPECT_EQ(body["related_invoice_id"], "q1");
    EXPECT_EQ(body["invoice_type"], "sale");
    EXPECT_FALSE(body.contains("branch_order_id"));
    // The till is in the base currency: the quotation's euro rate does not follow.
    EXPECT_FALSE(body.contains("currency"));
    EXPECT_TRUE(std::holds_alternative<std::monostate>(
        scalar(QStringLiteral("SELECT currency FROM invoices WHERE id = ?"), { id })));
    EXPECT_EQ(announced,
        (std::vector<QString> {
            QStringLiteral("quotation.converted"), QStringLiteral("invoice.saved:sale") }));
}

TEST_F(QuotationConversion, AQuotationConvertsOnce)
{
    const QString first = convert();
    const QStringList afterFirst = rows();
    EXPECT_EQ(refusalOf(), QStringLiteral("quotation_already_converted"));
    EXPECT_EQ(rows(), afterFirst);

    // A cancelled invoice no longer blocks, but the quotation's own status still does.
    sql(QStringLiteral("UPDATE invoices SET status = 'cancelled' WHERE id = ?"), { first });
    EXPECT_EQ(refusalOf(), QStringLiteral("quotation_already_converted"));

    // An invoice made from it elsewhere blocks even while the quotation still reads confirmed.
    sql(QStringLiteral("UPDATE invoices SET status = 'confirmed' WHERE id IN ('q1', ?)"), { first });
    EXPECT_EQ(refusalOf(), QStringLiteral("quotation_already_converted"));
    EXPECT_EQ(count(QStringLiteral("pending_syncs")), 1);
}

TEST_F(QuotationConversion, AFailedSaveLeavesTheQuotationConvertible)
{
    const QStringList before = rows();
    EXPECT_EQ(refusalOf(11), QStringLiteral("requested_quantity_exceeds_available_stock"));
    sql(QStringLiteral("CREATE TRIGGER injected BEFORE INSERT ON pending_syncs BEGIN SELECT RAISE(ABORT, "
                       "'injected'); END"));
    EXPECT_THROW(convert(), std::exception);
    EXPECT_EQ(rows(), before);
    EXPECT_TRUE(announced.empty());

    sql(QStringLiteral("DROP TRIGGER injected"));
    EXPECT_EQ(refusalOf(), QString());
}

} // namespace quotation_conversion_test
} // namespace
