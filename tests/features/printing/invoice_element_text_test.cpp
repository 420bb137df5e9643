#include "features/printing/data/invoice_document.h"
#include "features/printing/data/invoice_element_text.h"
#include "features/printing/data/invoice_table_cells.h"

#include <gtest/gtest.h>

namespace {
namespace invoice_element_text_test {

using namespace korvo;
using namespace korvo::printing;
using T = InvoiceElementType;
using invoice_element_text::invoiceElementLine;

InvoiceDocument creditSale()
{
    InvoiceDocument invoice;
    invoice.invoiceNumber = QStringLiteral("ZZ22-00120");
    invoice.date = QDateTime(QDate(2024, 3, 5), QTime(14, 7));
    invoice.customerId = 4;
    invoice.customerName = QStringLiteral("سالم");
    invoice.subtotal = 1234.5;
    invoice.totalAmount = 1150;
    invoice.taxAmount = 0;
    invoice.paidAmount = 150;
    invoice.dueAmount = 1000;
    invoice.previousBalance = 100;
    invoice.currentBalance = 1100;
    return invoice;
}

InvoiceTemplateElement of(T type, const QString &label = {})
{
    InvoiceTemplateElement element;
    element.type = type;
    element.label = label;
    return element;
}

std::optional<InvoiceElementLine> lineOf(
    const InvoiceTemplateElement &element, const InvoiceDocument &invoice)
{
    return invoiceElementLine(element, invoice, 2, std::nullopt);
}

TEST(InvoiceElementLine, MoneyLinesCarryTheFlagAndTheTotalItsOwnCurrencyOnce)
{
    InvoiceDocument invoice = creditSale();
    EXPECT_EQ(lineOf(of(T::subtotal), invoice),
        (InvoiceElementLine { QStringLiteral("subtotal"), QStringLiteral("1,234.50"), true }));
    EXPECT_EQ(lineOf(of(T::total), invoice)->value, QStringLiteral("1,150.00"));
    invoice.currency = QStringLiteral("SAR");
    EXPECT_EQ(lineOf(of(T::total), invoice)->value, QStringLiteral("1,150.00 SAR"));
    EXPECT_EQ(lineOf(of(T::remainingAmount, QStringLiteral("Reste")), invoice),
        (InvoiceElementLine { QStringLiteral("Reste"), QStringLiteral("1,000.00"), true }));
    EXPECT_FALSE(lineOf(of(T::itemsCount), invoice)->isMoney);
    EXPECT_EQ(invoiceElementLine(of(T::subtotal), invoice, 0, std::nullopt)->value, QStringLiteral("1,235"));
}

TEST(InvoiceElementLine, AWalkInSaleHasNoPartyOrBalanceLines)
{
    InvoiceDocument invoice = creditSale();
    invoice.customerId.reset();
    invoice.customerName.reset();
    for (const T type : { T::customerName, T::customerBalance, T::previousBalance, T::customerPhone }) {
        EXPECT_FALSE(lineOf(of(type), invoice)) << invoice_element_type::name(type).toStdString();
    }
    // A purchase names its supplier.
    invoice.type = InvoiceTypeModel::Purchase;
    invoice.supplierId = 2;
    invoice.supplierName = QStringLiteral("Atlas");
    EXPECT_EQ(lineOf(of(T::customerName), invoice),
        (InvoiceElementLine { QStringLiteral("supplier"), QStringLiteral("Atlas"), false }));
}

TEST(InvoiceElementLine, GraphicKindsAndEmptyTextsGiveNothing)
{
    const InvoiceDocument invoice = creditSale();
    for (const T type : { T::companyLogo, T::itemsTable, T::signature, T::horizontalLine, T::spacer,
             T::pageBreak, T::qrCode, T::invoiceBarcode, T::invoiceDueDate, T::companyName, T::notes,
             T::customText, T::discount, T::loyaltyPointsEarned }) {
        EXPECT_FALSE(lineOf(of(type), invoice)) << invoice_element_type::name(type).toStdString();
    }
    db::CompanySetting company;
    company.name = QStringLiteral("Korvo Market");
    company.phone = QStringLiteral("0550 12 34 56");
    EXPECT_EQ(invoiceElementLine(of(T::companyName), invoice, 2, company),
        (InvoiceElementLine { QStringLiteral("Korvo Market"), std::nullopt, false }));
    EXPECT_EQ(invoiceElementLine(of(T::companyPhone, QStringLiteral("Tel")), invoice, 2, company),
        (InvoiceElementLine { QStringLiteral("Tel"), QStringLiteral("0550 12 34 56"), false }));
    InvoiceTemplateElement custom = of(T::customText);
    custom.properties.insert(QStringLiteral("text"), QStringLiteral("شكرا لزيارتكم"));
    EXPECT_EQ(lineOf(custom, invoice),
        (InvoiceElementLine { QStringLiteral("شكرا لزيارتكم"), std::nullopt, false }));
}

TEST(InvoiceTableCells, NameDiscountAndQuantityCells)
{
    InvoiceDocumentItem item;
    item.productName = QStringLiteral("Café");
    item.variationName = QStringLiteral("Large");
    item.quantity = 2;
    item.unitPrice = 10;
    item.addonsUnitTotal = 1.5;
    item.totalPrice = 20;
    item.notes = QStringLiteral("  no sugar ");
    item.addons = { CartAddon { QStringLiteral("a"), QStringLiteral("Milk"), std::nullopt, 1.5, 1, 0 },
        CartAddon { QStringLiteral("b"), QStringLiteral("Shot"), std::nullopt, 0, 2, 0 } };
    using C = InvoiceTableColumn;
    using invoice_table_cells::invoiceTableValue;
    EXPECT_EQ(
        invoiceTableValue(C::name, item, 2), QStringLiteral("Café — Large\n  + Milk\n  + Shot ×2\nno sugar"));
    // (10 + 1.5) × 2 − 20 = 3 taken off the line
    EXPECT_EQ(invoiceTableValue(C::discount, item, 2), QStringLiteral("3.00"));
    item.totalPrice = 30; // a line dearer than its parts has no discount
    EXPECT_EQ(invoiceTableValue(C::discount, item, 2), QStringLiteral("0.00"));
    EXPECT_EQ(invoiceTableValue(C::total, item, 1), QStringLiteral("30.0"));
    EXPECT_EQ(invoiceTableValue(C::image, item, 2), QString());
    EXPECT_EQ(invoiceTableValue(C::sku, item, 2), QString());
    for (const auto &[value, text] : std::vector<std::pair<double, const char *>> { { 2, "2" },
             { 1.25, "1.25" }, { 0.3333333, "0.333" }, { 1234567, "1234567" }, { -1.5, "-1.5" } }) {
        EXPECT_EQ(invoice_table_cells::quantity(value), QString::fromLatin1(text));
    }
}

} // namespace invoice_element_text_test
} // namespace
