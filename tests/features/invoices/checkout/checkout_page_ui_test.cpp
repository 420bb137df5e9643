#include "core/localisation/translator.h"
#include "core/utils/number_text.h"
#include "design/components/korvo_button.h"
#include "design/components/korvo_dialog.h"
#include "design/components/korvo_fields.h"
#include "design/components/korvo_search_menu.h"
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

CheckoutPageInputs checkoutOf(T type)
{
    CheckoutPageInputs in;
    in.invoiceType = type;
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

TEST_F(CheckoutPageTest, ThePickedDateGoesToTheFormAndOnlyWithTheRight)
{
    auto plain = checkout(checkoutOf(T::Sale));
    EXPECT_FALSE(plain->dateField()->canChange());
    grant({ QStringLiteral("invoices.change_date") });
    auto page = checkout(checkoutOf(T::Sale));
    ASSERT_TRUE(page->dateField()->canChange());
    EXPECT_EQ(page->dateField()->shownText(), QStringLiteral("10/03/2026"));
    // Another day is dated at its end.
    Q_EMIT page->dateField()->datePicked(QDate(2026, 3, 5));
    EXPECT_EQ(page->form().selectedDate(), QDateTime(QDate(2026, 3, 5), QTime(23, 59)));
    EXPECT_EQ(page->dateField()->shownText(), QStringLiteral("05/03/2026"));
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
        CheckoutPageInputs in = checkoutOf(c.type);
        in.isEdit = c.edit;
        auto page = checkout(in);
        const std::string what = invoice_type::value(c.type).toStdString();
        EXPECT_EQ(CheckoutPartySection::showsCustomer(c.type), c.customer) << what;
        // A purchase says in place that its supplier is missing.
        EXPECT_EQ(page->partySection()->supplierMissing() != nullptr, !c.customer) << what;
        EXPECT_EQ(page->createButton()->text(), l10n::text(QString::fromLatin1(c.button))) << what;
    }
    CheckoutPageInputs conversion = checkoutOf(T::Sale);
    conversion.quotationId = QStringLiteral("q1");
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

TEST(CheckoutPartySection, SearchKeepsTheEntriesWhoseNameHoldsTheText)
{
    const QHash<qint64, QString> names { { 20, QStringLiteral("Salma") }, { 21, QStringLiteral("Xavier") } };
    const QString walkIn = QStringLiteral("Walk-in customer");
    struct Case {
        QVariant value;
        const char *search;
        bool kept;
    };
    const Case cases[] = {
        { CheckoutPartySection::walkIn(), "", true },
        { CheckoutPartySection::walkIn(), "x", false },
        { CheckoutPartySection::walkIn(), "cus", true },
        { CheckoutPartySection::walkIn(), "WALK", true },
        { CheckoutPartySection::walkIn(), "زب", true },
        { CheckoutPartySection::walkIn(), "عم", true },
        { QVariant(qint64(20)), "SAL", true },
        { QVariant(qint64(20)), "x", false },
        { QVariant(qint64(21)), "x", true },
        // The add entry has no name: it goes while anything is typed.
        { QVariant(qint64(-1)), "", true },
        { QVariant(qint64(-1)), "a", false },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(
            CheckoutPartySection::entryMatches(c.value, QString::fromUtf8(c.search), names, walkIn), c.kept)
            << c.value.toString().toStdString() << " / " << c.search;
    }
}

TEST_F(CheckoutPageTest, CustomerEntriesOfferTheWalkInAndTheAddEntryOnlyWithTheRight)
{
    sql(QStringLiteral("INSERT INTO customers (id, name, balance) VALUES (21, 'Karim', -20)"));
    for (const bool right : { false, true }) {
        grant(right ? QStringList { QStringLiteral("customers.add") } : QStringList {});
        auto page = checkout(checkoutOf(T::Sale));
        KorvoSearchableDropdown *dropdown = page->partySection()->partyDropdown();
        ASSERT_NE(dropdown, nullptr);
        QList<QVariant> values;
        for (const KorvoSearchableDropdown::Entry &entry : dropdown->options().entries) {
            values.append(entry.value);
        }
        QList<QVariant> expected { CheckoutPartySection::walkIn() };
        if (right) {
            expected.append(QVariant(qint64(-1)));
        }
        expected.append({ QVariant(qint64(20)), QVariant(qint64(21)) });
        EXPECT_EQ(values, expected) << right;
        EXPECT_TRUE(dropdown->showsHint());
    }

    // The add entry opens the dialog and leaves the choice as it was.
    auto page = checkout(checkoutOf(T::Sale));
    page->show();
    Q_EMIT page->partySection()->partyDropdown()->changed(QVariant(qint64(-1)));
    settle();
    EXPECT_FALSE(page->form().selectedCustomerId());
    EXPECT_NE(page->window()->findChild<KorvoModal *>(), nullptr);

    // The walk-in entry clears a chosen customer.
    test::await(page->form().setCustomer(Customer));
    settle();
    EXPECT_FALSE(page->partySection()->partyDropdown()->showsHint());
    Q_EMIT page->partySection()->partyDropdown()->changed(CheckoutPartySection::walkIn());
    settle();
    EXPECT_FALSE(page->form().selectedCustomerId());
    EXPECT_TRUE(page->partySection()->partyDropdown()->showsHint());
}

TEST_F(CheckoutPageTest, ChoosingASupplierTakesItsMessageAwayAndShowsTheVaultOne)
{
    sql(QStringLiteral("DELETE FROM cash_vaults"));
    auto page = checkout(checkoutOf(T::Purchase));
    ASSERT_NE(page->partySection()->supplierMissing(), nullptr);
    Q_EMIT page->partySection()->partyDropdown()->changed(QVariant(qint64(Supplier)));
    settle();
    EXPECT_EQ(page->form().selectedSupplierId(), Supplier);
    EXPECT_EQ(page->partySection()->supplierMissing(), nullptr);
    EXPECT_EQ(page->partySection()->vaultSelect()->options().errorText,
        l10n::text(u"cash_vault_selection_required"));
}

TEST_F(CheckoutPageTest, PricesThatFollowTheCustomerLockTheCustomerOnASaleOnly)
{
    registry.registry().registerSingleton<CustomerLastPriceLookup>(lastPrices);
    set(QStringLiteral("sell_at_customer_last_price"), true);
    for (const T type : { T::Sale, T::ReturnSale, T::Offer }) {
        auto page = checkout(checkoutOf(type));
        const bool locked = type == T::Sale;
        EXPECT_EQ(page->partySection()->lockedCard() != nullptr, locked)
            << invoice_type::value(type).toStdString();
        EXPECT_EQ(page->partySection()->partyDropdown() == nullptr, locked)
            << invoice_type::value(type).toStdString();
    }
}

TEST_F(CheckoutPageTest, TheSplitTileComesLastAndTurnsTheMethodsOff)
{
    set(QStringLiteral("split_payment_methods"), true);
    auto sale = checkout(checkoutOf(T::Sale));
    CheckoutPartySection *section = sale->partySection();
    ASSERT_EQ(section->methodTiles().size(), 4);
    EXPECT_TRUE(section->methodTiles().front()->isSelected());
    ASSERT_NE(section->splitTile(), nullptr);
    section->splitTile()->click();
    section = sale->partySection();
    for (PaymentMethodTile *tile : section->methodTiles()) {
        EXPECT_FALSE(tile->isSelected());
    }
    // A method tile turns split tender off and is chosen.
    section->methodTiles()[2]->click();
    EXPECT_FALSE(sale->form().splitMode());
    EXPECT_TRUE(sale->partySection()->methodTiles()[2]->isSelected());
    // A quotation never splits.
    auto offer = checkout(checkoutOf(T::Offer));
    EXPECT_EQ(offer->partySection()->splitTile(), nullptr);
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
