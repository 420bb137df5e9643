#include "core/sync/pull/list_pull_service.h"
#include "core/sync/pull/members/members.h"
#include "core/sync/pull/pulled_json.h"
#include "database/all_daos.h"
#include "database/all_tables.h"
#include "database/app_database.h"
#include "database/connection/connection.h"

#include <set>

namespace korvo::sync::members {

namespace {
namespace customer_prices_cpp {

using pulled::Json;

// The prices that invoices still waiting to be created wrote here: the server has not seen
// those sales yet, so its row for the same key is older than ours.
std::set<db::PriceKey> heldKeys(db::AppDatabase &database)
{
    QSet<QString> invoices;
    for (const db::QueuedRef &ref : database.syncDao().queuedRefsOf(QStringLiteral("invoice"))) {
        if (ref.operation == QLatin1String("create")) {
            invoices.insert(ref.localId);
        }
    }
    return database.customerProductPricesDao().keysOfInvoices(invoices);
}

} // namespace customer_prices_cpp
} // namespace

using pulled::Json;

MemberPull customerProductPrices()
{
    MemberPull member;
    member.runs = [](const ListPullService &service) {
        return service.flag(QStringLiteral("sell_at_customer_last_price"));
    };
    member.apply = [](PulledList &list) {
        db::Connection &c = list.connection();
        const auto &table = list.database().customerProductPrices();
        const std::set<db::PriceKey> held = customer_prices_cpp::heldKeys(list.database());
        for (const Json &item : list.items()) {
            db::PriceKey key;
            key.customerId = pulled::intOf(item, "customer_id");
            key.productId = pulled::intOf(item, "product_id");
            if (key.customerId == 0 || key.productId == 0) {
                continue;
            }
            key.variationId = pulled::intOf(item, "variation_id");
            key.unitId = pulled::intOf(item, "unit_id");
            if (held.contains(key)) {
                continue;
            }
            const QString id = QStringLiteral("%1/%2/%3/%4")
                                   .arg(key.customerId)
                                   .arg(key.productId)
                                   .arg(key.variationId)
                                   .arg(key.unitId);
            if (pulled::isDeleted(item)) {
                table.deleteWhere(c,
                    QStringLiteral("customer_id = ? AND product_id = ? AND variation_id = ? AND unit_id = ?"),
                    { key.customerId, key.productId, key.variationId, key.unitId });
                continue;
            }
            list.writeItem(id, [&] {
                db::CustomerProductPricesCompanion cs;
                cs.customerId = key.customerId;
                cs.productId = key.productId;
                cs.variationId = key.variationId;
                cs.unitId = key.unitId;
                cs.unitPrice = pulled::doubleOf(item, "unit_price");
                const Json &rate = pulled::member(item, "exchange_rate");
                cs.exchangeRate
                    = rate.is_null() ? std::nullopt : std::optional<double>(pulled::asDouble(rate));
                cs.currency = pulled::textOf(item, "currency");
                const Json &invoice = pulled::member(item, "invoice_id");
                cs.invoiceId
                    = invoice.is_null() ? std::nullopt : std::optional<QString>(pulled::idText(invoice));
                cs.soldAt = pulled::instantOf(item, "sold_at").value_or(list.now());
                cs.updatedAt = pulled::instantOf(item, "updated_at");
                table.insert(c, cs, db::InsertMode::Replace);
            });
        }
    };
    return member;
}

} // namespace korvo::sync::members
