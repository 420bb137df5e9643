#pragma once

#include "database/layer/table_macros.h"

namespace korvo::db {

// A customer. `balance` is what the customer owes the business in the base currency (negative:
// credit); a null balance counts as 0. A null `is_active` means active; only false deactivates.
// Phone and card code uniqueness is kept by the customer writers, not by the table.
#define KORVO_CUSTOMERS_COLUMNS(X)                                                                           \
    X(id, "id", Integer, NotNull, .autoIncrementKey())                                                       \
    X(userId, "user_id", Integer, Nullable, .references("REFERENCES users (id)"))                            \
    X(name, "name", Text, Nullable)                                                                          \
    X(phone, "phone", Text, Nullable, .maxLen(20))                                                           \
    X(barcode, "barcode", Text, Nullable, .maxLen(50))                                                       \
    X(email, "email", Text, Nullable, .maxLen(100))                                                          \
    X(address, "address", Text, Nullable)                                                                    \
    X(customerTypeId, "customer_type_id", Integer, Nullable, .references("REFERENCES customer_types (id)"))  \
    X(balance, "balance", Real, Nullable)                                                                    \
    X(loyaltyPoints, "loyalty_points", Integer, Nullable)                                                    \
    X(notes, "notes", Text, Nullable)                                                                        \
    X(isActive, "is_active", Boolean, Nullable)                                                              \
    X(latitude, "latitude", Real, Nullable)                                                                  \
    X(longitude, "longitude", Real, Nullable)                                                                \
    X(createdAt, "created_at", DateTime, Nullable)                                                           \
    X(updatedAt, "updated_at", DateTime, Nullable)

KORVO_TABLE(CustomersTable, Customer, CustomersCompanion, "customers", KORVO_CUSTOMERS_COLUMNS)

// A class of customers: default discount in percent, credit limit in the base currency and a
// loyalty points multiplier (null counts as 1).
#define KORVO_CUSTOMER_TYPES_COLUMNS(X)                                                                      \
    X(id, "id", Integer, NotNull, .autoIncrementKey())                                                       \
    X(name, "name", Text, Nullable, .maxLen(100))                                                            \
    X(userId, "user_id", Integer, Nullable, .references("REFERENCES users (id)"))                            \
    X(defaultDiscount, "default_discount", Real, Nullable)                                                   \
    X(creditLimit, "credit_limit", Real, Nullable)                                                           \
    X(pointsMultiplier, "points_multiplier", Real, Nullable)                                                 \
    X(notes, "notes", Text, Nullable)                                                                        \
    X(createdAt, "created_at", DateTime, Nullable)                                                           \
    X(updatedAt, "updated_at", DateTime, Nullable)

KORVO_TABLE(
    CustomerTypesTable, CustomerType, CustomerTypesCompanion, "customer_types", KORVO_CUSTOMER_TYPES_COLUMNS)

// A supplier. `balance` is what the business owes the supplier in the base currency.
#define KORVO_SUPPLIERS_COLUMNS(X)                                                                           \
    X(id, "id", Integer, NotNull, .autoIncrementKey())                                                       \
    X(userId, "user_id", Integer, Nullable, .references("REFERENCES users (id)"))                            \
    X(name, "name", Text, Nullable)                                                                          \
    X(companyName, "company_name", Text, Nullable)                                                           \
    X(phone, "phone", Text, Nullable, .maxLen(20))                                                           \
    X(email, "email", Text, Nullable, .maxLen(100))                                                          \
    X(address, "address", Text, Nullable)                                                                    \
    X(taxNumber, "tax_number", Text, Nullable, .maxLen(100))                                                 \
    X(balance, "balance", Real, Nullable)                                                                    \
    X(notes, "notes", Text, Nullable)                                                                        \
    X(isActive, "is_active", Boolean, Nullable)                                                              \
    X(createdAt, "created_at", DateTime, Nullable)                                                           \
    X(updatedAt, "updated_at", DateTime, Nullable)

KORVO_TABLE(SuppliersTable, Supplier, SuppliersCompanion, "suppliers", KORVO_SUPPLIERS_COLUMNS)

} // namespace korvo::db
