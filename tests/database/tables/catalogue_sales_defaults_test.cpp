#include "catalogue_checks.h"
#include "database/connection/connection.h"
#include "database/tables/sales_documents.h"
#include "support/temp_files.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

using namespace korvo::db;
using korvo::test::textOf;

const QRegularExpression &uuidV4()
{
    static const QRegularExpression re(
        QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"));
    return re;
}

class SalesTables : public ::testing::Test {
protected:
    void SetUp() override
    {
        connection.open();
        for (const QString &sql : { invoices.createTableSql(), items.createTableSql(),
                 payments.createTableSql(), cart.createTableSql(), loyalty.createTableSql() }) {
            connection.executeScript(sql);
        }
    }

    korvo::test::TempFolder folder;
    Connection connection { folder.path(QStringLiteral("sales.sqlite")) };
    InvoicesTable invoices;
    InvoiceItemsTable items;
    InvoicePaymentsTable payments;
    CartTable cart;
    LoyaltyTransactionsTable loyalty;
};

TEST_F(SalesTables, InsertsWithOnlyTheRequiredColumnsTakeTheDefaults)
{
    invoices.insert(connection, InvoicesCompanion::insert());
    const Invoice invoice = invoices.select(connection).front();
    EXPECT_TRUE(uuidV4().match(invoice.id).hasMatch()) << invoice.id.toStdString();
    // Everything but the key and the discount type stays null.
    EXPECT_EQ(invoice, (Invoice { .id = invoice.id, .discountType = "amount" }));
    invoices.insert(connection, InvoicesCompanion { .id = "server-42" });
    EXPECT_EQ(invoices.select(connection, QStringLiteral("WHERE id = 'server-42'")).size(), 1U);
    EXPECT_TRUE(InvoicesCompanion::insert().toString().endsWith(QStringLiteral("rowid: Value.absent())")));

    items.insert(connection, InvoiceItemsCompanion {});
    EXPECT_EQ(items.select(connection).front(), (InvoiceItem { .id = 1, .variationId = 0 }));

    payments.insert(
        connection, InvoicePaymentsCompanion::insert(invoice.id, 3, QStringLiteral("card"), 12.5));
    const InvoicePayment payment = payments.select(connection).front();
    EXPECT_TRUE(uuidV4().match(payment.id).hasMatch());
    EXPECT_EQ(payment.sortOrder, 0);

    const qint64 before = QDateTime::currentSecsSinceEpoch();
    cart.insert(connection, CartCompanion::insert(2.0, 0, 10.0, 20.0, QStringLiteral("sale")));
    const CartData line = cart.select(connection).front();
    EXPECT_EQ(line.variationId, 0);
    EXPECT_GE(line.createdAt.toSecsSinceEpoch(), before);
    EXPECT_LE(line.createdAt.toSecsSinceEpoch(), QDateTime::currentSecsSinceEpoch());
    EXPECT_FALSE(line.heldCartId.has_value());
    EXPECT_FALSE(line.conversionFactor.has_value());
    EXPECT_EQ(line.copyWith({ .unitPrice = 2.5, .totalPrice = 5.0 }).unitPrice, 2.5);

    loyalty.insert(connection,
        LoyaltyTransactionsCompanion::insert(QStringLiteral("l-1"), 9, QStringLiteral("adjust"), -5));
    EXPECT_EQ(loyalty.select(connection).front(),
        (LoyaltyTransaction { .id = "l-1", .customerId = 9, .type = "adjust", .points = -5 }));
}

TEST_F(SalesTables, TextLimitsAndRequiredColumns)
{
    korvo::test::expectAccepted({
        { "status 10 (cancelled fits)",
            [&] { return invoices.validateIntegrity(InvoicesCompanion { .status = textOf(10) }, true); } },
        { "discount type percentage",
            [&] {
                return invoices.validateIntegrity(InvoicesCompanion { .discountType = "percentage" }, true);
            } },
        { "local number 50",
            [&] {
                return invoices.validateIntegrity(
                    InvoicesCompanion { .localInvoiceNumber = textOf(50) }, true);
            } },
        { "item name 255",
            [&] {
                return items.validateIntegrity(InvoiceItemsCompanion { .itemName = textOf(255) }, true);
            } },
        { "scale barcode 24",
            [&] {
                return items.validateIntegrity(InvoiceItemsCompanion { .scaleBarcode = textOf(24) }, true);
            } },
        { "cart type 20",
            [&] {
                return cart.validateIntegrity(CartCompanion::insert(1.0, 0, 1.0, 1.0, textOf(20)), true);
            } },
        { "loyalty type 12",
            [&] {
                return loyalty.validateIntegrity(
                    LoyaltyTransactionsCompanion::insert(textOf(36), 1, textOf(12), 1), true);
            } },
    });

    korvo::test::expectRefused({
        { "status 11",
            [&] { return invoices.validateIntegrity(InvoicesCompanion { .status = textOf(11) }, false); },
            "status" },
        { "currency 4",
            [&] { return invoices.validateIntegrity(InvoicesCompanion { .currency = "EURO" }, true); },
            "currency" },
        { "null discount type",
            [&] {
                return invoices.validateIntegrity(InvoicesCompanion { .discountType = std::nullopt }, false);
            },
            "discountType" },
        { "related id 37",
            [&] {
                return invoices.validateIntegrity(InvoicesCompanion { .relatedInvoiceId = textOf(37) }, true);
            },
            "relatedInvoiceId" },
        { "item name 256",
            [&] { return items.validateIntegrity(InvoiceItemsCompanion { .itemName = textOf(256) }, true); },
            "itemName" },
        { "promotion id 37",
            [&] {
                return items.validateIntegrity(InvoiceItemsCompanion { .promotionId = textOf(37) }, true);
            },
            "promotionId" },
        { "payment without method",
            [&] {
                return payments.validateIntegrity(
                    InvoicePaymentsCompanion { .invoiceId = "i", .vaultId = 1, .amount = 1.0 }, true);
            },
            "method" },
        { "cart scale barcode 25",
            [&] {
                return cart.validateIntegrity(
                    CartCompanion::insert(1.0, 0, 1.0, 1.0, "sale").copyWith({ .scaleBarcode = textOf(25) }),
                    true);
            },
            "scaleBarcode" },
        { "cart without invoice type",
            [&] {
                return cart.validateIntegrity(
                    CartCompanion { .quantity = 1.0, .unitId = 0, .unitPrice = 1.0, .totalPrice = 1.0 },
                    true);
            },
            "invoiceType" },
        { "loyalty type 13",
            [&] {
                return loyalty.validateIntegrity(
                    LoyaltyTransactionsCompanion::insert("l", 1, textOf(13), 1), true);
            },
            "type" },
        { "loyalty without points",
            [&] {
                return loyalty.validateIntegrity(
                    LoyaltyTransactionsCompanion { .id = "l", .customerId = 1, .type = "earn" }, true);
            },
            "points" },
    });
}

} // namespace
