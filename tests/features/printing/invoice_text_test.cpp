#include "features/invoices/data/models/invoice_details_model.h"
#include "features/printing/data/invoice_chat_sender.h"
#include "features/printing/data/invoice_document.h"
#include "features/printing/data/invoice_files.h"
#include "features/printing/data/invoice_text.h"

#include <QUrlQuery>
#include <gtest/gtest.h>

namespace {
namespace invoice_text_test {

using namespace korvo;
using namespace korvo::printing;

const QDateTime kNow(QDate(2024, 3, 6), QTime(9, 30, 12));

// Made the way every printout gets its invoice: from the details read.
InvoiceDocument creditSale()
{
    InvoiceDetailsModel invoice;
    invoice.invoiceNumber = QStringLiteral("ZZ22-00120");
    invoice.date = QDateTime(QDate(2024, 3, 5), QTime(14, 7, 59));
    invoice.status = QStringLiteral("confirmed");
    invoice.customerId = 4;
    invoice.customerName = QStringLiteral("سالم");
    invoice.customerAmount = QStringLiteral("150.0");
    invoice.subtotal = 1100;
    invoice.taxAmount = 165;
    invoice.discountAmount = 15;
    invoice.totalAmount = 1250;
    invoice.paidAmount = 1000;
    invoice.previousBalance = 100;
    invoice.currentBalance = 350;
    invoice.notes = QStringLiteral("Deliver Monday");
    InvoiceItemDetailsModel coffee;
    coffee.productName = QStringLiteral("Coffee");
    coffee.variationName = QStringLiteral("Large");
    coffee.unitName = QStringLiteral("cup");
    coffee.quantity = 2;
    coffee.unitPrice = 500;
    coffee.totalPrice = 1000;
    coffee.notes = QStringLiteral(" no sugar ");
    coffee.addons = { CartAddon { QStringLiteral("m"), QStringLiteral("Milk"), std::nullopt, 1.5, 2, 0 },
        CartAddon { QStringLiteral("c"), QStringLiteral("Cup"), std::nullopt, 0, 1, 0 } };
    InvoiceItemDetailsModel tea;
    tea.productName = QStringLiteral("Tea");
    tea.unitName = QStringLiteral("kg");
    tea.quantity = 1.25;
    tea.unitPrice = 80;
    tea.totalPrice = 100;
    invoice.items = { coffee, tea };
    invoice.paymentLines = { { InvoicePaymentMethod::Cash, QStringLiteral("Till 1"), 600 },
        { InvoicePaymentMethod::Deferred, QString(), 400 } };
    return InvoiceDocument::of(invoice);
}

// Without a translator a text is its key, then ": " and its argument.
TEST(InvoiceText, ACreditSaleLineByLine)
{
    db::CompanySetting company;
    company.name = QStringLiteral("Korvo Market");
    const QString sep(25, QLatin1Char('-'));
    const QStringList expected { QStringLiteral("Korvo Market"), sep,
        QStringLiteral("invoice_text.number: ZZ22-00120"), QStringLiteral("invoice_text.date: 2024-03-05"),
        QStringLiteral("invoice_text.status: invoice_status_confirmed"),
        QStringLiteral("*invoice_text.customer: سالم*"), sep, QStringLiteral("invoice_text.products"), sep,
        QStringLiteral("Coffee — Large (2 cup) × 500.0 = 1000.0"), QStringLiteral("  + Milk ×2 = 3.0"),
        QStringLiteral("  + Cup"), QStringLiteral("  note: no sugar"),
        QStringLiteral("Tea (1.25 kg) × 80.0 = 100.0"), sep,
        QStringLiteral("invoice_text.invoice_total: 1250.0"), sep,
        QStringLiteral("*invoice_text.previous_customer_balance: 100.0*"),
        QStringLiteral("invoice_text.grand_total: 1350.0"), QStringLiteral("invoice_text.before_tax: 1100.0"),
        QStringLiteral("invoice_text.tax: 165.0"), QStringLiteral("invoice_text.discount: 15.0"),
        QStringLiteral("invoice_text.paid: 1000.0"), QStringLiteral("  - cash (Till 1): 600.0"),
        QStringLiteral("  - credit: 400.0"), sep,
        QStringLiteral("*invoice_text.final_customer_balance: 350.0*"), sep, sep,
        QStringLiteral("invoice_text.notes: Deliver Monday"),
        QStringLiteral("invoice_text.created_at: 2024-03-06 09:30") };
    EXPECT_EQ(
        buildInvoiceText(creditSale(), company, kNow), expected.join(QLatin1Char('\n')) + QLatin1Char('\n'));
}

TEST(InvoiceText, AWalkInSaleWithoutPreviousBalance)
{
    InvoiceDocument invoice = creditSale();
    invoice.customerId.reset();
    invoice.customerName.reset();
    invoice.customerAmount.reset();
    invoice.previousBalance.reset();
    invoice.taxAmount = 0;
    invoice.discountAmount = 0;
    invoice.paidAmount.reset();
    invoice.notes.reset();
    invoice.status = QStringLiteral("converted");
    const QString text = buildInvoiceText(invoice, std::nullopt, kNow);
    EXPECT_TRUE(text.startsWith(QStringLiteral("invoice_text.number: ZZ22-00120\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("invoice_text.status: converted\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("invoice_text.grand_total: 1250.0\n")));
    for (const char *absent : { "invoice_text.customer", "previous_", "final_customer_balance", "before_tax",
             "invoice_text.discount", "invoice_text.paid", "invoice_text.notes" }) {
        EXPECT_FALSE(text.contains(QString::fromLatin1(absent))) << absent;
    }
    // A purchase names the supplier's previous balance.
    InvoiceDocument purchase = creditSale();
    purchase.type = InvoiceTypeModel::Purchase;
    EXPECT_TRUE(buildInvoiceText(purchase, std::nullopt, kNow)
                    .contains(QStringLiteral("*invoice_text.previous_supplier_balance: 100.0*")));
}

TEST(InvoiceFileNames, KeepLettersDigitsDashAndUnderscore)
{
    const QDateTime at(QDate(2024, 3, 5), QTime(7, 4, 59));
    EXPECT_EQ(invoice_file_names::temporaryPdf(QStringLiteral("ZZ22-00120")),
        QStringLiteral("invoice_ZZ22-00120_template.pdf"));
    EXPECT_EQ(invoice_file_names::picture(QStringLiteral("../../etc/passwd")),
        QStringLiteral("invoice_etc_passwd.png"));
    EXPECT_EQ(invoice_file_names::saved(QStringLiteral("INV 7/8"), at),
        QStringLiteral("invoice_INV_7_8_20240305_0704.pdf"));
    EXPECT_EQ(invoice_file_names::temporaryPdf(QStringLiteral("فاتورة-12")),
        QStringLiteral("invoice_فاتورة-12_template.pdf"));
}

TEST(ChatLink, TheMessageIsOneEncodedQueryValue)
{
    const QString message = QStringLiteral("📄 فاتورتك:\nhttps://x.test/a?b=1&c=2#d");
    const QUrl url
        = chat_link::clickToChat(chat_link::defaultBase(), QStringLiteral("966551234567"), message);
    EXPECT_EQ(url.toString(QUrl::RemoveQuery), QStringLiteral("https://wa.me/966551234567"));
    const QUrlQuery query(url);
    EXPECT_EQ(query.queryItems().size(), 1);
    EXPECT_EQ(query.queryItemValue(QStringLiteral("text"), QUrl::FullyDecoded), message);
    EXPECT_FALSE(url.toEncoded().contains('#'));
}

} // namespace invoice_text_test
} // namespace
