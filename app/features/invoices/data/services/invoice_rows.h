#pragma once

#include "features/invoices/data/services/invoice_service.h"

#include <nlohmann/json.hpp>
#include <string>

namespace korvo::invoice_rows {

// Purchases and sale returns bring stock in as cost layers that later sales draw from.
inline bool makesCostLayers(InvoiceTypeModel type)
{
    return type == InvoiceTypeModel::Purchase || type == InvoiceTypeModel::ReturnSale;
}

// What a new invoice and an edited one write alike.

// Local time without zone, milliseconds always.
std::string wireDate(const QDateTime &value);

// The invoice_items rows of the lines, each with its share of the invoice tax and its profit,
// inside the caller's transaction. Gives the request's items, which point into `lines`.
std::vector<InvoiceCreateBody::Item> insertItems(db::AppDatabase &db, db::Connection &c,
    const QString &invoiceId, InvoiceTypeModel type, const std::vector<CartItemModel> &lines, double tax,
    double rate, const QDateTime &writtenAt);

// One line of the request's "items".
nlohmann::ordered_json itemJson(const InvoiceCreateBody::Item &item);

// A request value, JSON null when absent.
nlohmann::ordered_json textOrNull(const std::optional<QString> &value);
nlohmann::ordered_json integerOrNull(const std::optional<qint64> &value);

// The costing rights as they stand at this write, copied for the database worker.
costing::CostingEnvironment writeEnvironment(costing::CostingEnvironment base, const PreferenceStore *store);

} // namespace korvo::invoice_rows
