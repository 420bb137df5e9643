#pragma once

#include "database/layer/table_macros.h"

// Tables that exist only for the tests of the table layer: the key kinds that the first
// real tables do not show.
namespace korvo::db {

// TEXT key filled with a client UUID when left out.
#define KORVO_TEST_NOTES_COLUMNS(X)                                                                          \
    X(id, "id", Text, NotNull, .clientUuid().maxLen(36))                                                     \
    X(title, "title", Text, NotNull, .lengthBetween(2, 5))                                                   \
    X(body, "body", Text, Nullable, .maxLen(4))                                                              \
    X(amount, "amount", Real, NotNull, .defaultSql("0.0"))                                                   \
    X(status, "status", Text, NotNull, .defaultSql("'it''s'"))                                               \
    X(flag, "flag", Boolean, Nullable)                                                                       \
    X(stamp, "stamp", DateTime, Nullable)
KORVO_TABLE(TestNotesTable, TestNote, TestNotesCompanion, "test_notes", KORVO_TEST_NOTES_COLUMNS, "id")

// Composite key of a code and an INTEGER, neither named id.
#define KORVO_TEST_PRICES_COLUMNS(X)                                                                         \
    X(code, "code", Text, NotNull, .lengthBetween(3, 3))                                                     \
    X(level, "level", Integer, NotNull)                                                                      \
    X(price, "price", Real, Nullable)
KORVO_TABLE(TestPricesTable, TestPrice, TestPricesCompanion, "test_prices", KORVO_TEST_PRICES_COLUMNS, "code",
    "level")

// INTEGER key without auto-increment.
#define KORVO_TEST_SLOTS_COLUMNS(X)                                                                          \
    X(id, "id", Integer, NotNull)                                                                            \
    X(label, "label", Text, NotNull)
KORVO_TABLE(TestSlotsTable, TestSlot, TestSlotsCompanion, "test_slots", KORVO_TEST_SLOTS_COLUMNS, "id")

} // namespace korvo::db
