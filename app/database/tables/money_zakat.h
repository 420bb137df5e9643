#pragma once

#include "database/layer/index_def.h"
#include "database/layer/table_macros.h"

namespace korvo::db {

// Zakat years (hawls): "draft" while open, then frozen with the settings and the result of
// the computation as JSON texts (see database/codecs/zakat_json.h).
#define KORVO_ZAKAT_PERIODS_COLUMNS(X)                                                                       \
    X(id, "id", Text, NotNull, .maxLen(36))                                                                  \
    X(userId, "user_id", Integer, Nullable, .references("REFERENCES users (id)"))                            \
    X(startDate, "start_date", DateTime, NotNull)                                                            \
    X(dueDate, "due_date", DateTime, NotNull)                                                                \
    X(status, "status", Text, NotNull, .defaultSql("'draft'").maxLen(10))                                    \
    X(settingsJson, "settings_json", Text, Nullable)                                                         \
    X(snapshotJson, "snapshot_json", Text, Nullable)                                                         \
    X(zakatableBase, "zakatable_base", Real, Nullable)                                                       \
    X(nisabAmount, "nisab_amount", Real, Nullable)                                                           \
    X(nisabPricePerGram, "nisab_price_per_gram", Real, Nullable)                                             \
    X(zakatDue, "zakat_due", Real, Nullable)                                                                 \
    X(closedAt, "closed_at", DateTime, Nullable)                                                             \
    X(lockedAt, "locked_at", DateTime, Nullable)                                                             \
    X(note, "note", Text, Nullable)                                                                          \
    X(createdAt, "created_at", DateTime, Nullable)                                                           \
    X(updatedAt, "updated_at", DateTime, Nullable)

KORVO_TABLE(
    ZakatPeriodsTable, ZakatPeriod, ZakatPeriodsCompanion, "zakat_periods", KORVO_ZAKAT_PERIODS_COLUMNS, "id")

// Manual corrections of a hawl's base; `amount` is stored without sign, `kind` gives the
// direction.
#define KORVO_ZAKAT_ADJUSTMENTS_COLUMNS(X)                                                                   \
    X(id, "id", Text, NotNull, .maxLen(36))                                                                  \
    X(periodId, "period_id", Text, NotNull, .references("REFERENCES zakat_periods (id)").maxLen(36))         \
    X(userId, "user_id", Integer, Nullable, .references("REFERENCES users (id)"))                            \
    X(kind, "kind", Text, NotNull, .maxLen(24))                                                              \
    X(amount, "amount", Real, NotNull)                                                                       \
    X(refType, "ref_type", Text, Nullable, .maxLen(20))                                                      \
    X(refId, "ref_id", Integer, Nullable)                                                                    \
    X(label, "label", Text, Nullable)                                                                        \
    X(note, "note", Text, Nullable)                                                                          \
    X(createdAt, "created_at", DateTime, Nullable)                                                           \
    X(updatedAt, "updated_at", DateTime, Nullable)

KORVO_TABLE(ZakatAdjustmentsTable, ZakatAdjustment, ZakatAdjustmentsCompanion, "zakat_adjustments",
    KORVO_ZAKAT_ADJUSTMENTS_COLUMNS, "id")

// Zakat paid against a hawl; `expense_id` names the expense booked when a vault paid it.
#define KORVO_ZAKAT_PAYMENTS_COLUMNS(X)                                                                      \
    X(id, "id", Text, NotNull, .maxLen(36))                                                                  \
    X(periodId, "period_id", Text, NotNull, .references("REFERENCES zakat_periods (id)").maxLen(36))         \
    X(userId, "user_id", Integer, Nullable, .references("REFERENCES users (id)"))                            \
    X(amount, "amount", Real, NotNull)                                                                       \
    X(paidAt, "paid_at", DateTime, NotNull)                                                                  \
    X(recipient, "recipient", Text, Nullable)                                                                \
    X(expenseId, "expense_id", Integer, Nullable)                                                            \
    X(note, "note", Text, Nullable)                                                                          \
    X(createdAt, "created_at", DateTime, Nullable)                                                           \
    X(updatedAt, "updated_at", DateTime, Nullable)

KORVO_TABLE(ZakatPaymentsTable, ZakatPayment, ZakatPaymentsCompanion, "zakat_payments",
    KORVO_ZAKAT_PAYMENTS_COLUMNS, "id")

KORVO_INDEX(idxZakatPeriodsStatus, "idx_zakat_periods_status",
    "CREATE INDEX idx_zakat_periods_status ON zakat_periods (status)")
KORVO_INDEX(idxZakatAdjustmentsPeriod, "idx_zakat_adjustments_period",
    "CREATE INDEX idx_zakat_adjustments_period ON zakat_adjustments (period_id)")
KORVO_INDEX(idxZakatPaymentsPeriod, "idx_zakat_payments_period",
    "CREATE INDEX idx_zakat_payments_period ON zakat_payments (period_id)")

} // namespace korvo::db
