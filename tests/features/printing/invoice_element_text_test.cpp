#include "features/printing/data/invoice_document.h"
#include "features/printing/data/invoice_element_text.h"
#include "features/printing/data/invoice_render_style.h"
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

InvoiceTemplateElement of(T type, const QString &text = {})
{
    InvoiceTemplateElement element;
    element.type = type;
    element.label = QStringLiteral("never printed");
    if (!text.isNull()) {
        element.properties.insert(QStringLiteral("text"), text);
    }
    return element;
}

std::optional<InvoiceElementLine> lineOf(
    const InvoiceTemplateElement &element, const InvoiceDocument &invoice, int decimals = 2)
{
    return invoiceElementLine(element, invoice, decimals, std::nullopt);
}

std::optional<QString> textOf(const InvoiceTemplateElement &element, const InvoiceDocument &invoice)
{
    return invoice_element_text::invoiceElementText(element, invoice, 2, std::nullopt);
}

TEST(InvoiceElementLine, AmountsFollowTheDecimalsAndTheTotalCarriesItsCurrency)
{
    InvoiceDocument invoice = creditSale();
    EXPECT_EQ(lineOf(of(T::subtotal), invoice),
        (InvoiceElementLine { QStringLiteral("subtotal_label"), QStringLiteral("1,234.50"), true }));
    EXPECT_EQ(lineOf(of(T::total), invoice)->value, QStringLiteral("1,150.00"));
    invoice.currency = QStringLiteral("SAR");
    EXPECT_EQ(lineOf(of(T::total), invoice)->value, QStringLiteral("1,150.00 SAR"));
    EXPECT_EQ(textOf(of(T::total), invoice), QStringLiteral("total 1,150.00 SAR"));
    for (const auto &[decimals, amount, text] :
        std::vector<std::tuple<int, double, const char *>> { { 0, 1234, "1,234" }, { 0, 1234.5, "1,234.5" },
            { 0, 1234.567, "1,234.57" }, { 2, 1234, "1,234.00" }, { 3, 0.5, "0.500" }, { 9, 1, "1.0000" } }) {
        EXPECT_EQ(invoice_render_style::invoiceAmount(decimals, amount), QString::fromLatin1(text))
            << decimals << " " << amount;
    }
    // A zero subtotal still prints; a zero discount or tax does not.
    invoice.subtotal = 0;
    EXPECT_EQ(lineOf(of(T::subtotal), invoice)->value, QStringLiteral("0.00"));
    EXPECT_FALSE(lineOf(of(T::discount), invoice));
    EXPECT_FALSE(lineOf(of(T::tax), invoice));
    invoice.taxAmount = 15;
    EXPECT_EQ(lineOf(of(T::tax), invoice)->label, QStringLiteral("tax_label"));
}

TEST(InvoiceElementLine, PartyLinesNameTheSideOfTheInvoice)
{
    InvoiceDocument invoice = creditSale();
    invoice.supplierName = QStringLiteral("Atlas");
    EXPECT_EQ(textOf(of(T::customerName), invoice), QStringLiteral("client سالم"));
    invoice.type = InvoiceTypeModel::Purchase;
    EXPECT_EQ(textOf(of(T::customerName), invoice), QStringLiteral("supplier Atlas"));
    // A walk-in sale: no party, no balances.
    InvoiceDocument walkIn = creditSale();
    walkIn.customerId.reset();
    walkIn.customerName = QStringLiteral("   ");
    for (const T type : { T::customerName, T::customerBalance, T::previousBalance, T::customerPhone }) {
        EXPECT_FALSE(lineOf(of(type), walkIn)) << invoice_element_type::name(type).toStdString();
    }
}

TEST(InvoiceElementLine, NumbersDatesAndStamps)
{
    InvoiceDocument invoice = creditSale();
    EXPECT_EQ(textOf(of(T::invoiceNumber), invoice), QStringLiteral("invoice_number : ZZ22-00120"));
    invoice.localInvoiceNumber = QStringLiteral("ZZ22-00120");
    EXPECT_EQ(textOf(of(T::invoiceNumber), invoice), QStringLiteral("invoice_number : ZZ22-00120"));
    invoice.localInvoiceNumber = QStringLiteral("L-7");
    EXPECT_EQ(textOf(of(T::invoiceNumber), invoice),
        QStringLiteral("invoice_number : ZZ22-00120\nlocal_invoice_number : L-7"));

    EXPECT_EQ(textOf(of(T::invoiceDate), invoice), QStringLiteral("date_label 05/03/2024 02:07 time_pm"));
    InvoiceTemplateElement dateOnly = of(T::invoiceDate);
    dateOnly.properties.insert(QStringLiteral("showTime"), false);
    EXPECT_EQ(textOf(dateOnly, invoice), QStringLiteral("date_label 05/03/2024"));
    InvoiceTemplateElement due = of(T::invoiceDueDate);
    EXPECT_EQ(textOf(due, invoice), QStringLiteral("due_date_label 04/04/2024"));
    due.properties.insert(QStringLiteral("days"), 0);
    EXPECT_EQ(textOf(due, invoice), QStringLiteral("due_date_label 05/03/2024"));

    using invoice_element_text::invoicePrintStamp;
    EXPECT_EQ(invoicePrintStamp(QDateTime(QDate(2024, 1, 2), QTime(0, 5))),
        QStringLiteral("02/01/2024 12:05 time_am"));
    EXPECT_EQ(invoicePrintStamp(QDateTime(QDate(2024, 1, 2), QTime(12, 30))),
        QStringLiteral("02/01/2024 12:30 time_pm"));
}

TEST(InvoiceElementLine, CustomTextsReplaceOnlyTheTypesThatTakeThem)
{
    const InvoiceDocument invoice = creditSale();
    EXPECT_EQ(textOf(of(T::companyName), invoice), QStringLiteral("korvo_sales_system"));
    EXPECT_EQ(
        textOf(of(T::companyName, QStringLiteral("   ")), invoice), QStringLiteral("korvo_sales_system"));
    db::CompanySetting company;
    company.name = QStringLiteral("Korvo Market");
    EXPECT_EQ(invoice_element_text::invoiceElementText(of(T::companyName), invoice, 2, company),
        QStringLiteral("Korvo Market"));
    EXPECT_EQ(textOf(of(T::companyName, QStringLiteral(" Chez Ali ")), invoice), QStringLiteral("Chez Ali"));
    EXPECT_EQ(textOf(of(T::terms), invoice), QStringLiteral("terms_and_conditions"));
    EXPECT_EQ(
        textOf(of(T::customText, QStringLiteral("شكرا لزيارتكم")), invoice), QStringLiteral("شكرا لزيارتكم"));
    EXPECT_FALSE(textOf(of(T::customText), invoice));
    // The total ignores a "text" property.
    EXPECT_EQ(textOf(of(T::total, QStringLiteral("Total due")), invoice), QStringLiteral("total 1,150.00"));
    for (const T type :
        { T::companyLogo, T::itemsTable, T::signature, T::horizontalLine, T::spacer, T::pageBreak, T::qrCode,
            T::invoiceBarcode, T::companyPhone, T::notes, T::loyaltyPointsEarned }) {
        EXPECT_FALSE(lineOf(of(type), invoice)) << invoice_element_type::name(type).toStdString();
    }
}

TEST(InvoiceElementLine, PaymentsLoyaltyAndWhatIsStillDue)
{
    InvoiceDocument invoice = creditSale();
    invoice.paymentLines
        = { InvoiceDocumentPayment { InvoicePaymentMethod::Cash, QStringLiteral("Till 1"), 100 },
              InvoiceDocumentPayment { InvoicePaymentMethod::Card, QString(), 50 } };
    EXPECT_EQ(lineOf(of(T::paidAmount), invoice)->value,
        QStringLiteral("150.00\n  cash (Till 1): 100.00\n  card: 50.00"));
    // Only a confirmed deferred invoice still owes its due amount.
    EXPECT_EQ(lineOf(of(T::remainingAmount), invoice)->value, QStringLiteral("0.00"));
    invoice.status = QStringLiteral("confirmed");
    invoice.paymentType = QStringLiteral("deferred");
    EXPECT_EQ(lineOf(of(T::remainingAmount), invoice)->value, QStringLiteral("1,000.00"));

    invoice.type = InvoiceTypeModel::ReturnSale;
    invoice.loyaltyPointsEarned = 20;
    EXPECT_EQ(lineOf(of(T::loyaltyPointsEarned), invoice),
        (InvoiceElementLine { QStringLiteral("loyalty.print_deducted"), QStringLiteral("20"), false }));
    EXPECT_FALSE(lineOf(of(T::loyaltyPointsRedeemed), invoice));
    invoice.loyaltyDiscount = 5;
    EXPECT_TRUE(lineOf(of(T::loyaltyPointsRedeemed), invoice)->isAmount);
    invoice.loyaltyBalance = 40;
    EXPECT_EQ(lineOf(of(T::loyaltyBalance), invoice)->value, QStringLiteral("40"));
    invoice.customerId = 0;
    EXPECT_FALSE(lineOf(of(T::loyaltyBalance), invoice));
}

TEST(InvoiceRenderStyle, ColoursAndAlignments)
{
    using namespace invoice_render_style;
    EXPECT_EQ(invoiceColor(QStringLiteral("#FF0000")), QColor(255, 0, 0));
    EXPECT_EQ(invoiceColor(QStringLiteral("#80FF0000")).alpha(), 0x80);
    EXPECT_EQ(invoiceColor(QStringLiteral("red"), Qt::white), QColor(Qt::white));
    using doc::Align;
    for (const auto &[text, ltr, rtl] : std::vector<std::tuple<const char *, Align, Align>> {
             { "auto", Align::left, Align::right }, { "auto_end", Align::right, Align::left },
             { "center", Align::centre, Align::centre }, { "left", Align::left, Align::left },
             { "right", Align::right, Align::right }, { "start", Align::left, Align::right } }) {
        EXPECT_EQ(invoiceTextAlign(QString::fromLatin1(text), false), ltr) << text;
        EXPECT_EQ(invoiceTextAlign(QString::fromLatin1(text), true), rtl) << text;
    }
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
    EXPECT_EQ(invoiceTableValue(C::name, item, 2),
        QStringLiteral("Café — Large\n  + Milk\n  + Shot ×2\n  note: no sugar"));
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
