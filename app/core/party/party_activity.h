#pragma once

#include "database/tables/money_tables.h"

#include <QString>
#include <vector>

namespace korvo {

// A party's receipts, newest first, with the money that came in and went out.
struct PartyActivitySummary {
    std::vector<db::Receipt> receipts;
    double totalIn = 0;
    double totalOut = 0;

    // Keeps the receipts of one party ("customer" or "supplier" and its id); the date is the
    // receipt date, else the creation time, else the epoch.
    static PartyActivitySummary of(
        const std::vector<db::Receipt> &receipts, const QString &sourceType, qint64 partyId);
};

// Which way a party's balance points. A customer's balance is what the customer owes; a
// supplier's is what the business owes the supplier.
enum class PartyLedgerDirection { owesYou, youOwe, clear };
// Within half a cent of zero the balance is clear.
PartyLedgerDirection ledgerDirection(double balance, bool supplierSide);

} // namespace korvo
