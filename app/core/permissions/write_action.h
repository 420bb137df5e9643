#pragma once

#include "core/permissions/invoice_write.h"

#include <QString>
#include <optional>

namespace korvo {

// The write operations checked before they run. Each value keeps its place in the server's
// list of operations; the places between are operations nothing checks.
enum class WriteAction : int {
    invoiceCreate = 0,
    invoiceUpdate = 1,
    invoiceDelete = 2,
    invoiceDeleteAll = 3,
    invoiceCancel = 4,
    invoicePay = 5,
    branchOrderCreate = 6,
    branchOrderAccept = 7,
    branchOrderReject = 8,
    branchOrderCancel = 9,
    receiptCreate = 10,
    chequeAct = 13,
    customerCreate = 21,
    customerTypeCreate = 24,
    loyaltyAdjust = 25,
    customerTypeUpdate = 26,
    customerTypeDelete = 27,
    supplierCreate = 28,
    productUpdate = 32,
    taxCreate = 48,
    taxUpdate = 49,
    taxDelete = 50,
    addonGroupCreate = 54,
    addonGroupUpdate = 55,
    addonGroupDelete = 56,
    addonCreate = 57,
    addonUpdate = 58,
    addonDelete = 59,
    warehouseSeedStocks = 63,
    stockTransferCreate = 64,
    stockTransferUpdate = 65,
    stockTransferDelete = 66,
    stockTransferCancel = 67,
    stockTransferApprove = 68,
    stockTransferReject = 69,
    stockTransferRevise = 70,
    stocktakeClose = 71,
    cashVaultSetBalance = 77,
    shiftApprove = 96,
    shiftLateReview = 97,
    shiftLateCorrect = 98,
    companyFreshStart = 112,
    companyDataDelete = 113,
};

// What a write action stands for: the server operation (for reading only) and what it needs,
// one permission code or one invoice family, or nothing.
struct WriteActionInfo {
    const char *name;
    const char *method;
    const char *path;
    const char *permission; // null: none
    std::optional<InvoiceWrite> family;
};

namespace write_action {

const WriteActionInfo &info(WriteAction action);
// "invoiceCreate".
QString name(WriteAction action);
// "WriteAction.invoiceCreate".
QString toString(WriteAction action);
// The family code and the literal "_{type}" for an invoice family; else the permission code;
// none for an action that needs nothing.
std::optional<QString> serverPermission(WriteAction action);

} // namespace write_action
} // namespace korvo
