#include "database/codecs/wire_texts.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace {

using namespace korvo::db;

template <typename E> void expectRoundTrip()
{
    for (const auto &[member, text] : WireTexts<E>::values) {
        const QString wire = toWire(member);
        EXPECT_EQ(wire.toStdString(), std::string(text));
        EXPECT_EQ(fromWire<E>(wire), member);
    }
}

TEST(WireTexts, EveryMemberRoundTripsThroughItsText)
{
    expectRoundTrip<PromotionType>();
    expectRoundTrip<InvoiceType>();
    expectRoundTrip<ChequeStatus>();
    expectRoundTrip<ChequeAction>();
    expectRoundTrip<VaultAdjustmentReason>();
    expectRoundTrip<LoyaltyType>();
    expectRoundTrip<ZakatAdjustmentKind>();
    EXPECT_EQ(toWire(PromotionType::BuyXGetY), QStringLiteral("buy_x_get_y"));
    EXPECT_EQ(toWire(ChequeAction::UndoClearing), QStringLiteral("undo-clearing"));
    // Unknown and differently cased texts are no member.
    EXPECT_EQ(fromWire<PromotionType>(u"bogo"), std::nullopt);
    EXPECT_EQ(fromWire<PromotionTarget>(u"Products"), std::nullopt);
}

TEST(WireTexts, ReadersWithAFallback)
{
    EXPECT_EQ(readAddonSelectionRule(u"single"), AddonSelectionRule::Single);
    EXPECT_EQ(readAddonSelectionRule(u"SINGLE"), AddonSelectionRule::Multiple);
    EXPECT_EQ(readAddonSelectionRule(u""), AddonSelectionRule::Multiple);
    EXPECT_EQ(readInvoicePaymentMethod(u"card"), InvoicePaymentMethod::Card);
    EXPECT_EQ(readInvoicePaymentMethod(u"deferred"), InvoicePaymentMethod::Deferred);
    EXPECT_EQ(readInvoicePaymentMethod(u"cheque"), InvoicePaymentMethod::Cash);
    EXPECT_EQ(readInvoiceDiscountType(u"percentage"), InvoiceDiscountType::Percentage);
    EXPECT_EQ(readInvoiceDiscountType(u"percent"), InvoiceDiscountType::Amount);
    EXPECT_EQ(readZakatAdjustmentKind(u"liability_add"), ZakatAdjustmentKind::LiabilityAdd);
    EXPECT_EQ(readZakatAdjustmentKind(u"gift"), ZakatAdjustmentKind::AssetAdd);

    EXPECT_EQ(readInvoiceType(u"Return_Sale"), InvoiceType::ReturnSale);
    EXPECT_EQ(readInvoiceType(u"QUOTATION"), InvoiceType::Offer);
    EXPECT_EQ(readInvoiceType(u"salereturn"), InvoiceType::ReturnSale);
    EXPECT_EQ(readInvoiceType(u"PurchaseReturn"), InvoiceType::ReturnPurchase);
    try {
        readInvoiceType(u"refund");
        FAIL() << "an unknown invoice type was read";
    } catch (const std::invalid_argument &e) {
        EXPECT_STREQ(e.what(), "Invalid invoice type: refund");
    }
}

} // namespace
