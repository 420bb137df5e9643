#include "core/permissions/invoice_write.h"
#include "core/permissions/permission_service.h"
#include "core/permissions/write_action.h"
#include "core/permissions/write_permissions.h"
#include "core/settings/preference_store.h"
#include "support/test_registry.h"

#include <QVariant>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {
namespace write_permissions_test {

using korvo::InvoiceWrite;
using korvo::PermissionService;
using korvo::SellBelowCostGuard;
using korvo::SellingPriceEdit;
using korvo::WriteAction;
using korvo::WritePermissions;
using korvo::db::InvoiceType;
namespace invoice_write = korvo::invoice_write;
namespace write_action = korvo::write_action;

// A signed-in user holding exactly the given codes (or every code as an administrator).
class SignedIn {
public:
    explicit SignedIn(const QStringList &codes, bool admin = false)
    {
        m_registry.store().write(QStringLiteral("isAdmin"), admin);
        auto permissions = std::make_shared<PermissionService>(m_registry.store());
        permissions->setPermissions(codes);
        m_registry.registry().registerSingleton<PermissionService>(permissions);
    }
    korvo::di::ServiceRegistry &registry() { return m_registry.registry(); }

private:
    korvo::test::TestRegistry m_registry;
};

QStringList editCodes()
{
    return invoice_write::typeCodes(InvoiceWrite::edit);
}

struct AllowsCase {
    const char *name;
    QStringList held;
    WriteAction action;
    std::optional<InvoiceType> type;
    bool allowed;
};

class Allows : public ::testing::TestWithParam<AllowsCase> { };

TEST_P(Allows, AsTheHeldCodesSay)
{
    const AllowsCase &c = GetParam();
    SignedIn user(c.held);
    EXPECT_EQ(WritePermissions::allows(c.action, c.type, user.registry()), c.allowed);
}

QStringList without(QStringList codes, const QString &code)
{
    codes.removeAll(code);
    return codes;
}

INSTANTIATE_TEST_SUITE_P(WritePermissions, Allows,
    ::testing::Values(AllowsCase { "UpdateWithoutTypeNeedsAllFive", editCodes(), WriteAction::invoiceUpdate,
                          std::nullopt, true },
        AllowsCase { "UpdateWithoutTypeFourOfFive",
            without(editCodes(), QStringLiteral("invoices.edit_offer")), WriteAction::invoiceUpdate,
            std::nullopt, false },
        AllowsCase { "FamilyCodeGrantsEveryType", { QStringLiteral("invoices.edit") },
            WriteAction::invoiceUpdate, std::nullopt, true },
        AllowsCase { "PurchaseNeedsOnlyItsCode", { QStringLiteral("invoices.edit_purchase") },
            WriteAction::invoiceUpdate, InvoiceType::Purchase, true },
        AllowsCase { "PurchaseCodeIsNotSaleCode", { QStringLiteral("invoices.edit_purchase") },
            WriteAction::invoiceUpdate, InvoiceType::Sale, false },
        AllowsCase { "FamilyCodeGrantsPurchase", { QStringLiteral("invoices.edit") },
            WriteAction::invoiceUpdate, InvoiceType::Purchase, true },
        AllowsCase { "PayIsAnEdit", { QStringLiteral("invoices.edit_sale") }, WriteAction::invoicePay,
            InvoiceType::Sale, true },
        AllowsCase { "EditDoesNotCancel", { QStringLiteral("invoices.edit") }, WriteAction::invoiceCancel,
            InvoiceType::Sale, false },
        AllowsCase { "PlainCode", { QStringLiteral("stock.approve") }, WriteAction::stockTransferRevise,
            std::nullopt, true },
        AllowsCase { "PlainCodeMissing", { QStringLiteral("stock.transfer") },
            WriteAction::stockTransferApprove, std::nullopt, false },
        AllowsCase { "SeedingNeedsNothing", {}, WriteAction::warehouseSeedStocks, std::nullopt, true }),
    [](const auto &info) { return std::string(info.param.name); });

TEST(WritePermissions, AnAdministratorMayDoEverything)
{
    SignedIn admin({}, true);
    EXPECT_TRUE(WritePermissions::allows(WriteAction::invoiceDelete, std::nullopt, admin.registry()));
    EXPECT_TRUE(WritePermissions::allows(WriteAction::companyFreshStart, std::nullopt, admin.registry()));
    EXPECT_TRUE(WritePermissions::allowsReceipt(korvo::ReceiptKind::pay, admin.registry()));
}

TEST(WritePermissions, WithoutThePermissionsLoadedEveryCheckedWriteIsRefused)
{
    korvo::test::TestRegistry bare; // settings, but no permission service yet
    EXPECT_FALSE(WritePermissions::allows(WriteAction::invoiceCreate, std::nullopt, bare.registry()));
    EXPECT_FALSE(SellingPriceEdit::allowed(InvoiceType::Sale, bare.registry()));
    EXPECT_TRUE(SellBelowCostGuard::isEnforced(bare.registry()));
    EXPECT_TRUE(SellingPriceEdit::allowed(InvoiceType::Purchase, bare.registry()));
    EXPECT_TRUE(WritePermissions::allows(WriteAction::warehouseSeedStocks, std::nullopt, bare.registry()));
}

TEST(WritePermissions, RequireThrowsTheRefusalNamingTheAction)
{
    SignedIn user({ QStringLiteral("invoices.edit_sale") });
    EXPECT_NO_THROW(
        WritePermissions::require(WriteAction::invoiceUpdate, InvoiceType::Sale, user.registry()));
    try {
        WritePermissions::require(WriteAction::invoiceUpdate, InvoiceType::Purchase, user.registry());
        FAIL() << "no refusal";
    } catch (const korvo::WriteNotPermittedException &e) {
        EXPECT_EQ(e.action(), WriteAction::invoiceUpdate);
        EXPECT_EQ(e.key(), QStringLiteral("no_permission_message"));
        EXPECT_EQ(
            e.text(), QStringLiteral("WriteNotPermittedException: invoiceUpdate needs invoices.edit_{type}"));
    }
    try {
        WritePermissions::require(WriteAction::taxDelete, std::nullopt, user.registry());
        FAIL() << "no refusal";
    } catch (const korvo::UserFacingException &e) {
        EXPECT_EQ(e.text(), QStringLiteral("WriteNotPermittedException: taxDelete needs taxes.delete"));
    }
}

TEST(WritePermissions, ReceiptsNeedTheCreateAndTheirDirection)
{
    SignedIn receiver({ QStringLiteral("receipts.add"), QStringLiteral("receipts.receive_payment") });
    EXPECT_TRUE(WritePermissions::allowsReceipt(korvo::ReceiptKind::receive, receiver.registry()));
    EXPECT_FALSE(WritePermissions::allowsReceipt(korvo::ReceiptKind::pay, receiver.registry()));
    SignedIn noCreate({ QStringLiteral("receipts.make_payment") });
    EXPECT_FALSE(WritePermissions::allowsReceipt(korvo::ReceiptKind::pay, noCreate.registry()));
}

TEST(WriteAction, TextFormsAndServerPermissions)
{
    EXPECT_EQ(
        write_action::toString(WriteAction::stocktakeClose), QStringLiteral("WriteAction.stocktakeClose"));
    EXPECT_EQ(write_action::serverPermission(WriteAction::invoiceDeleteAll),
        QStringLiteral("invoices.delete_{type}"));
    EXPECT_EQ(write_action::serverPermission(WriteAction::branchOrderReject),
        QStringLiteral("branch_orders.reject"));
    EXPECT_EQ(write_action::serverPermission(WriteAction::warehouseSeedStocks), std::nullopt);
    EXPECT_EQ(invoice_write::toString(InvoiceWrite::delete_), QStringLiteral("InvoiceWrite.delete"));
    EXPECT_EQ(invoice_write::of(InvoiceWrite::cancel, InvoiceType::ReturnPurchase),
        QStringLiteral("invoices.cancel_return_purchase"));
    EXPECT_EQ(invoice_write::everyTypeCodeOf(QStringLiteral("invoices.delete_offer")),
        QStringLiteral("invoices.delete"));
    EXPECT_EQ(invoice_write::everyTypeCodeOf(QStringLiteral("invoices.delete")), std::nullopt);
    EXPECT_EQ(invoice_write::everyTypeCodeOf(QStringLiteral("invoices.edit_price")), std::nullopt);
}

TEST(InvoiceWrite, RoleCodesAddAFamilyOnlyWhenAllFiveAreTicked)
{
    const QStringList all = editCodes();
    QStringList expected = all;
    expected.append(QStringLiteral("invoices.edit"));
    EXPECT_EQ(invoice_write::roleCodes(all), expected);

    const QStringList four = without(all, QStringLiteral("invoices.edit_sale"));
    EXPECT_EQ(invoice_write::roleCodes(four), four);

    // A family code ticked on its own is dropped; one whose types are all ticked comes back last.
    QStringList ticked { QStringLiteral("invoices.cancel"), QStringLiteral("products.edit") };
    ticked += invoice_write::typeCodes(InvoiceWrite::delete_);
    QStringList stored { QStringLiteral("products.edit") };
    stored += invoice_write::typeCodes(InvoiceWrite::delete_);
    stored.append(QStringLiteral("invoices.delete"));
    EXPECT_EQ(invoice_write::roleCodes(ticked), stored);

    // The editor ticks every type of a stored family code, and round-trips to the same codes.
    const QStringList editor = invoice_write::expandForEditor({ QStringLiteral("invoices.edit") });
    EXPECT_EQ(editor.size(), 6);
    EXPECT_TRUE(editor.contains(QStringLiteral("invoices.edit_return_sale")));
    EXPECT_EQ(invoice_write::roleCodes(editor).size(), 6);
}

struct CostCase {
    const char *name;
    InvoiceType type;
    double factor;
    double unitCost;
    double price;
    bool violates;
};

class BelowCost : public ::testing::TestWithParam<CostCase> { };

TEST_P(BelowCost, Violates)
{
    const CostCase &c = GetParam();
    EXPECT_EQ(SellBelowCostGuard::violates(c.type, c.factor, c.unitCost, c.price), c.violates);
}

const double kNaN = std::numeric_limits<double>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P(SellBelowCostGuard, BelowCost,
    ::testing::Values(CostCase { "AtTheLimit", InvoiceType::Sale, 1, 10, 9.9999, false },
        CostCase { "BelowTheLimit", InvoiceType::Sale, 1, 10, 9.9998, true },
        CostCase { "QuotationChecked", InvoiceType::Offer, 1, 10, 9.9998, true },
        CostCase { "ReturnNeverChecked", InvoiceType::ReturnSale, 1, 10, 1, false },
        CostCase { "PurchaseNeverChecked", InvoiceType::Purchase, 1, 10, 1, false },
        CostCase { "FactorScalesCost", InvoiceType::Sale, 12, 10, 119, true },
        CostCase { "FactorZeroCountsAsOne", InvoiceType::Sale, 0, 10, 10, false },
        CostCase { "NoCostNoCheck", InvoiceType::Sale, 1, 0, 0.5, false },
        CostCase { "PriceNotANumber", InvoiceType::Sale, 1, 10, kNaN, false },
        CostCase { "CostNotANumber", InvoiceType::Sale, 1, kNaN, 1, false }),
    [](const auto &info) { return std::string(info.param.name); });

TEST(SellBelowCostGuard, BlocksOnlyWithoutTheRightAndNamesTheProduct)
{
    SignedIn cashier({});
    EXPECT_TRUE(SellBelowCostGuard::blocks(InvoiceType::Sale, 1, 10, 5, cashier.registry()));
    SignedIn manager({ QStringLiteral("invoices.sell_below_cost") });
    EXPECT_FALSE(SellBelowCostGuard::blocks(InvoiceType::Sale, 1, 10, 5, manager.registry()));

    EXPECT_EQ(SellBelowCostGuard::refusal(QStringLiteral("  ")).key(),
        QStringLiteral("cannot_sell_below_purchase_price"));
    const korvo::UserFacingException named = SellBelowCostGuard::refusal(QStringLiteral(" Tea "));
    EXPECT_EQ(named.key(), QStringLiteral("cannot_sell_below_purchase_price_for"));
    EXPECT_EQ(named.args(), QStringList { QStringLiteral("Tea") });
}

TEST(SellingPriceEdit, SalesSideDocumentsNeedTheRight)
{
    SignedIn cashier({});
    for (InvoiceType t : { InvoiceType::Sale, InvoiceType::ReturnSale, InvoiceType::Offer }) {
        EXPECT_FALSE(SellingPriceEdit::allowed(t, cashier.registry()));
    }
    EXPECT_TRUE(SellingPriceEdit::allowed(InvoiceType::ReturnPurchase, cashier.registry()));
    SignedIn pricer({ QStringLiteral("invoices.edit_price") });
    EXPECT_TRUE(SellingPriceEdit::allowed(InvoiceType::Offer, pricer.registry()));
}

TEST(PermissionService, KeepsTheCodesInTheStoreForTheNextStart)
{
    korvo::test::TestRegistry registry;
    PermissionService first(registry.store());
    first.setPermissions({ QStringLiteral("invoices.cancel"), QStringLiteral("taxes.add") });
    EXPECT_EQ(registry.store().read(QStringLiteral("permissions"))->toStringList().size(), 2);

    PermissionService next(registry.store());
    EXPECT_TRUE(next.has(QStringLiteral("taxes.add")));
    EXPECT_TRUE(next.has(QStringLiteral("invoices.cancel_purchase")));
    EXPECT_FALSE(next.has(QStringLiteral("invoices.cancel_price")));
    EXPECT_FALSE(next.has(QStringLiteral("taxes.delete")));
    EXPECT_FALSE(next.isAdminUser());
}

} // namespace write_permissions_test
} // namespace
