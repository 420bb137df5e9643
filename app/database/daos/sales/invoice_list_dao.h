#pragma once

#include "database/codecs/wire_texts.h"
#include "database/connection/sql_value.h"
#include "database/daos/dao.h"
#include "database/tables/catalogue_products.h"
#include "database/tables/products.h"
#include "database/tables/sales_documents.h"

#include <QDateTime>
#include <QSet>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

namespace korvo::db {

// The orders an invoice list can be read in. Each maps to a fixed ORDER BY of this file.
enum class InvoiceListOrder : std::uint8_t {
    DateNewest,
    DateOldest,
    NumberHighest,
    NumberLowest,
    TotalHighest,
    TotalLowest,
    CustomerId,
};

// Conditions on `invoices`, each only when set; dates are inclusive at both ends.
struct InvoiceListCriteria {
    std::optional<InvoiceType> type {};
    std::vector<InvoiceType> types {}; // empty: every type
    std::optional<QString> status {};
    std::optional<QDateTime> from {};
    std::optional<QDateTime> to {};
    std::optional<qint64> customerId {};
    std::optional<qint64> supplierId {};
    std::optional<QString> paymentType {};
    std::optional<qint64> userId {};
};

struct InvoiceListEntry {
    Invoice invoice;
    std::optional<QString> customerName;
    std::optional<QString> supplierName;
};

// Invoices sharing a status, payment type and stored type, with the sum of their subtotals
// (a null subtotal counts 0).
struct InvoiceTally {
    std::optional<QString> status;
    std::optional<QString> paymentType;
    std::optional<QString> invoiceType;
    qint64 count = 0;
    double totalAmount = 0;
};

// An invoice line with the catalogue rows it names; any of them may be gone.
struct InvoiceLineWithCatalogue {
    InvoiceItem item;
    std::optional<Product> product;
    std::optional<Unit> unit;
    std::optional<ProductVariation> variation;
};

// Read queries of the invoice lists, their counters and the read-back of one invoice.
class InvoiceListDao : public Dao {
public:
    using Dao::Dao;

    // One page, with the party names joined (null when the party row is gone).
    std::vector<InvoiceListEntry> page(
        const InvoiceListCriteria &criteria, InvoiceListOrder order, int limit, int offset) const;
    std::vector<InvoiceTally> tallies(const InvoiceListCriteria &criteria) const;
    // The ids among `ids` that a sale or purchase return names as its original, cancelled
    // returns left out (a null status is not cancelled). Asked in chunks of 500 ids.
    QSet<QString> withActiveReturns(const QStringList &ids) const;
    // The lines of one invoice in the order they were written.
    std::vector<InvoiceLineWithCatalogue> linesWithCatalogue(const QString &invoiceId) const;

    static QString orderClause(InvoiceListOrder order);
    // The page's statement, its arguments appended to `args` save the trailing LIMIT and OFFSET.
    static QString pageSql(
        const InvoiceListCriteria &criteria, InvoiceListOrder order, std::vector<SqlValue> &args);
    // The returns lookup for one chunk of ids ("?, ?, ...").
    static QString returnsSql(const QString &placeholders);
};

} // namespace korvo::db
