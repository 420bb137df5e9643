#pragma once

#include <QString>

namespace korvo::db {

class Connection;

// What the variation attribute repair rewrote.
struct VariationAttributesRepairResult {
    int products = 0; // products whose attribute list was rewritten
    int payloads = 0; // queued product requests whose body was rewritten
    int requeued = 0; // of those, failed requests put back to pending

    bool isEmpty() const { return products == 0 && payloads == 0 && requeued == 0; }
    QString toString() const;
};

// Data steps of the upgrade ladder that read rows and decide row by row. None opens a
// transaction: a failure ends the step and keeps what it wrote before. Each can run again on
// its own output without changing anything further.

// Cleans the variation attribute lists of products and of queued product requests.
VariationAttributesRepairResult repairEmptyVariationAttributes(Connection &connection);

// Gives every product and variation in stock without a cost layer an opening layer at its
// purchase price and makes that price its average cost. Returns the layers seeded.
int seedOpeningCostLayers(Connection &connection);

// Copies the vault balance adjustments still queued in the outbox into
// `cash_vault_adjustments`. Returns the requests offered to the table.
int carryQueuedVaultAdjustments(Connection &connection);

// Gives the permission `code` to every role that lacks it.
void grantToEveryRole(Connection &connection, const QString &code);

// The request body with its "variation_attributes" cleaned, or an empty string when nothing
// is to change (or the body cannot be read).
QString sanitizeVariationPayload(const QString &body);

} // namespace korvo::db
