#include "core/permissions/write_action.h"

#include <stdexcept>

namespace korvo::write_action {

namespace {
namespace write_action_cpp {

struct Entry {
    WriteAction action;
    WriteActionInfo info;
};

constexpr std::optional<InvoiceWrite> kNoFamily = std::nullopt;

const Entry kEntries[] = {
    { WriteAction::invoiceCreate, { "invoiceCreate", "POST", "invoices", "invoices.add", kNoFamily } },
    { WriteAction::invoiceUpdate, { "invoiceUpdate", "PUT", "invoices/{}", nullptr, InvoiceWrite::edit } },
    { WriteAction::invoiceDelete,
        { "invoiceDelete", "DELETE", "invoices/{}", nullptr, InvoiceWrite::delete_ } },
    { WriteAction::invoiceDeleteAll,
        { "invoiceDeleteAll", "DELETE", "invoices", nullptr, InvoiceWrite::delete_ } },
    { WriteAction::invoiceCancel,
        { "invoiceCancel", "POST", "invoices/{}/cancel", nullptr, InvoiceWrite::cancel } },
    { WriteAction::invoicePay, { "invoicePay", "POST", "invoices/{}/pay", nullptr, InvoiceWrite::edit } },
    { WriteAction::branchOrderCreate,
        { "branchOrderCreate", "POST", "branch-orders", "invoices.add", kNoFamily } },
    { WriteAction::branchOrderAccept,
        { "branchOrderAccept", "POST", "branch-orders/{}/accept", "invoices.add", kNoFamily } },
    { WriteAction::branchOrderReject,
        { "branchOrderReject", "POST", "branch-orders/{}/reject", "branch_orders.reject", kNoFamily } },
    { WriteAction::branchOrderCancel,
        { "branchOrderCancel", "POST", "branch-orders/{}/cancel", "invoices.add", kNoFamily } },
    { WriteAction::receiptCreate, { "receiptCreate", "POST", "receipts", "receipts.add", kNoFamily } },
    { WriteAction::chequeAct, { "chequeAct", "POST", "cheques/{}/{}", "cheques.manage", kNoFamily } },
    { WriteAction::customerCreate, { "customerCreate", "POST", "customers", "customers.add", kNoFamily } },
    { WriteAction::customerTypeCreate,
        { "customerTypeCreate", "POST", "customer-types", "customers.create_type", kNoFamily } },
    { WriteAction::loyaltyAdjust,
        { "loyaltyAdjust", "POST", "loyalty-transactions", "loyalty.adjust", kNoFamily } },
    { WriteAction::customerTypeUpdate,
        { "customerTypeUpdate", "PUT", "customer-types/{}", "customers.edit_type", kNoFamily } },
    { WriteAction::customerTypeDelete,
        { "customerTypeDelete", "DELETE", "customer-types/{}", "customers.delete_type", kNoFamily } },
    { WriteAction::supplierCreate, { "supplierCreate", "POST", "suppliers", "suppliers.add", kNoFamily } },
    { WriteAction::productUpdate, { "productUpdate", "PUT", "products/{}", "products.edit", kNoFamily } },
    { WriteAction::taxCreate, { "taxCreate", "POST", "taxes", "taxes.add", kNoFamily } },
    { WriteAction::taxUpdate, { "taxUpdate", "PUT", "taxes/{}", "taxes.edit", kNoFamily } },
    { WriteAction::taxDelete, { "taxDelete", "DELETE", "taxes/{}", "taxes.delete", kNoFamily } },
    { WriteAction::addonGroupCreate,
        { "addonGroupCreate", "POST", "product-addon-groups", "products.manage_addons", kNoFamily } },
    { WriteAction::addonGroupUpdate,
        { "addonGroupUpdate", "PUT", "product-addon-groups/{}", "products.manage_addons", kNoFamily } },
    { WriteAction::addonGroupDelete,
        { "addonGroupDelete", "DELETE", "product-addon-groups/{}", "products.manage_addons", kNoFamily } },
    { WriteAction::addonCreate,
        { "addonCreate", "POST", "product-addons", "products.manage_addons", kNoFamily } },
    { WriteAction::addonUpdate,
        { "addonUpdate", "PUT", "product-addons/{}", "products.manage_addons", kNoFamily } },
    { WriteAction::addonDelete,
        { "addonDelete", "DELETE", "product-addons/{}", "products.manage_addons", kNoFamily } },
    { WriteAction::warehouseSeedStocks,
        { "warehouseSeedStocks", "POST", "warehouses/{}/seed-stocks", nullptr, kNoFamily } },
    { WriteAction::stockTransferCreate,
        { "stockTransferCreate", "POST", "stock-transfers", "stock.transfer", kNoFamily } },
    { WriteAction::stockTransferUpdate,
        { "stockTransferUpdate", "PUT", "stock-transfers/{}", "stock.transfer", kNoFamily } },
    { WriteAction::stockTransferDelete,
        { "stockTransferDelete", "DELETE", "stock-transfers/{}", "stock.transfer", kNoFamily } },
    { WriteAction::stockTransferCancel,
        { "stockTransferCancel", "POST", "stock-transfers/{}/cancel", "stock.transfer", kNoFamily } },
    { WriteAction::stockTransferApprove,
        { "stockTransferApprove", "POST", "stock-transfers/{}/approve", "stock.approve", kNoFamily } },
    { WriteAction::stockTransferReject,
        { "stockTransferReject", "POST", "stock-transfers/{}/reject", "stock.approve", kNoFamily } },
    { WriteAction::stockTransferRevise,
        { "stockTransferRevise", "POST", "stock-transfers/{}/revise", "stock.approve", kNoFamily } },
    { WriteAction::stocktakeClose,
        { "stocktakeClose", "POST", "stocktakes", "stock.adjustment", kNoFamily } },
    { WriteAction::cashVaultSetBalance,
        { "cashVaultSetBalance", "POST", "cash-vaults/{}/update-balance", "cash_vaults.edit_balance",
            kNoFamily } },
    { WriteAction::shiftApprove,
        { "shiftApprove", "POST", "shifts/{}/approve", "shifts.manage", kNoFamily } },
    { WriteAction::shiftLateReview,
        { "shiftLateReview", "POST", "shifts/{}/late-documents/review", "shifts.manage", kNoFamily } },
    { WriteAction::shiftLateCorrect,
        { "shiftLateCorrect", "POST", "shifts/{}/late-documents/correct", "shifts.manage", kNoFamily } },
    { WriteAction::companyFreshStart,
        { "companyFreshStart", "POST", "company/fresh-start", "system.delete_all_data", kNoFamily } },
    { WriteAction::companyDataDelete,
        { "companyDataDelete", "DELETE", "company/data", "system.delete_all_data", kNoFamily } },
};

} // namespace write_action_cpp
} // namespace

const WriteActionInfo &info(WriteAction action)
{
    for (const auto &entry : write_action_cpp::kEntries) {
        if (entry.action == action) {
            return entry.info;
        }
    }
    throw std::invalid_argument("WriteAction without a description");
}

QString name(WriteAction action)
{
    return QString::fromLatin1(info(action).name);
}

QString toString(WriteAction action)
{
    return QStringLiteral("WriteAction.") + name(action);
}

std::optional<QString> serverPermission(WriteAction action)
{
    const WriteActionInfo &i = info(action);
    if (i.family) {
        return invoice_write::familyCode(*i.family) + QStringLiteral("_{type}");
    }
    if (i.permission) {
        return QString::fromLatin1(i.permission);
    }
    return std::nullopt;
}

} // namespace korvo::write_action
