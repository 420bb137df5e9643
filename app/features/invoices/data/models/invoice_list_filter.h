#pragma once

#include "features/invoices/data/models/invoice_kinds.h"

#include <QDateTime>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace korvo {

// What an invoice list shows; every field narrows the list only when set. The default filter
// lists every invoice.
struct InvoiceListFilter {
    std::optional<InvoiceTypeModel> type {};
    // The types of the current tab; an empty or absent list means every type.
    std::optional<std::vector<InvoiceTypeModel>> types {};
    std::optional<QString> status {};
    // First and last day of the range.
    std::optional<QDateTime> fromDate {};
    std::optional<QDateTime> toDate {};
    std::optional<qint64> customerId {};
    std::optional<qint64> supplierId {};
    std::optional<QString> paymentType {};
    std::optional<qint64> userId {};

    // "InvoiceListFilter{type: ..., types: ..., ..., userId: ...}", "null" for unset fields.
    QString toString() const;
};

// The orders of an invoice list, in the order the sort dialog offers them.
enum class InvoiceListSortOption : std::uint8_t {
    dateNewest,
    dateOldest,
    numberHighest,
    numberLowest,
    totalHighest,
    totalLowest,
    customerName,
};

namespace invoice_list_sort {
inline constexpr std::array<InvoiceListSortOption, 7> all { InvoiceListSortOption::dateNewest,
    InvoiceListSortOption::dateOldest, InvoiceListSortOption::numberHighest,
    InvoiceListSortOption::numberLowest, InvoiceListSortOption::totalHighest,
    InvoiceListSortOption::totalLowest, InvoiceListSortOption::customerName };
// The translation key of the option's label ("sort_date_newest", ...).
QString labelKey(InvoiceListSortOption option);
} // namespace invoice_list_sort

} // namespace korvo
