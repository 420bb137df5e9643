#pragma once

#include "core/document/statement_entry.h"
#include "database/tables/sales_documents.h"

#include <optional>

namespace korvo::db {
class AppDatabase;
}

namespace korvo {

// How far an invoice is paid: its total and what is still open on it.
struct InvoiceSettlement {
    double total = 0;
    // Between 0 and `total`.
    double remaining = 0;

    // Money collected on the invoice after it was saved, by receipts that point at it, less what
    // cheques among them gave back; in the invoice's currency, rounded to the cent. Edits,
    // cancellations and deletions never move this part. Inside a database block.
    static double settledLater(db::AppDatabase &db, const db::Invoice &invoice);

    // The settlement of a statement's invoice line; none for other lines.
    static std::optional<InvoiceSettlement> of(const StatementEntry &entry);

    bool partlyPaid() const;
    // The paid share, 1 for a total of 0.
    double fraction() const;

    bool operator==(const InvoiceSettlement &) const = default;
};

} // namespace korvo
