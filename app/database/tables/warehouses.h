#pragma once

#include "database/layer/table_macros.h"

namespace korvo::db {

// Places that hold stock. Writers without a warehouse for a line use warehouse 1.
#define KORVO_WAREHOUSES_COLUMNS(X)                                                                          \
    X(id, "id", Integer, NotNull, .autoIncrementKey())                                                       \
    X(userId, "user_id", Integer, Nullable, .references("REFERENCES users (id)"))                            \
    X(name, "name", Text, Nullable)                                                                          \
    X(location, "location", Text, Nullable)                                                                  \
    X(isActive, "is_active", Boolean, Nullable)                                                              \
    X(note, "note", Text, Nullable)                                                                          \
    X(createdAt, "created_at", DateTime, Nullable)                                                           \
    X(updatedAt, "updated_at", DateTime, Nullable)

KORVO_TABLE(WarehousesTable, Warehouse, WarehousesCompanion, "warehouses", KORVO_WAREHOUSES_COLUMNS)

} // namespace korvo::db
