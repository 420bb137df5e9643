#include "core/localisation/translator.h"
#include "core/utils/number_text.h"
#include "design/components/korvo_button.h"
#include "design/components/korvo_fields.h"
#include "design/foundation/korvo_label.h"
#include "design/tour/tour_ids.h"
#include "design/widgets/currency_text.h"
#include "features/invoices/cart_ui_support.h"
#include "features/invoices/checkout/checkout_page_fixture.h"
#include "features/invoices/presentation/widgets/checkout/checkout_party_section.h"
#include "features/invoices/presentation/widgets/checkout/discount_type_toggle.h"
#include "support/tour_anchor_check.h"

#include <QTest>
#include <gtest/gtest.h>

namespace korvo {
namespace {
namespace checkout_page_ui_test {

using T = InvoiceTypeModel;

InvoiceCreationViewInputs checkoutOf(T type)
{
    InvoiceCreationViewInputs in;
    in.type = type;
    return in;
}

QString money(double amount)
{
    return CurrencyText(amount).text();
}

QStringList texts(QWidget *root, const QString &name = {})
{
    QStringList out;
    for (KorvoLabel *label : root->findChildren<KorvoLabel *>(name)) {
        out.append(label->text());
    }
    return out;
}

class CheckoutPageTest : public test::CheckoutPageFixture { };

TEST_F(CheckoutPageTest, ShowsTheNumberTheLinesAndTheirFigures)
{
    stocked(1, 50);
    stocked(2, 50);
    stocked(3, 50);
    addLine(1, 1, 12);
    addLine(2, 2.5, 3.75);
    addLine(3, 0.125, 8);
    auto page = checkout(checkoutOf(T::Sale));
    EXPECT_EQ(page->numberLabel()->text(),
        l10n::text(u"invoice_number") + QStringLiteral(": #") + test::await(numbers.peekNext()));

    const QStringList shown = texts(page->itemsSection());
    EXPECT_TRUE(shown.contains(
        l10n::textNamed(QStringLiteral("item_count"), { { QStringLiteral("count"), QStringLiteral("3") } })));
    for (const char *text : { "1", "2.5", "0.125", "12.0", "3.75", "9.375", "Item 1", "Item 3" }) {
        EXPECT_TRUE(shown.contains(QString::fromLatin1(text))) << text;
    }
    // 12 + 9.375 + 1 with no tax and no discount.
    EXPECT_EQ(page->totalCard()->text(), money(22.375));
    const auto rows = page->summaryRows();
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[0], qMakePair(l10n::text(u"subtotal"), money(22.375)));
    EXPECT_EQ(rows[3], qMakePair(l10n::text(u"total"), money(22.375)));
}

TEST_F(CheckoutPageTest, DiscountTypeAndTextMoveEveryFigureAtOnce)
{
    stocked(1, 50);
    addLine(1, 10, 10);
    auto page = checkout(checkoutOf(T::Sale));
    page->discountField()->setText(QStringLiteral("10"));
    Q_EMIT page->discountField()->textEdited(QStringLiteral("10"));
    EXPECT_EQ(page->discountField()->options().label, l10n::text(u"discount"));
    EXPECT_EQ(page->totalCard()->text(), money(90));

    QTest::mouseClick(page->discountToggle()->segment(InvoiceDiscountType::Percentage), Qt::LeftButton);
    EXPECT_EQ(page->discountToggle()->value(), InvoiceDiscountType::Percentage);
    EXPECT_EQ(page->discountField()->options().label, l10n::text(u"discount_percent_label"));
    const auto rows = page->summaryRows();
    ASSERT_GE(rows.size(), 2);
    EXPECT_EQ(rows[1].first, page->form().discountSummaryLabel());
    EXPECT_NE(rows[1].first, l10n::text(u"discount"));
    EXPECT_EQ(rows[1].second, money(10));
    EXPECT_EQ(page->totalCard()->text(), money(90));

    page->discountField()->setText(QStringLiteral("25"));
    Q_EMIT page->discountField()->textEdited(QStringLiteral("25"));
    EXPECT_EQ(page->totalCard()->text(), money(75));
}

TEST_F(CheckoutPageTest, AnEmptyCartShowsNoItemsAndAnAmountDiscountGoesBelowZero)
{
    auto page = checkout(checkoutOf(T::Sale));
    EXPECT_TRUE(texts(page->itemsSection()).contains(l10n::text(u"no_items")));
    EXPECT_EQ(page->totalCard()->text(), money(0));
    page->discountField()->setText(QStringLiteral("10"));
    Q_EMIT page->discountField()->textEdited(QStringLiteral("10"));
    EXPECT_EQ(page->totalCard()->text(), money(-10));
    // Typing a note moves no figure.
    Q_EMIT page->notesField()->textEdited(QStringLiteral("deliver Tuesday"));
    EXPECT_EQ(page->form().notes(), QStringLiteral("deliver Tuesday"));
    EXPECT_EQ(page->totalCard()->text(), money(-10));
}

TEST_F(CheckoutPageTest, PartyBlockAndButtonFollowTheDocument)
{
    struct Case {
        T type;
        bool customer;
        bool edit;
        const char *button;
    };
    const Case cases[] = { { T::Sale, true, false, "create_invoice" },
        { T::ReturnSale, true, false, "create_invoice" }, { T::Offer, true, false, "create_invoice" },
        { T::Purchase, false, false, "create_invoice" }, { T::ReturnPurchase, false, true, "edit_invoice" } };
    for (const Case &c : cases) {
        InvoiceCreationViewInputs in = checkoutOf(c.type);
        in.isEdit = c.edit;
        auto page = checkout(in);
        const std::string what = invoice_type::value(c.type).toStdString();
        EXPECT_EQ(CheckoutPartySection::showsCustomer(c.type), c.customer) << what;
        // A purchase says in place that its supplier is missing.
        EXPECT_EQ(page->partySection()->supplierMissing() != nullptr, !c.customer) << what;
        EXPECT_EQ(page->createButton()->text(), l10n::text(QString::fromLatin1(c.button))) << what;
    }
    InvoiceCreationViewInputs conversion = checkoutOf(T::Sale);
    conversion.quotation = std::make_shared<const InvoiceDetailsModel>();
    EXPECT_EQ(InvoiceCreationPageView::createLabelKey(conversion), QStringLiteral("convert_to_invoice"));
}

TEST_F(CheckoutPageTest, AMissingVaultIsReportedUnderItsField)
{
    sql(QStringLiteral("DELETE FROM cash_vaults"));
    auto page = checkout(checkoutOf(T::Sale));
    ASSERT_NE(page->partySection()->vaultSelect(), nullptr);
    EXPECT_TRUE(page->partySection()->vaultSelect()->options().errorText.isEmpty());
    EXPECT_FALSE(page->validateForm());
    EXPECT_EQ(page->partySection()->vaultSelect()->options().errorText,
        l10n::text(u"cash_vault_selection_required"));
}

TEST_F(CheckoutPageTest, MarksItsScreenAndAnchorsAndIsShotInEachLook)
{
    stocked(1, 50);
    addLine(1, 2, 10);
    auto sale = checkout(checkoutOf(T::Sale));
    sale->show();
    test::expectTourAnchors(sale.get(),
        { tour_ids::checkoutTotal, tour_ids::checkoutCustomer, tour_ids::checkoutPayment,
            tour_ids::checkoutVault, tour_ids::checkoutItems, tour_ids::checkoutFinancial,
            tour_ids::checkoutNotes, tour_ids::checkoutSubmit });
    auto purchase = checkout(checkoutOf(T::Purchase));
    purchase->show();
    test::expectTourAnchors(purchase.get(), { tour_ids::checkoutSupplier });
    sale.reset();
    purchase.reset();

    for (const bool dark : { false, true }) {
        for (const bool rtl : { false, true }) {
            test::CartLook look(registry, dark, rtl);
            QWidget host;
            host.setLayoutDirection(look.direction());
            host.resize(430, 1200);
            auto page = checkout(checkoutOf(T::Sale));
            page->setParent(&host);
            page->setGeometry(host.rect());
            host.show();
            QTest::qWait(20);
            EXPECT_TRUE(test::saveArtifact(
                host.grab().toImage(), QStringLiteral("invoice_checkout_page_%1.png").arg(look.name())));
            page.reset();
        }
    }
}

} // namespace checkout_page_ui_test
} // namespace
} // namespace korvo
