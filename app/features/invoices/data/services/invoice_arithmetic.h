#pragma once

#include "core/costing/costing_environment.h"
#include "core/costing/costing_settings.h"
#include "database/tables/sales_documents.h"
#include "features/invoices/data/models/cart_item_model.h"

#include <QString>
#include <optional>
#include <vector>

namespace korvo::db {
class AppDatabase;
}

namespace korvo {

// Unit factors. Every look-up that fails, finds nothing or finds a factor of 0 or less gives 1,
// so a broken unit row never makes a line weigh nothing in stock or cost.
namespace invoice_factors {
double conversionFactorOf(db::AppDatabase &db, qint64 productId, qint64 unitId);
// Fills the factor of every unit line that lacks one.
std::vector<CartItemModel> withFactors(db::AppDatabase &db, const std::vector<CartItemModel> &lines);
// The factor of a stored line: 1 without a unit, else its own factor, else its unit's.
double storedFactorOf(db::AppDatabase &db, const db::InvoiceItem &row);
} // namespace invoice_factors

// The share of the invoice tax each line carries, weighted by its product's active tax rate
// (by its net amount when no line has one). Not rounded.
std::vector<double> distributeTaxOverItems(
    db::AppDatabase &db, const std::vector<CartItemModel> &lines, double tax);

// Profits in base currency; purchases and their returns make none.
struct ProfitCalculator {
    static double calculateItemProfit(const CartItemModel &line, InvoiceTypeModel type, double rate);
    static double calculateTotalProfit(
        const std::vector<CartItemModel> &lines, InvoiceTypeModel type, double invoiceDiscount, double rate);
};

// What costing a document needs besides its lines.
struct CostingCall {
    InvoiceTypeModel type = InvoiceTypeModel::Sale;
    QString invoiceId {};
    std::optional<QString> relatedInvoiceId {};
    double invoiceDiscount = 0;
    double rate = 1;
    double tax = 0;
    // False on edits: a purchase received again leaves earlier uncovered sales alone.
    bool covers = true;
};

// Costs the lines inside the caller's transaction: sales and purchase returns draw layers,
// purchases and sale returns make them. Gives the lines with their unit cost and layer.
std::vector<CartItemModel> applyCosting(db::AppDatabase &db, const costing::CostingSettings &settings,
    const costing::CostingEnvironment &environment, const std::vector<CartItemModel> &lines,
    const CostingCall &call);

} // namespace korvo
