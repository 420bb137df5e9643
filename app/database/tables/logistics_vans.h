#pragma once

#include "database/layer/index_def.h"
#include "database/layer/table_macros.h"

#include <QLatin1StringView>

namespace korvo::db {

// A van a representative sells from: its own stock warehouse, an optional damaged-goods
// warehouse, its cash vault and the depot warehouses its goods come from and return to.
// No column declares a reference; the van writers keep par levels with their van.
#define KORVO_VANS_COLUMNS(X)                                                                                \
    X(id, "id", Text, NotNull, .maxLen(36))                                                                  \
    X(userId, "user_id", Integer, Nullable)                                                                  \
    X(repUserId, "rep_user_id", Integer, Nullable)                                                           \
    X(name, "name", Text, NotNull)                                                                           \
    X(plateNumber, "plate_number", Text, Nullable)                                                           \
    X(warehouseId, "warehouse_id", Integer, Nullable)                                                        \
    X(damagedWarehouseId, "damaged_warehouse_id", Integer, Nullable)                                         \
    X(cashVaultId, "cash_vault_id", Integer, Nullable)                                                       \
    X(homeWarehouseId, "home_warehouse_id", Integer, Nullable)                                               \
    X(damagedHomeWarehouseId, "damaged_home_warehouse_id", Integer, Nullable)                                \
    X(unloadPolicy, "unload_policy", Text, NotNull, .defaultSql("'rep_decides'").maxLen(16))                 \
    X(standardFloat, "standard_float", Real, NotNull, .defaultSql("0.0"))                                    \
    X(chargeValuation, "charge_valuation", Text, NotNull, .defaultSql("'cost'").maxLen(8))                   \
    X(allowNegative, "allow_negative", Boolean, NotNull, .defaultFalse())                                    \
    X(isActive, "is_active", Boolean, NotNull, .defaultTrue())                                               \
    X(notes, "notes", Text, Nullable)                                                                        \
    X(createdAt, "created_at", DateTime, Nullable)                                                           \
    X(updatedAt, "updated_at", DateTime, Nullable)

KORVO_TABLE(VansTable, Van, VansCompanion, "vans", KORVO_VANS_COLUMNS, "id")

KORVO_INDEX(idxVansRep, "idx_vans_rep", "CREATE INDEX idx_vans_rep ON vans (rep_user_id)")

// Values of `vans.unload_policy`; readers take any other text as "rep_decides".
namespace van_unload_policy {
inline constexpr QLatin1StringView repDecides { "rep_decides" };
inline constexpr QLatin1StringView full { "full" };
inline constexpr QLatin1StringView keep { "keep" };
} // namespace van_unload_policy

// Values of `vans.charge_valuation`; readers take anything but exactly "price" as "cost".
namespace van_charge_valuation {
inline constexpr QLatin1StringView cost { "cost" };
inline constexpr QLatin1StringView price { "price" };
} // namespace van_charge_valuation

// The quantity of a product a van should carry, in base units; replaced whole with the van.
#define KORVO_VAN_PAR_LEVELS_COLUMNS(X)                                                                      \
    X(id, "id", Integer, NotNull, .autoIncrementKey())                                                       \
    X(vanId, "van_id", Text, NotNull, .maxLen(36))                                                           \
    X(productId, "product_id", Integer, NotNull)                                                             \
    X(variationId, "variation_id", Integer, NotNull, .defaultSql("0"))                                       \
    X(quantity, "quantity", Real, NotNull)

KORVO_TABLE(
    VanParLevelsTable, VanParLevel, VanParLevelsCompanion, "van_par_levels", KORVO_VAN_PAR_LEVELS_COLUMNS)

KORVO_INDEX(idxVanParLevelsVan, "idx_van_par_levels_van",
    "CREATE INDEX idx_van_par_levels_van ON van_par_levels (van_id)")

// One working day of a van, from opening to the office's approval. `business_date` is local
// midnight; `device_totals` is the JSON of the device's close figures (codecs/van_day_totals.h).
#define KORVO_VAN_DAYS_COLUMNS(X)                                                                            \
    X(id, "id", Text, NotNull, .maxLen(36))                                                                  \
    X(vanId, "van_id", Text, NotNull, .maxLen(36))                                                           \
    X(repUserId, "rep_user_id", Integer, Nullable)                                                           \
    X(businessDate, "business_date", DateTime, NotNull)                                                      \
    X(status, "status", Text, NotNull, .defaultSql("'open'").maxLen(12))                                     \
    X(needsReview, "needs_review", Boolean, NotNull, .defaultFalse())                                        \
    X(openedAt, "opened_at", DateTime, NotNull)                                                              \
    X(closedAt, "closed_at", DateTime, Nullable)                                                             \
    X(approvedBy, "approved_by", Integer, Nullable)                                                          \
    X(approvedAt, "approved_at", DateTime, Nullable)                                                         \
    X(openingCash, "opening_cash", Real, Nullable)                                                           \
    X(countedCash, "counted_cash", Real, Nullable)                                                           \
    X(floatKept, "float_kept", Real, Nullable)                                                               \
    X(handoverAmount, "handover_amount", Real, Nullable)                                                     \
    X(stocktakeId, "stocktake_id", Text, Nullable, .maxLen(36))                                              \
    X(damagedStocktakeId, "damaged_stocktake_id", Text, Nullable, .maxLen(36))                               \
    X(salesTotal, "sales_total", Real, Nullable)                                                             \
    X(cashExpected, "cash_expected", Real, Nullable)                                                         \
    X(cashVariance, "cash_variance", Real, Nullable)                                                         \
    X(stockVarianceValue, "stock_variance_value", Real, Nullable)                                            \
    X(deviceTotals, "device_totals", Text, Nullable)                                                         \
    X(serverTotals, "server_totals", Text, Nullable)                                                         \
    X(repNote, "rep_note", Text, Nullable)                                                                   \
    X(reviewNote, "review_note", Text, Nullable)                                                             \
    X(createdAt, "created_at", DateTime, Nullable)                                                           \
    X(updatedAt, "updated_at", DateTime, Nullable)

KORVO_TABLE(VanDaysTable, VanDay, VanDaysCompanion, "van_days", KORVO_VAN_DAYS_COLUMNS, "id")

KORVO_INDEX(idxVanDaysVan, "idx_van_days_van", "CREATE INDEX idx_van_days_van ON van_days (van_id, status)")

namespace van_day_status {
inline constexpr QLatin1StringView open { "open" };
inline constexpr QLatin1StringView closed { "closed" };
inline constexpr QLatin1StringView approved { "approved" };
} // namespace van_day_status

// A load onto a van, an unload back home, or a damaged-goods unload.
#define KORVO_VAN_LOADS_COLUMNS(X)                                                                           \
    X(id, "id", Text, NotNull, .maxLen(36))                                                                  \
    X(number, "number", Text, Nullable, .maxLen(30))                                                         \
    X(vanId, "van_id", Text, NotNull, .maxLen(36))                                                           \
    X(dayId, "day_id", Text, Nullable, .maxLen(36))                                                          \
    X(kind, "kind", Text, NotNull, .maxLen(16))                                                              \
    X(status, "status", Text, NotNull, .defaultSql("'requested'").maxLen(12))                                \
    X(fromWarehouseId, "from_warehouse_id", Integer, Nullable)                                               \
    X(toWarehouseId, "to_warehouse_id", Integer, Nullable)                                                   \
    X(requestedBy, "requested_by", Integer, Nullable)                                                        \
    X(requestedAt, "requested_at", DateTime, Nullable)                                                       \
    X(doneBy, "done_by", Integer, Nullable)                                                                  \
    X(doneAt, "done_at", DateTime, Nullable)                                                                 \
    X(note, "note", Text, Nullable)                                                                          \
    X(stockTransferId, "stock_transfer_id", Integer, Nullable)                                               \
    X(createdAt, "created_at", DateTime, Nullable)                                                           \
    X(updatedAt, "updated_at", DateTime, Nullable)

KORVO_TABLE(VanLoadsTable, VanLoad, VanLoadsCompanion, "van_loads", KORVO_VAN_LOADS_COLUMNS, "id")

namespace van_load_kind {
inline constexpr QLatin1StringView load { "load" };
inline constexpr QLatin1StringView unload { "unload" };
inline constexpr QLatin1StringView damagedUnload { "damaged_unload" };
} // namespace van_load_kind

namespace van_load_status {
inline constexpr QLatin1StringView requested { "requested" };
inline constexpr QLatin1StringView done { "done" };
inline constexpr QLatin1StringView cancelled { "cancelled" };
} // namespace van_load_status

// One product of a load; quantities in base units, the unit only records how it was counted.
#define KORVO_VAN_LOAD_LINES_COLUMNS(X)                                                                      \
    X(id, "id", Integer, NotNull, .autoIncrementKey())                                                       \
    X(vanLoadId, "van_load_id", Text, NotNull, .maxLen(36))                                                  \
    X(productId, "product_id", Integer, NotNull)                                                             \
    X(variationId, "variation_id", Integer, NotNull, .defaultSql("0"))                                       \
    X(unitId, "unit_id", Integer, Nullable)                                                                  \
    X(conversionFactor, "conversion_factor", Real, Nullable)                                                 \
    X(requestedQty, "requested_qty", Real, Nullable)                                                         \
    X(qty, "qty", Real, Nullable)                                                                            \
    X(unitCost, "unit_cost", Real, NotNull, .defaultSql("0.0"))

KORVO_TABLE(
    VanLoadLinesTable, VanLoadLine, VanLoadLinesCompanion, "van_load_lines", KORVO_VAN_LOAD_LINES_COLUMNS)

KORVO_INDEX(
    idxVanLoadsVan, "idx_van_loads_van", "CREATE INDEX idx_van_loads_van ON van_loads (van_id, status)")
KORVO_INDEX(idxVanLoadLinesLoad, "idx_van_load_lines_load",
    "CREATE INDEX idx_van_load_lines_load ON van_load_lines (van_load_id)")
KORVO_INDEX(idxVanLoadLinesProduct, "idx_van_load_lines_product",
    "CREATE INDEX idx_van_load_lines_product ON van_load_lines (product_id)")

// The cash (and non-cash receipts) a representative hands over at a day's close.
// `cheque_receipts` holds the JSON list of codecs/noncash_receipts.h.
#define KORVO_CASH_HANDOVERS_COLUMNS(X)                                                                      \
    X(id, "id", Text, NotNull, .maxLen(36))                                                                  \
    X(vanId, "van_id", Text, NotNull, .maxLen(36))                                                           \
    X(dayId, "day_id", Text, Nullable, .maxLen(36))                                                          \
    X(fromVaultId, "from_vault_id", Integer, Nullable)                                                       \
    X(toVaultId, "to_vault_id", Integer, Nullable)                                                           \
    X(declaredAmount, "declared_amount", Real, NotNull, .defaultSql("0.0"))                                  \
    X(receivedAmount, "received_amount", Real, Nullable)                                                     \
    X(status, "status", Text, NotNull, .defaultSql("'declared'").maxLen(12))                                 \
    X(chequeReceipts, "cheque_receipts", Text, Nullable)                                                     \
    X(receivedChequeIds, "received_cheque_ids", Text, Nullable)                                              \
    X(declaredBy, "declared_by", Integer, Nullable)                                                          \
    X(declaredAt, "declared_at", DateTime, Nullable)                                                         \
    X(receivedBy, "received_by", Integer, Nullable)                                                          \
    X(receivedAt, "received_at", DateTime, Nullable)                                                         \
    X(note, "note", Text, Nullable)                                                                          \
    X(cashVaultTransferId, "cash_vault_transfer_id", Integer, Nullable)                                      \
    X(createdAt, "created_at", DateTime, Nullable)                                                           \
    X(updatedAt, "updated_at", DateTime, Nullable)

KORVO_TABLE(CashHandoversTable, CashHandover, CashHandoversCompanion, "cash_handovers",
    KORVO_CASH_HANDOVERS_COLUMNS, "id")

namespace cash_handover_status {
// The one status the device compares: awaiting the office's receipt.
inline constexpr QLatin1StringView declared { "declared" };
inline constexpr QLatin1StringView cancelled { "cancelled" };
} // namespace cash_handover_status

// A movement of a representative's custody, as the server keeps it: positive `amount`
// raises what the representative owes, negative lowers it.
#define KORVO_CUSTODY_ENTRIES_COLUMNS(X)                                                                     \
    X(id, "id", Text, NotNull, .maxLen(36))                                                                  \
    X(repUserId, "rep_user_id", Integer, Nullable)                                                           \
    X(vanId, "van_id", Text, Nullable, .maxLen(36))                                                          \
    X(dayId, "day_id", Text, Nullable, .maxLen(36))                                                          \
    X(kind, "kind", Text, NotNull, .maxLen(20))                                                              \
    X(amount, "amount", Real, NotNull)                                                                       \
    X(note, "note", Text, Nullable)                                                                          \
    X(createdBy, "created_by", Integer, Nullable)                                                            \
    X(occurredAt, "occurred_at", DateTime, Nullable)                                                         \
    X(createdAt, "created_at", DateTime, Nullable)                                                           \
    X(updatedAt, "updated_at", DateTime, Nullable)

KORVO_TABLE(CustodyEntriesTable, CustodyEntry, CustodyEntriesCompanion, "custody_entries",
    KORVO_CUSTODY_ENTRIES_COLUMNS, "id")

KORVO_INDEX(idxCustodyEntriesRep, "idx_custody_entries_rep",
    "CREATE INDEX idx_custody_entries_rep ON custody_entries (rep_user_id)")

// Kinds the device asks the server to record when the office settles a custody; the server
// has kinds of its own, stored as received.
namespace custody_kind {
inline constexpr QLatin1StringView payment { "payment" };
inline constexpr QLatin1StringView salaryDeduction { "salary_deduction" };
inline constexpr QLatin1StringView waiver { "waiver" };
} // namespace custody_kind

} // namespace korvo::db
