#pragma once

#include "database/layer/index_def.h"
#include "database/layer/table_macros.h"

namespace korvo::db {

// Money between the business and a party, later payments of deferred documents and manual
// vault corrections. `amount` is in the vault's currency, `applied_amount` in the base
// currency (null for a vault in the base currency).
#define KORVO_RECEIPTS_COLUMNS(X)                                                                            \
    X(id, "id", Integer, NotNull, .autoIncrementKey())                                                       \
    X(userId, "user_id", Integer, Nullable, .references("REFERENCES users (id)"))                            \
    X(vaultId, "vault_id", Integer, NotNull, .defaultSql("1").references("REFERENCES cash_vaults (id)"))     \
    X(invoiceId, "invoice_id", Text, Nullable, .references("REFERENCES invoices (id)").maxLen(36))           \
    X(groupId, "group_id", Text, Nullable, .maxLen(36))                                                      \
    X(type, "type", Text, Nullable, .maxLen(10))                                                             \
    X(sourceType, "source_type", Text, Nullable, .maxLen(10))                                                \
    X(sourceId, "source_id", Integer, Nullable)                                                              \
    X(amount, "amount", Real, Nullable)                                                                      \
    X(currency, "currency", Text, Nullable, .maxLen(3))                                                      \
    X(exchangeRate, "exchange_rate", Real, Nullable)                                                         \
    X(appliedAmount, "applied_amount", Real, Nullable)                                                       \
    X(balance, "balance", Real, Nullable)                                                                    \
    X(paymentMethod, "payment_method", Text, Nullable, .maxLen(10))                                          \
    X(receiptDate, "receipt_date", DateTime, Nullable)                                                       \
    X(note, "note", Text, Nullable)                                                                          \
    X(shiftId, "shift_id", Integer, Nullable, .references("REFERENCES shifts (id)"))                         \
    X(chequeNumber, "cheque_number", Text, Nullable, .maxLen(50))                                            \
    X(chequeBankName, "cheque_bank_name", Text, Nullable, .maxLen(150))                                      \
    X(chequeCompanyName, "cheque_company_name", Text, Nullable, .maxLen(150))                                \
    X(chequeWriteDate, "cheque_write_date", DateTime, Nullable)                                              \
    X(chequeDueDate, "cheque_due_date", DateTime, Nullable)                                                  \
    X(chequeImageUrl, "cheque_image_url", Text, Nullable)                                                    \
    X(attachmentImageUrl, "attachment_image_url", Text, Nullable)                                            \
    X(createdAt, "created_at", DateTime, Nullable)                                                           \
    X(updatedAt, "updated_at", DateTime, Nullable)

KORVO_TABLE(ReceiptsTable, Receipt, ReceiptsCompanion, "receipts", KORVO_RECEIPTS_COLUMNS)

// The cheque register; one row per receipt row that a cheque paid. Rows are never deleted,
// they end in a closed status.
#define KORVO_CHEQUES_COLUMNS(X)                                                                             \
    X(id, "id", Text, NotNull, .maxLen(36))                                                                  \
    X(receiptId, "receipt_id", Integer, Nullable)                                                            \
    X(originReceiptId, "origin_receipt_id", Integer, Nullable)                                               \
    X(direction, "direction", Text, NotNull, .maxLen(3))                                                     \
    X(kind, "kind", Text, NotNull, .defaultSql("'cheque'"))                                                  \
    X(partyType, "party_type", Text, Nullable)                                                               \
    X(partyId, "party_id", Integer, Nullable)                                                                \
    X(invoiceId, "invoice_id", Text, Nullable)                                                               \
    X(vaultId, "vault_id", Integer, Nullable)                                                                \
    X(amount, "amount", Real, NotNull)                                                                       \
    X(appliedAmount, "applied_amount", Real, NotNull)                                                        \
    X(number, "number", Text, Nullable)                                                                      \
    X(bankName, "bank_name", Text, Nullable)                                                                 \
    X(dueDate, "due_date", DateTime, Nullable)                                                               \
    X(status, "status", Text, NotNull, .maxLen(20))                                                          \
    X(vaultApplied, "vault_applied", Boolean, NotNull, .defaultFalse())                                      \
    X(releasedAmount, "released_amount", Real, NotNull, .defaultSql("0.0"))                                  \
    X(holderUserId, "holder_user_id", Integer, Nullable)                                                     \
    X(replacesId, "replaces_id", Text, Nullable)                                                             \
    X(createdAt, "created_at", DateTime, Nullable)                                                           \
    X(updatedAt, "updated_at", DateTime, Nullable)

KORVO_TABLE(ChequesTable, Cheque, ChequesCompanion, "cheques", KORVO_CHEQUES_COLUMNS, "id")

// Vault balance changes made by cheque actions, signed; device-only.
#define KORVO_CHEQUE_VAULT_MOVES_COLUMNS(X)                                                                  \
    X(id, "id", Integer, NotNull, .autoIncrementKey())                                                       \
    X(chequeId, "cheque_id", Text, NotNull, .maxLen(36))                                                     \
    X(vaultId, "vault_id", Integer, NotNull)                                                                 \
    X(amount, "amount", Real, NotNull)                                                                       \
    X(occurredAt, "occurred_at", DateTime, NotNull)

KORVO_TABLE(ChequeVaultMovesTable, ChequeVaultMove, ChequeVaultMovesCompanion, "cheque_vault_moves",
    KORVO_CHEQUE_VAULT_MOVES_COLUMNS)

// Places that hold money in one currency, with their running balance.
#define KORVO_CASH_VAULTS_COLUMNS(X)                                                                         \
    X(id, "id", Integer, NotNull, .autoIncrementKey())                                                       \
    X(userId, "user_id", Integer, Nullable, .references("REFERENCES users (id)"))                            \
    X(name, "name", Text, NotNull, .lengthBetween(1, 100))                                                   \
    X(openingBalance, "opening_balance", Real, NotNull, .defaultSql("0.0"))                                  \
    X(currentBalance, "current_balance", Real, NotNull, .defaultSql("0.0"))                                  \
    X(currency, "currency", Text, NotNull, .defaultSql("'USD'").maxLen(3))                                   \
    X(isActive, "is_active", Boolean, NotNull, .defaultTrue())                                               \
    X(note, "note", Text, Nullable)                                                                          \
    X(createdAt, "created_at", DateTime, NotNull, .defaultNow())                                             \
    X(updatedAt, "updated_at", DateTime, NotNull, .defaultNow())                                             \
    X(currencyLocked, "currency_locked", Boolean, NotNull, .defaultFalse())

KORVO_TABLE(CashVaultsTable, CashVault, CashVaultsCompanion, "cash_vaults", KORVO_CASH_VAULTS_COLUMNS)

// Money moved between vaults; `to_amount` is in the destination's currency, null when the
// destination receives `amount`.
#define KORVO_CASH_VAULT_TRANSFERS_COLUMNS(X)                                                                \
    X(id, "id", Integer, NotNull, .autoIncrementKey())                                                       \
    X(userId, "user_id", Integer, Nullable, .references("REFERENCES users (id)"))                            \
    X(fromVaultId, "from_vault_id", Integer, NotNull, .references("REFERENCES cash_vaults (id)"))            \
    X(toVaultId, "to_vault_id", Integer, NotNull, .references("REFERENCES cash_vaults (id)"))                \
    X(amount, "amount", Real, NotNull)                                                                       \
    X(toAmount, "to_amount", Real, Nullable)                                                                 \
    X(exchangeRate, "exchange_rate", Real, Nullable)                                                         \
    X(note, "note", Text, Nullable)                                                                          \
    X(transferDate, "transfer_date", DateTime, NotNull, .defaultNow())                                       \
    X(createdAt, "created_at", DateTime, NotNull, .defaultNow())                                             \
    X(updatedAt, "updated_at", DateTime, NotNull, .defaultNow())

KORVO_TABLE(CashVaultTransfersTable, CashVaultTransfer, CashVaultTransfersCompanion, "cash_vault_transfers",
    KORVO_CASH_VAULT_TRANSFERS_COLUMNS)

// Money put into or taken out of a vault by hand. `amount` has no sign: `operation` says
// "add" or "subtract". `client_uuid` keeps one adjustment from being stored twice.
#define KORVO_CASH_VAULT_ADJUSTMENTS_COLUMNS(X)                                                              \
    X(id, "id", Integer, NotNull, .autoIncrementKey())                                                       \
    X(clientUuid, "client_uuid", Text, Nullable, .unique().maxLen(36))                                       \
    X(vaultId, "vault_id", Integer, NotNull)                                                                 \
    X(userId, "user_id", Integer, Nullable)                                                                  \
    X(operation, "operation", Text, NotNull, .maxLen(10))                                                    \
    X(reason, "reason", Text, Nullable, .maxLen(30))                                                         \
    X(amount, "amount", Real, NotNull)                                                                       \
    X(occurredAt, "occurred_at", DateTime, Nullable)                                                         \
    X(createdAt, "created_at", DateTime, NotNull)                                                            \
    X(updatedAt, "updated_at", DateTime, NotNull)

KORVO_TABLE(CashVaultAdjustmentsTable, CashVaultAdjustment, CashVaultAdjustmentsCompanion,
    "cash_vault_adjustments", KORVO_CASH_VAULT_ADJUSTMENTS_COLUMNS)

KORVO_INDEX(idxCashVaultAdjustmentsVault, "idx_cash_vault_adjustments_vault",
    "CREATE INDEX idx_cash_vault_adjustments_vault ON cash_vault_adjustments (vault_id)")

// Money spent outside purchases, in the vault's currency.
#define KORVO_EXPENSES_COLUMNS(X)                                                                            \
    X(id, "id", Integer, NotNull, .autoIncrementKey())                                                       \
    X(userId, "user_id", Integer, Nullable, .references("REFERENCES users (id)"))                            \
    X(vaultId, "vault_id", Integer, NotNull, .defaultSql("1").references("REFERENCES cash_vaults (id)"))     \
    X(expenseCategoryId, "expense_category_id", Integer, Nullable,                                           \
        .references("REFERENCES expense_categories (id)"))                                                   \
    X(amount, "amount", Real, Nullable)                                                                      \
    X(currency, "currency", Text, Nullable, .maxLen(3))                                                      \
    X(exchangeRate, "exchange_rate", Real, Nullable)                                                         \
    X(expenseDate, "expense_date", DateTime, Nullable)                                                       \
    X(note, "note", Text, Nullable)                                                                          \
    X(attachmentUrl, "attachment_url", Text, Nullable)                                                       \
    X(shiftId, "shift_id", Integer, Nullable, .references("REFERENCES shifts (id)"))                         \
    X(createdAt, "created_at", DateTime, Nullable)                                                           \
    X(updatedAt, "updated_at", DateTime, Nullable)

KORVO_TABLE(ExpensesTable, Expense, ExpensesCompanion, "expenses", KORVO_EXPENSES_COLUMNS)

// Expense categories with an optional budget per period. The three budget-period columns
// live on the device only.
#define KORVO_EXPENSE_CATEGORIES_COLUMNS(X)                                                                  \
    X(id, "id", Integer, NotNull, .autoIncrementKey())                                                       \
    X(name, "name", Text, Nullable, .maxLen(100))                                                            \
    X(description, "description", Text, Nullable)                                                            \
    X(budgetLimit, "budget_limit", Real, Nullable)                                                           \
    X(userId, "user_id", Integer, Nullable, .references("REFERENCES users (id)"))                            \
    X(budgetResetType, "budget_reset_type", Text, Nullable, .maxLen(20))                                     \
    X(lastBudgetReset, "last_budget_reset", DateTime, Nullable)                                              \
    X(currentPeriodSpent, "current_period_spent", Real, NotNull, .defaultSql("0.0"))                         \
    X(createdAt, "created_at", DateTime, Nullable)                                                           \
    X(updatedAt, "updated_at", DateTime, Nullable)

KORVO_TABLE(ExpenseCategoriesTable, ExpenseCategory, ExpenseCategoriesCompanion, "expense_categories",
    KORVO_EXPENSE_CATEGORIES_COLUMNS)

// Cashier shifts. The review and settlement columns arrive only from the server.
#define KORVO_SHIFTS_COLUMNS(X)                                                                              \
    X(id, "id", Integer, NotNull, .autoIncrementKey())                                                       \
    X(userId, "user_id", Integer, NotNull, .references("REFERENCES users (id)"))                             \
    X(cashVaultId, "cash_vault_id", Integer, NotNull, .references("REFERENCES cash_vaults (id)"))            \
    X(openingBalance, "opening_balance", Real, NotNull, .defaultSql("0.0"))                                  \
    X(actualCashAmount, "actual_cash_amount", Real, Nullable)                                                \
    X(expectedCashAmount, "expected_cash_amount", Real, Nullable)                                            \
    X(discrepancy, "discrepancy", Real, Nullable)                                                            \
    X(cashSalesTotal, "cash_sales_total", Real, Nullable)                                                    \
    X(cardSalesTotal, "card_sales_total", Real, Nullable)                                                    \
    X(creditSalesTotal, "credit_sales_total", Real, Nullable)                                                \
    X(totalDiscounts, "total_discounts", Real, Nullable)                                                     \
    X(totalReturns, "total_returns", Real, Nullable)                                                         \
    X(invoicesCount, "invoices_count", Integer, Nullable)                                                    \
    X(status, "status", Text, NotNull, .defaultSql("'open'").maxLen(10))                                     \
    X(needsReview, "needs_review", Boolean, NotNull, .defaultFalse())                                        \
    X(approvedBy, "approved_by", Integer, Nullable, .references("REFERENCES users (id)"))                    \
    X(approvedAt, "approved_at", DateTime, Nullable)                                                         \
    X(settlement, "settlement", Text, Nullable)                                                              \
    X(settledExpected, "settled_expected", Real, Nullable)                                                   \
    X(settledDifference, "settled_difference", Real, Nullable)                                               \
    X(shortageDecision, "shortage_decision", Text, Nullable)                                                 \
    X(lateStatus, "late_status", Text, Nullable)                                                             \
    X(note, "note", Text, Nullable)                                                                          \
    X(openedAt, "opened_at", DateTime, NotNull)                                                              \
    X(closedAt, "closed_at", DateTime, Nullable)                                                             \
    X(createdAt, "created_at", DateTime, NotNull, .defaultNow())                                             \
    X(updatedAt, "updated_at", DateTime, NotNull, .defaultNow())

KORVO_TABLE(ShiftsTable, Shift, ShiftsCompanion, "shifts", KORVO_SHIFTS_COLUMNS)

} // namespace korvo::db
