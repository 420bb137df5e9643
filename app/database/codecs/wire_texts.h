#pragma once

#include <QString>
#include <QStringView>
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

namespace korvo::db {

// Small enumerations stored in columns as their wire texts (member names in snake_case).
// `toWire` gives the stored text; `fromWire` the member of an exact text, or none. Columns
// whose readers fall back to a member for other texts have their own `read...` below.

enum class PromotionType : std::uint8_t { Percent, Amount, BuyXGetY };
enum class PromotionTarget : std::uint8_t { Products, Categories };
enum class AddonSelectionRule : std::uint8_t { Single, Multiple };
enum class InvoiceType : std::uint8_t { Sale, ReturnSale, Purchase, ReturnPurchase, Offer };
enum class InvoiceStatus : std::uint8_t { Draft, Confirmed, Cancelled, Converted };
enum class InvoicePaymentMethod : std::uint8_t { Cash, Deferred, Card, Bank };
enum class InvoiceDiscountType : std::uint8_t { Amount, Percentage };
enum class MoneyDirection : std::uint8_t { In, Out };
enum class PartyType : std::uint8_t { Customer, Supplier };
enum class ReceiptPaymentMethod : std::uint8_t { Cash, Bank, Cheque, Credit };
enum class ChequeKind : std::uint8_t { Cheque, Transfer };
enum class ChequeStatus : std::uint8_t {
    InHand,
    Issued,
    Collected,
    Cleared,
    Bounced,
    Cancelled,
    Lost,
    Replaced,
    Legacy
};
enum class ChequeAction : std::uint8_t {
    Collect,
    Clear,
    UndoClearing,
    Bounce,
    Cancel,
    Lose,
    Replace,
    Review
};
enum class VaultOperation : std::uint8_t { Add, Subtract };
enum class VaultAdjustmentReason : std::uint8_t {
    OwnerCapital,
    OwnerDrawings,
    OpeningBalance,
    CountCorrection,
    Other
};
enum class BudgetResetType : std::uint8_t { Daily, Weekly, Monthly, Yearly };
enum class ShiftStatus : std::uint8_t { Open, Closed };
enum class LoyaltyType : std::uint8_t { Earn, Redeem, Expire, Return, Restore, Adjust, Reversal };
enum class ZakatPeriodStatus : std::uint8_t { Draft, Closed };
enum class ZakatAdjustmentKind : std::uint8_t { AssetAdd, LiabilityAdd, ReceivableExclude };

template <typename E> struct WireTexts;

#define KORVO_WIRE_TEXTS(E, ...)                                                                             \
    template <> struct WireTexts<E> {                                                                        \
        static constexpr std::array values = { __VA_ARGS__ };                                                \
    };

#define KORVO_WIRE(E, member, text)                                                                          \
    std::pair<E, std::string_view>                                                                           \
    {                                                                                                        \
        E::member, text                                                                                      \
    }

KORVO_WIRE_TEXTS(PromotionType, KORVO_WIRE(PromotionType, Percent, "percent"),
    KORVO_WIRE(PromotionType, Amount, "amount"), KORVO_WIRE(PromotionType, BuyXGetY, "buy_x_get_y"))

KORVO_WIRE_TEXTS(PromotionTarget, KORVO_WIRE(PromotionTarget, Products, "products"),
    KORVO_WIRE(PromotionTarget, Categories, "categories"))
KORVO_WIRE_TEXTS(AddonSelectionRule, KORVO_WIRE(AddonSelectionRule, Single, "single"),
    KORVO_WIRE(AddonSelectionRule, Multiple, "multiple"))
KORVO_WIRE_TEXTS(InvoiceType, KORVO_WIRE(InvoiceType, Sale, "sale"),
    KORVO_WIRE(InvoiceType, ReturnSale, "return_sale"), KORVO_WIRE(InvoiceType, Purchase, "purchase"),
    KORVO_WIRE(InvoiceType, ReturnPurchase, "return_purchase"), KORVO_WIRE(InvoiceType, Offer, "offer"))
KORVO_WIRE_TEXTS(InvoiceStatus, KORVO_WIRE(InvoiceStatus, Draft, "draft"),
    KORVO_WIRE(InvoiceStatus, Confirmed, "confirmed"), KORVO_WIRE(InvoiceStatus, Cancelled, "cancelled"),
    KORVO_WIRE(InvoiceStatus, Converted, "converted"))
KORVO_WIRE_TEXTS(InvoicePaymentMethod, KORVO_WIRE(InvoicePaymentMethod, Cash, "cash"),
    KORVO_WIRE(InvoicePaymentMethod, Deferred, "deferred"), KORVO_WIRE(InvoicePaymentMethod, Card, "card"),
    KORVO_WIRE(InvoicePaymentMethod, Bank, "bank"))
KORVO_WIRE_TEXTS(InvoiceDiscountType, KORVO_WIRE(InvoiceDiscountType, Amount, "amount"),
    KORVO_WIRE(InvoiceDiscountType, Percentage, "percentage"))
KORVO_WIRE_TEXTS(MoneyDirection, KORVO_WIRE(MoneyDirection, In, "in"), KORVO_WIRE(MoneyDirection, Out, "out"))
KORVO_WIRE_TEXTS(
    PartyType, KORVO_WIRE(PartyType, Customer, "customer"), KORVO_WIRE(PartyType, Supplier, "supplier"))
KORVO_WIRE_TEXTS(ReceiptPaymentMethod, KORVO_WIRE(ReceiptPaymentMethod, Cash, "cash"),
    KORVO_WIRE(ReceiptPaymentMethod, Bank, "bank"), KORVO_WIRE(ReceiptPaymentMethod, Cheque, "cheque"),
    KORVO_WIRE(ReceiptPaymentMethod, Credit, "credit"))
KORVO_WIRE_TEXTS(
    ChequeKind, KORVO_WIRE(ChequeKind, Cheque, "cheque"), KORVO_WIRE(ChequeKind, Transfer, "transfer"))
KORVO_WIRE_TEXTS(ChequeStatus, KORVO_WIRE(ChequeStatus, InHand, "in_hand"),
    KORVO_WIRE(ChequeStatus, Issued, "issued"), KORVO_WIRE(ChequeStatus, Collected, "collected"),
    KORVO_WIRE(ChequeStatus, Cleared, "cleared"), KORVO_WIRE(ChequeStatus, Bounced, "bounced"),
    KORVO_WIRE(ChequeStatus, Cancelled, "cancelled"), KORVO_WIRE(ChequeStatus, Lost, "lost"),
    KORVO_WIRE(ChequeStatus, Replaced, "replaced"), KORVO_WIRE(ChequeStatus, Legacy, "legacy"))
KORVO_WIRE_TEXTS(ChequeAction, KORVO_WIRE(ChequeAction, Collect, "collect"),
    KORVO_WIRE(ChequeAction, Clear, "clear"), KORVO_WIRE(ChequeAction, UndoClearing, "undo-clearing"),
    KORVO_WIRE(ChequeAction, Bounce, "bounce"), KORVO_WIRE(ChequeAction, Cancel, "cancel"),
    KORVO_WIRE(ChequeAction, Lose, "lose"), KORVO_WIRE(ChequeAction, Replace, "replace"),
    KORVO_WIRE(ChequeAction, Review, "review"))
KORVO_WIRE_TEXTS(
    VaultOperation, KORVO_WIRE(VaultOperation, Add, "add"), KORVO_WIRE(VaultOperation, Subtract, "subtract"))
KORVO_WIRE_TEXTS(VaultAdjustmentReason, KORVO_WIRE(VaultAdjustmentReason, OwnerCapital, "owner_capital"),
    KORVO_WIRE(VaultAdjustmentReason, OwnerDrawings, "owner_drawings"),
    KORVO_WIRE(VaultAdjustmentReason, OpeningBalance, "opening_balance"),
    KORVO_WIRE(VaultAdjustmentReason, CountCorrection, "count_correction"),
    KORVO_WIRE(VaultAdjustmentReason, Other, "other"))
KORVO_WIRE_TEXTS(BudgetResetType, KORVO_WIRE(BudgetResetType, Daily, "daily"),
    KORVO_WIRE(BudgetResetType, Weekly, "weekly"), KORVO_WIRE(BudgetResetType, Monthly, "monthly"),
    KORVO_WIRE(BudgetResetType, Yearly, "yearly"))
KORVO_WIRE_TEXTS(
    ShiftStatus, KORVO_WIRE(ShiftStatus, Open, "open"), KORVO_WIRE(ShiftStatus, Closed, "closed"))
KORVO_WIRE_TEXTS(LoyaltyType, KORVO_WIRE(LoyaltyType, Earn, "earn"),
    KORVO_WIRE(LoyaltyType, Redeem, "redeem"), KORVO_WIRE(LoyaltyType, Expire, "expire"),
    KORVO_WIRE(LoyaltyType, Return, "return"), KORVO_WIRE(LoyaltyType, Restore, "restore"),
    KORVO_WIRE(LoyaltyType, Adjust, "adjust"), KORVO_WIRE(LoyaltyType, Reversal, "reversal"))
KORVO_WIRE_TEXTS(ZakatPeriodStatus, KORVO_WIRE(ZakatPeriodStatus, Draft, "draft"),
    KORVO_WIRE(ZakatPeriodStatus, Closed, "closed"))
KORVO_WIRE_TEXTS(ZakatAdjustmentKind, KORVO_WIRE(ZakatAdjustmentKind, AssetAdd, "asset_add"),
    KORVO_WIRE(ZakatAdjustmentKind, LiabilityAdd, "liability_add"),
    KORVO_WIRE(ZakatAdjustmentKind, ReceivableExclude, "receivable_exclude"))

#undef KORVO_WIRE
#undef KORVO_WIRE_TEXTS

template <typename E> QString toWire(E value)
{
    for (const auto &[member, text] : WireTexts<E>::values) {
        if (member == value) {
            return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
        }
    }
    return {};
}

template <typename E> std::optional<E> fromWire(QStringView text)
{
    for (const auto &[member, wire] : WireTexts<E>::values) {
        if (text == QLatin1String(wire.data(), static_cast<qsizetype>(wire.size()))) {
            return member;
        }
    }
    return std::nullopt;
}

// Readers of the columns whose other texts fall back to one member.

// "single", else multiple.
AddonSelectionRule readAddonSelectionRule(QStringView text);
// "deferred", "card" and "bank"; anything else is cash.
InvoicePaymentMethod readInvoicePaymentMethod(QStringView text);
// "percentage", else an amount.
InvoiceDiscountType readInvoiceDiscountType(QStringView text);
// The three kinds; anything else counts as an added asset.
ZakatAdjustmentKind readZakatAdjustmentKind(QStringView text);
// Any letter case, and the older "salereturn", "purchasereturn" and "quotation"; any other
// text throws std::invalid_argument "Invalid invoice type: <text>".
InvoiceType readInvoiceType(QStringView text);

} // namespace korvo::db
