#include "core/sync/pull/list_pull_service.h"
#include "core/sync/pull/members/document_readings.h"
#include "core/sync/pull/members/members.h"
#include "core/sync/pull/pulled_json.h"
#include "core/sync/pull_guard.h"
#include "database/all_tables.h"
#include "database/app_database.h"
#include "database/connection/connection.h"

namespace korvo::sync::members {

namespace {
namespace invoices_cpp {

using pulled::Json;
using namespace readings;

// A non-empty text as it comes, a non-empty list as its JSON text; anything else is none.
std::optional<QString> addonsOf(const Json &line)
{
    const Json &value = pulled::member(line, "addons");
    if (value.is_string()) {
        const std::string &text = value.get_ref<const std::string &>();
        return text.empty() ? std::nullopt : std::optional<QString>(QString::fromStdString(text));
    }
    if (value.is_array() && !value.empty()) {
        return QString::fromStdString(value.dump());
    }
    return std::nullopt;
}

db::InvoicesCompanion header(const Json &item, const QString &id, const std::optional<qint64> &storedShift)
{
    db::InvoicesCompanion cs;
    cs.id = id;
    cs.userId = pulled::nullableIntOf(item, "user_id");
    cs.invoiceNumber = pulled::textOf(item, "invoice_number");
    cs.localInvoiceNumber = pulled::textOf(item, "local_invoice_number");
    cs.invoiceType = pulled::textOf(item, "invoice_type");
    cs.currency = pulled::textOf(item, "currency");
    cs.exchangeRate = numberOrNull(item, "exchange_rate");
    cs.customerId = pulled::nullableIntOf(item, "customer_id");
    cs.supplierId = pulled::nullableIntOf(item, "supplier_id");
    cs.vaultId = pulled::nullableIntOf(item, "vault_id");
    cs.invoiceDate = pulled::businessDateOf(item, "invoice_date");
    cs.totalAmount = numberOrNull(item, "total_amount");
    const std::optional<double> discount = numberOrNull(item, "discount");
    cs.discount = discount;
    cs.discountType = pulled::textOr(item, "discount_type", QStringLiteral("amount"));
    const std::optional<double> discountValue = numberOrNull(item, "discount_value");
    cs.discountValue = discountValue ? discountValue : discount;
    cs.loyaltyPointsEarned = countedOrNull(item, "loyalty_points_earned");
    cs.loyaltyPointsRedeemed = countedOrNull(item, "loyalty_points_redeemed");
    cs.loyaltyDiscount = numberOrNull(item, "loyalty_discount");
    cs.tax = numberOrNull(item, "tax");
    cs.netTotal = numberOrNull(item, "net_total");
    cs.paymentType = pulled::textOf(item, "payment_type");
    cs.paidAmount = numberOrNull(item, "paid_amount");
    cs.dueAmount = numberOrNull(item, "due_amount");
    // The server calls a standing sale "active"; this device calls it "confirmed".
    std::optional<QString> status = pulled::textOf(item, "status");
    if (status == QLatin1String("active")) {
        status = QStringLiteral("confirmed");
    }
    cs.status = status;
    cs.totalProfit = numberOrNull(item, "total_profit");
    cs.note = pulled::textOf(item, "note");
    cs.relatedInvoiceId = idTextOrNull(item, "related_invoice_id");
    cs.createdAt = pulled::instantOf(item, "created_at");
    cs.updatedAt = pulled::instantOf(item, "updated_at");
    cs.previousBalance = numberOrNull(item, "previous_balance");
    cs.currentBalance = numberOrNull(item, "current_balance");
    // The server may not know which shift of this device an invoice belongs to.
    const std::optional<qint64> shift = pulled::nullableIntOf(item, "shift_id");
    cs.shiftId = shift ? shift : storedShift;
    return cs;
}

db::InvoiceItemsCompanion line(const Json &element, const QString &invoiceId)
{
    db::InvoiceItemsCompanion cs;
    cs.invoiceId = invoiceId;
    cs.productId = pulled::nullableIntOf(element, "product_id");
    cs.itemName = pulled::textOf(element, "name");
    cs.variationId = wholeNumberOr(element, "variation_id", 0);
    cs.unitId = pulled::nullableIntOf(element, "unit_id");
    cs.conversionFactor = numberOrNull(element, "conversion_factor");
    cs.warehouseId = pulled::nullableIntOf(element, "warehouse_id");
    cs.quantity = numberOrNull(element, "quantity");
    cs.unitPrice = numberOrNull(element, "unit_price");
    cs.total = numberOrNull(element, "total");
    cs.discount = numberOrNull(element, "discount");
    cs.promotionId = idTextOrNull(element, "promotion_id");
    cs.tax = numberOrNull(element, "tax");
    cs.profit = numberOrNull(element, "profit");
    cs.actualCostPrice = numberOrNull(element, "actual_cost_price");
    cs.originalPurchasePrice = numberOrNull(element, "original_purchase_price");
    cs.addons = addonsOf(element);
    cs.addonsUnitTotal = numberOrNull(element, "addons_unit_total");
    cs.addonsUnitCost = numberOrNull(element, "addons_unit_cost");
    cs.note = pulled::textOf(element, "note");
    cs.scannedWeight = numberOrNull(element, "scanned_weight");
    cs.scaleBarcode = pulled::textOf(element, "scale_barcode");
    cs.createdAt = pulled::instantOf(element, "created_at");
    cs.updatedAt = pulled::instantOf(element, "updated_at");
    return cs;
}

// Writes the invoice, then its lines when the server sent some and its payment lines when it
// sent a list of them (an empty one clears them).
void writeInvoice(
    PulledList &list, const Json &item, const QString &id, const std::optional<qint64> &storedShift)
{
    db::Connection &c = list.connection();
    db::AppDatabase &database = list.database();
    database.invoices().insert(c, header(item, id, storedShift), db::InsertMode::Replace);

    const Json &lines = pulled::member(item, "items");
    if (lines.is_array() && !lines.empty()) {
        database.invoiceItems().deleteWhere(c, QStringLiteral("invoice_id = ?"), { id });
        for (const Json &element : lines) {
            if (element.is_object()) {
                database.invoiceItems().insert(c, line(element, id));
            }
        }
    }

    const Json &payments = pulled::member(item, "payments");
    if (!payments.is_array()) {
        return;
    }
    database.invoicePayments().deleteWhere(c, QStringLiteral("invoice_id = ?"), { id });
    qint64 written = 0;
    for (const Json &element : payments) {
        if (!element.is_object() || pulled::member(element, "vault_id").is_null()
            || pulled::member(element, "id").is_null()) {
            continue;
        }
        db::InvoicePaymentsCompanion cs;
        cs.id = pulled::idText(pulled::member(element, "id"));
        cs.invoiceId = id;
        cs.vaultId = wholeNumberOr(element, "vault_id", 0);
        cs.method = pulled::textOr(element, "method", QStringLiteral("cash"));
        cs.amount = pulled::doubleOf(element, "amount");
        cs.sortOrder = wholeNumberOr(element, "sort_order", written);
        database.invoicePayments().insert(c, cs, db::InsertMode::Replace);
        ++written;
    }
}

void removeInvoice(PulledList &list, const QString &id)
{
    db::Connection &c = list.connection();
    db::AppDatabase &database = list.database();
    database.invoicePayments().deleteWhere(c, QStringLiteral("invoice_id = ?"), { id });
    database.invoiceItems().deleteWhere(c, QStringLiteral("invoice_id = ?"), { id });
    database.invoices().deleteWhere(c, QStringLiteral("id = ?"), { id });
}

} // namespace invoices_cpp
} // namespace

// A pulled invoice is a document row only: no stock, cost layer, balance or local number moves.
MemberPull invoices()
{
    MemberPull member;
    member.apply = [](PulledList &list) {
        const QHash<QString, db::Invoice> stored = readings::storedRows(
            list.connection(), list.database().invoices(), readings::textIds(list.items()));
        for (const pulled::Json &item : list.items()) {
            const QString id = pulled::idText(pulled::member(item, "id"));
            // The server's deletion wins even over unsent local work on the invoice.
            if (pulled::isDeleted(item)) {
                invoices_cpp::removeInvoice(list, id);
                continue;
            }
            if (list.guard() && list.guard()->keepsLocal(id, pulled::instantOf(item, "updated_at"))) {
                continue;
            }
            const auto found = stored.constFind(id);
            const std::optional<qint64> storedShift
                = found == stored.cend() ? std::nullopt : found.value().shiftId;
            list.writeItem(id, [&] { invoices_cpp::writeInvoice(list, item, id, storedShift); });
        }
    };
    return member;
}

} // namespace korvo::sync::members
