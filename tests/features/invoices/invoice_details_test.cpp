#include "core/errors/user_facing_exception.h"
#include "features/invoices/data/repositories/invoice_repository.h"
#include "features/invoices/invoice_fixture.h"
#include "support/async.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace {
namespace invoice_details_test {

using namespace korvo;

class RecordingLoyalty : public InvoiceLoyaltyBalance {
public:
    QCoro::Task<std::optional<qint64>> effectiveBalance(qint64 customerId) override
    {
        asked.push_back(customerId);
        if (fails) {
            throw std::runtime_error("loyalty store unreadable");
        }
        co_return 42;
    }
    std::vector<qint64> asked;
    bool fails = false;
};

class InvoiceDetails : public test::InvoiceFixture {
protected:
    InvoiceDetails()
    {
        sql(QStringLiteral(
            "INSERT INTO users (id, name, username, password, role_id) VALUES (1, 'Amal', 'amal', 'x', 1)"));
        sql(QStringLiteral("INSERT INTO products (id, name, sku, barcode, image_url, base_unit_id) VALUES "
                           "(2, 'Tea', 'P2', 'B2', 'tea.png', 6), (4, 'Cups', NULL, NULL, NULL, NULL)"));
        sql(QStringLiteral("INSERT INTO product_variations (id, product_id, name, sku, barcode) VALUES "
                           "(-3, 2, 'Green', '', 'V3'), (-5, 4, 'Blue', '', NULL)"));
        sql(QStringLiteral("INSERT INTO customers (id, name, balance, phone, address, email) VALUES "
                           "(22, 'Hind', -4.25, '0550', 'Oran', 'h@example.com')"));
    }

    void storeInvoice(
        const QString &id, const QString &type = QStringLiteral("sale"), std::optional<qint64> customer = 22)
    {
        sql(QStringLiteral(
                "INSERT INTO invoices (id, invoice_type, status, payment_type, customer_id, user_id, "
                "vault_id, "
                "invoice_number, local_invoice_number, invoice_date, created_at, total_amount, discount, "
                "discount_type, discount_value, tax, net_total, paid_amount, due_amount, total_profit, "
                "currency, "
                "note, loyalty_points_earned) VALUES (?, ?, 'confirmed', 'deferred', ?, 1, 7, '', "
                "'ZZ22-00120', "
                "1773100800, 1773100805, 200, 25, 'percentage', 12.5, 0, 175, 100, 75, 30, 'DZD', 'thanks', "
                "3)"),
            { id, type, customer ? db::SqlValue(*customer) : db::SqlValue() });
    }
    void storeLines(const QString &id)
    {
        const QString addons = QStringLiteral(
            R"([{"addon_id":"a1","name":"Lemon","group_name":null,"unit_price":0.5,"quantity":1,"cost":0.2}])");
        sql(QStringLiteral(
                "INSERT INTO invoice_items (id, invoice_id, product_id, variation_id, unit_id, "
                "conversion_factor, "
                "quantity, unit_price, total, actual_cost_price, original_purchase_price, profit, addons, "
                "addons_unit_total, warehouse_id, item_name, note) VALUES "
                "(1, ?1, 2, -3, 5, 12, 2, 10, 20, 7, 9, 3, ?2, 0.5, 1, NULL, 'gift'), "
                "(2, ?1, 2, 0, 99, NULL, 1, 5, 5, 4, 4, 1, NULL, NULL, 1, NULL, NULL), "
                "(3, ?1, 77, 0, NULL, 1, 1, 8, 8, 6, 6, 2, NULL, NULL, 1, NULL, NULL), "
                "(4, ?1, NULL, 0, NULL, 1, 1, 2, 2, 0, 0, 2, NULL, NULL, NULL, 'Gift wrap', NULL), "
                "(5, ?1, 4, -5, 6, 1, 3, 1, 3, 0.5, 0.5, 1.5, NULL, NULL, 2, NULL, NULL)"),
            { id, addons });
    }

    InvoiceRepository repository(bool withLoyalty = true)
    {
        InvoiceRepository::Inputs in;
        in.database = database.get();
        if (withLoyalty) {
            in.loyalty = [this] { return loyalty; };
        }
        return InvoiceRepository(std::move(in));
    }
    std::optional<InvoiceDetailsModel> details(const QString &id)
    {
        auto repo = repository();
        return test::await(repo.getInvoiceDetails(id));
    }

    std::shared_ptr<RecordingLoyalty> loyalty = std::make_shared<RecordingLoyalty>();
};

TEST_F(InvoiceDetails, AnUnknownIdGivesNothing)
{
    EXPECT_EQ(details(QStringLiteral("missing")), std::nullopt);
    EXPECT_TRUE(loyalty->asked.empty());
}

TEST_F(InvoiceDetails, LinesTakeNamesCodesAndUnitsFromWhatTheCatalogueStillHolds)
{
    storeInvoice(QStringLiteral("d1"));
    storeLines(QStringLiteral("d1"));
    const std::optional<InvoiceDetailsModel> d = details(QStringLiteral("d1"));
    ASSERT_TRUE(d);
    ASSERT_EQ(d->items.size(), 5u);

    struct Expected {
        QString displayName;
        bool isCustom;
        std::optional<QString> code;
        std::optional<QString> barcode;
        QString unitName;
        double factor;
    };
    const std::vector<Expected> expected {
        // The variation's empty SKU falls back to the product's; its barcode wins.
        { QStringLiteral("Tea — Green"), false, QStringLiteral("P2"), QStringLiteral("V3"),
            QStringLiteral("Box"), 12 },
        // A unit that is gone shows the product's base unit; a null factor is 1.
        { QStringLiteral("Tea"), false, QStringLiteral("P2"), QStringLiteral("B2"), QStringLiteral("Piece"),
            1 },
        // The product is gone and the line kept no name: still not a custom line.
        { QStringLiteral("unknown_product"), false, std::nullopt, std::nullopt, QString(), 1 },
        { QStringLiteral("Gift wrap"), true, std::nullopt, std::nullopt, QString(), 1 },
        // Empty variation SKU and null product SKU: no code.
        { QStringLiteral("Cups — Blue"), false, std::nullopt, std::nullopt, QStringLiteral("Piece"), 1 },
    };
    for (size_t i = 0; i < expected.size(); ++i) {
        const InvoiceItemDetailsModel &line = d->items[i];
        EXPECT_EQ(line.displayName(), expected[i].displayName) << i;
        EXPECT_EQ(line.isCustom, expected[i].isCustom) << i;
        EXPECT_EQ(line.productCode, expected[i].code) << i;
        EXPECT_EQ(line.barcode, expected[i].barcode) << i;
        EXPECT_EQ(line.unitName, expected[i].unitName) << i;
        EXPECT_DOUBLE_EQ(line.conversionFactor, expected[i].factor) << i;
        EXPECT_EQ(line.type, InvoiceTypeModel::Sale) << i;
    }
    const InvoiceItemDetailsModel &first = d->items[0];
    EXPECT_EQ(first.invoiceId, QStringLiteral("d1"));
    EXPECT_EQ(first.variationId, -3);
    // The cost the line consumed, not the price it was bought at.
    EXPECT_DOUBLE_EQ(first.purchasePrice, 7);
    EXPECT_DOUBLE_EQ(first.totalPrice, 20);
    EXPECT_EQ(first.notes, QStringLiteral("gift"));
    EXPECT_EQ(first.imageUrl, QStringLiteral("tea.png"));
    ASSERT_EQ(first.addons.size(), 1u);
    EXPECT_EQ(first.addons[0].name, QStringLiteral("Lemon"));
    EXPECT_DOUBLE_EQ(first.addonsUnitTotal, 0.5);
    EXPECT_EQ(d->items[2].productId, 77);
    EXPECT_EQ(d->items[3].productId, 0);
}

TEST_F(InvoiceDetails, TheHeaderCarriesItsPartyUserPaymentLinesAndLoyalty)
{
    storeInvoice(QStringLiteral("d1"));
    sql(QStringLiteral(
        "INSERT INTO invoice_payments (id, invoice_id, vault_id, method, amount, sort_order) VALUES "
        "('p2', 'd1', 7, 'CARD', 40, 1), ('p1', 'd1', 99, 'cash', 60, 0)"));
    const std::optional<InvoiceDetailsModel> d = details(QStringLiteral("d1"));
    ASSERT_TRUE(d);
    // An empty server number gives way to the local one.
    EXPECT_EQ(d->invoiceNumber, QStringLiteral("ZZ22-00120"));
    EXPECT_EQ(d->date, QDateTime::fromSecsSinceEpoch(1773100800));
    EXPECT_EQ(d->createdAt, QDateTime::fromSecsSinceEpoch(1773100805));
    EXPECT_EQ(d->updatedAt, std::nullopt);
    EXPECT_EQ(d->customerName, QStringLiteral("Hind"));
    EXPECT_EQ(d->customerAmount, QStringLiteral("-4.25"));
    EXPECT_EQ(d->customerPhone, QStringLiteral("0550"));
    EXPECT_EQ(d->customerAddress, QStringLiteral("Oran"));
    EXPECT_EQ(d->customerEmail, QStringLiteral("h@example.com"));
    EXPECT_EQ(d->createdByName, QStringLiteral("Amal"));
    EXPECT_DOUBLE_EQ(d->subtotal, 200);
    EXPECT_DOUBLE_EQ(d->totalAmount, 175);
    EXPECT_EQ(d->discountType, InvoiceDiscountType::Percentage);
    EXPECT_DOUBLE_EQ(d->discountValue, 12.5);
    EXPECT_EQ(d->dueAmount, 75);
    EXPECT_EQ(d->currency, QStringLiteral("DZD"));
    EXPECT_EQ(d->notes, QStringLiteral("thanks"));
    EXPECT_EQ(d->loyaltyPointsEarned, 3);
    EXPECT_EQ(d->loyaltyBalance, 42);
    EXPECT_EQ(loyalty->asked, std::vector<qint64> { 22 });
    // In their stored order; a vault that is gone leaves its name empty.
    const std::vector<InvoicePaymentLineView> lines { { InvoicePaymentMethod::Cash, QString(), 60 },
        { InvoicePaymentMethod::Card, QStringLiteral("Till"), 40 } };
    EXPECT_EQ(d->paymentLines, lines);
    EXPECT_TRUE(d->hasTenderLines());
    EXPECT_TRUE(d->items.empty());
}

TEST_F(InvoiceDetails, AGoneCustomerKeepsItsIdAndIsStillAskedForPoints)
{
    storeInvoice(QStringLiteral("d1"), QStringLiteral("sale"), 21);
    const std::optional<InvoiceDetailsModel> d = details(QStringLiteral("d1"));
    ASSERT_TRUE(d);
    EXPECT_EQ(d->customerId, 21);
    EXPECT_EQ(d->customerName, std::nullopt);
    EXPECT_EQ(d->customerAmount, std::nullopt);
    EXPECT_EQ(d->customerPhone, std::nullopt);
    EXPECT_EQ(d->customerEmail, std::nullopt);
    EXPECT_EQ(loyalty->asked, std::vector<qint64> { 21 });
    EXPECT_FALSE(d->hasTenderLines());
}

TEST_F(InvoiceDetails, TheLoyaltyBalanceIsTheOneReadThatFailsSoftly)
{
    storeInvoice(QStringLiteral("d1"));
    storeInvoice(QStringLiteral("walk-in"), QStringLiteral("sale"), std::nullopt);
    loyalty->fails = true;
    EXPECT_EQ(details(QStringLiteral("d1"))->loyaltyBalance, std::nullopt);
    loyalty->fails = false;
    EXPECT_EQ(details(QStringLiteral("walk-in"))->loyaltyBalance, std::nullopt);
    auto unregistered = repository(false);
    EXPECT_EQ(
        test::await(unregistered.getInvoiceDetails(QStringLiteral("d1")))->loyaltyBalance, std::nullopt);
    EXPECT_EQ(loyalty->asked, std::vector<qint64> { 22 });
}

TEST_F(InvoiceDetails, AStoredTypeThatIsNoInvoiceTypeFailsTheRead)
{
    storeInvoice(QStringLiteral("d1"), QStringLiteral("gift"));
    try {
        details(QStringLiteral("d1"));
        FAIL() << "the invoice was read";
    } catch (const UserFacingException &e) {
        EXPECT_EQ(e.key(), QStringLiteral("failed_to_load_invoice_details"));
        EXPECT_TRUE(e.args().front().contains(QStringLiteral("gift")));
    }
}

TEST_F(InvoiceDetails, TheMapFormKeepsItsKeyOrderAndPrefixedType)
{
    storeInvoice(QStringLiteral("r1"), QStringLiteral("return_sale"));
    storeLines(QStringLiteral("r1"));
    const std::optional<InvoiceDetailsModel> d = details(QStringLiteral("r1"));
    ASSERT_TRUE(d);
    const nlohmann::ordered_json header = d->toJson();
    std::vector<std::string> keys;
    for (const auto &item : header.items()) {
        keys.push_back(item.key());
    }
    const std::vector<std::string> expectedKeys { "id", "invoice_number", "local_invoice_number", "type",
        "date", "status", "customer_id", "customer_name", "customerAmount", "customer_phone",
        "customer_address", "customer_email", "supplier_id", "vault_id", "supplier_name", "supplier_phone",
        "subtotal", "tax_amount", "discount_amount", "discount_type", "discount_value", "total_amount",
        "payment_type", "paid_amount", "due_amount", "notes", "created_at", "updated_at", "previous_balance",
        "current_balance", "loyalty_points_earned", "loyalty_points_redeemed", "loyalty_discount",
        "loyalty_balance", "metadata" };
    EXPECT_EQ(keys, expectedKeys);
    EXPECT_EQ(header["type"], "InvoiceTypeModel.saleReturn");
    EXPECT_EQ(header["discount_type"], "percentage");
    EXPECT_TRUE(header["updated_at"].is_null());

    const nlohmann::ordered_json line = d->items[0].toJson();
    EXPECT_EQ(line.dump(),
        R"({"id":1,"invoice_id":"r1","product_id":2,"product_name":"Tea","product_code":"P2","unit_id":5,)"
        R"("unit_name":"Box","conversion_factor":12.0,"quantity":2.0,"unit_price":10.0,"purchase_price":7.0,)"
        R"("profit":3.0,"total_price":20.0,"notes":"gift","type":"InvoiceTypeModel.sale","warehouse_id":1,)"
        R"("is_custom":false,"addons":[{"addon_id":"a1","name":"Lemon","group_name":null,"unit_price":0.5,)"
        R"("quantity":1.0,"cost":0.2}],"addons_unit_total":0.5,"scanned_weight":null,"scale_barcode":null})");
}

TEST(InvoiceDetailsRules, PayingTheRestNeedsAConfirmedCreditDocumentThatStillOwes)
{
    struct Case {
        const char *status;
        const char *payment;
        InvoiceTypeModel type;
        std::optional<double> due;
        double total;
        bool canPay;
    };
    const std::vector<Case> cases {
        { "confirmed", "deferred", InvoiceTypeModel::Sale, 75, 175, true },
        { "confirmed", "deferred", InvoiceTypeModel::Sale, 0, 175, false },
        // Without a due amount the total counts.
        { "confirmed", "deferred", InvoiceTypeModel::Purchase, std::nullopt, 175, true },
        { "confirmed", "deferred", InvoiceTypeModel::Offer, 75, 175, false },
        { "confirmed", "cash", InvoiceTypeModel::Sale, 75, 175, false },
        { "draft", "deferred", InvoiceTypeModel::Sale, 75, 175, false },
    };
    for (const Case &c : cases) {
        InvoiceDetailsModel d;
        d.status = QString::fromUtf8(c.status);
        d.paymentType = QString::fromUtf8(c.payment);
        d.type = c.type;
        d.dueAmount = c.due;
        d.totalAmount = c.total;
        EXPECT_EQ(d.canPayRemaining(), c.canPay) << c.status << " " << c.payment << " " << c.due.value_or(-1);
    }
}

TEST(InvoiceDetailsRules, StatusDecidesCancelConfirmAndDelete)
{
    const std::vector<std::tuple<const char *, bool, bool, bool>> cases {
        { "draft", false, true, true },
        { "confirmed", true, false, false },
        { "cancelled", false, false, true },
        { "converted", false, false, false },
    };
    for (const auto &[status, cancel, confirm, remove] : cases) {
        InvoiceDetailsModel d;
        d.status = QString::fromUtf8(status);
        EXPECT_EQ(d.canCancel(), cancel) << status;
        EXPECT_EQ(d.canConfirm(), confirm) << status;
        EXPECT_EQ(d.canDelete(), remove) << status;
    }
}

TEST(InvoiceDetailsRules, TheDiscountLabelNamesAPercentageAboveZero)
{
    // No translator is installed: a text shows as its key and arguments.
    const std::vector<std::tuple<InvoiceDiscountType, double, QString>> cases {
        { InvoiceDiscountType::Percentage, 12.5, QStringLiteral("discount_label_with_percent: 12.50") },
        { InvoiceDiscountType::Percentage, 10, QStringLiteral("discount_label_with_percent: 10") },
        { InvoiceDiscountType::Percentage, 0, QStringLiteral("discount_label") },
        { InvoiceDiscountType::Amount, 15, QStringLiteral("discount_label") },
    };
    for (const auto &[type, value, label] : cases) {
        InvoiceDetailsModel d;
        d.discountType = type;
        d.discountValue = value;
        EXPECT_EQ(d.discountLabel(), label) << value;
    }
}

TEST(InvoiceDetailsRules, TheHeaderMapRefusesAnUnreadableDate)
{
    nlohmann::ordered_json invoice = { { "id", "x" }, { "type", "sale" }, { "date", "not a date" },
        { "created_at", "2026-03-10T00:00:00.000" } };
    EXPECT_THROW(InvoiceDetailsModel::fromDatabase(invoice, {}, {}, {}), std::invalid_argument);
    invoice["date"] = "2026-03-10T08:30:00.000";
    invoice["discount_amount"] = 7.5;
    const InvoiceDetailsModel d = InvoiceDetailsModel::fromDatabase(invoice, {}, {}, {});
    EXPECT_DOUBLE_EQ(d.discountValue, 7.5) << "a missing discount value is the discount amount";
    EXPECT_EQ(d.status, QStringLiteral("draft"));
    EXPECT_EQ(d.paymentType, QStringLiteral("cash"));
}

} // namespace invoice_details_test
} // namespace
