#pragma once

#include "database/tables/sales_documents.h"
#include "features/invoices/data/models/invoice_details_model.h"
#include "features/invoices/data/models/invoice_list_filter.h"
#include "features/invoices/data/models/invoice_list_model.h"
#include "features/invoices/data/models/invoice_payment_line.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

namespace korvo::db {
class AppDatabase;
struct InvoiceListCriteria;
struct InvoiceTally;
} // namespace korvo::db

namespace korvo {

// A customer's loyalty points as the invoice details show them: the stored points plus what
// unsent documents and adjustments add. The loyalty feature registers it; none while loyalty
// is off.
class InvoiceLoyaltyBalance {
public:
    virtual ~InvoiceLoyaltyBalance() = default;
    virtual QCoro::Task<std::optional<qint64>> effectiveBalance(qint64 customerId) = 0;
};

// The counters and sums above an invoice list.
struct InvoiceStatistics {
    qint64 totalCount = 0;
    qint64 draftCount = 0;
    qint64 confirmedCount = 0;
    qint64 cancelledCount = 0;
    // Over confirmed invoices only; a return adds to its side, it does not subtract.
    double totalAmount = 0;
    double salesAmount = 0;
    double purchaseAmount = 0;
    qint64 deferredCount = 0;
    // Cash invoices; card and bank ones count in neither this nor `deferredCount`.
    qint64 paidCount = 0;

    bool operator==(const InvoiceStatistics &) const = default;
    // Under the keys "totalCount", "draftCount", ..., "paidCount".
    QVariantMap toMap() const;
};

// What the statistics are asked for; the list passes the same-named fields of its filter.
struct InvoiceStatisticsQuery {
    std::optional<qint64> customerId {};
    std::optional<QDateTime> fromDate {};
    std::optional<qint64> supplierId {};
    std::optional<QDateTime> toDate {};
    std::optional<std::vector<InvoiceTypeModel>> types {};
    std::optional<qint64> userId {};

    static InvoiceStatisticsQuery of(const InvoiceListFilter &filter);
};

// Which invoices have returns that still stand.
class InvoiceReturnsRepository {
public:
    // The ids among `ids` named by a sale or purchase return that is not cancelled.
    static QCoro::Task<QSet<QString>> withReturns(db::AppDatabase &database, QStringList ids);
};

// The read side of the invoices for screens and for the other invoice operations. Reads the
// local database only.
class InvoiceRepository {
public:
    struct Inputs {
        db::AppDatabase *database = nullptr;
        // Looked up when a balance is wanted; none while loyalty is not registered.
        std::function<std::shared_ptr<InvoiceLoyaltyBalance>()> loyalty;
    };
    explicit InvoiceRepository(Inputs inputs);

    // One page of the list; party names joined, returns flagged. Any failure, an unknown
    // stored type included, is "failed_to_load_invoices" with its cause.
    QCoro::Task<std::vector<InvoiceListModel>> getInvoices(InvoiceListFilter filter, int limit, int offset,
        InvoiceListSortOption sort = InvoiceListSortOption::dateNewest);
    // "failed_to_load_invoice_statistics" with its cause on failure.
    QCoro::Task<InvoiceStatistics> getInvoiceStatistics(InvoiceStatisticsQuery query = {});
    // By id, server number or local number, ignoring case and surrounding spaces; none for a
    // blank code, no match or any failure.
    QCoro::Task<std::optional<InvoiceListModel>> findInvoiceByCode(QString code);
    QCoro::Task<std::optional<db::Invoice>> getRawById(QString invoiceId);
    // The stored type when it is exactly one of the five wire texts; never a fallback.
    QCoro::Task<std::optional<InvoiceTypeModel>> typeOf(QString invoiceId);
    // The party ("customer" or "supplier") an editor of the invoice starts with; none when
    // that party is gone.
    QCoro::Task<std::optional<qint64>> editablePartyOf(db::Invoice invoice, QString kind);
    QCoro::Task<std::vector<InvoicePaymentLine>> paymentLinesOf(QString invoiceId);
    // The part of the invoice that receipts settled after it was saved, in its currency; 0
    // when no invoice has the id.
    QCoro::Task<double> settledByReceipts(QString invoiceId);

    // The invoice read back in full; none when no invoice has the id. Any failure is
    // "failed_to_load_invoice_details" with its cause; only the loyalty balance fails softly.
    QCoro::Task<std::optional<InvoiceDetailsModel>> getInvoiceDetails(QString invoiceId);

    // The list's conditions: both dates take in the whole calendar day of the to-date.
    static db::InvoiceListCriteria listCriteria(const InvoiceListFilter &filter);
    // The statistics' conditions: the to-date is the last instant counted.
    static db::InvoiceListCriteria statisticsCriteria(const InvoiceStatisticsQuery &query);
    // Throws std::invalid_argument when a confirmed group's type is no invoice type.
    static InvoiceStatistics statisticsOf(const std::vector<db::InvoiceTally> &tallies);

private:
    QCoro::Task<std::optional<qint64>> loyaltyBalanceOf(std::optional<qint64> customerId);

    Inputs m_in;
};

} // namespace korvo
