#include "core/sync/pull/list_pull_service.h"
#include "core/sync/pull/members/members.h"
#include "core/sync/pull/pulled_json.h"
#include "core/sync/pull_guard.h"
#include "database/all_daos.h"
#include "database/all_tables.h"
#include "database/app_database.h"
#include "database/connection/connection.h"
#include "database/daos/sync/sync_dao.h"

#include <QDebug>
#include <cmath>

namespace korvo::sync::members {

namespace {
namespace products_cpp {

using pulled::Json;

bool flagOr(const Json &item, const char *key, bool fallback)
{
    const Json &value = pulled::member(item, key);
    return value.is_null() ? fallback : pulled::asBool(value);
}

using pulled::flagOrNull;

using pulled::numberOrNull;

std::optional<qint64> intOrNull(const Json &item, const char *key)
{
    const Json &value = pulled::member(item, key);
    return value.is_null() ? std::nullopt : std::optional<qint64>(pulled::asInt(value));
}

// The value's text form (a number 12 gives "12"); none for null.
std::optional<QString> textForm(const Json &item, const char *key)
{
    const Json &value = pulled::member(item, key);
    if (value.is_null()) {
        return std::nullopt;
    }
    return value.is_string() ? QString::fromStdString(value.get<std::string>())
                             : QString::fromStdString(value.dump());
}

// A unit priced at its factor times the product's price follows the base price; a cent either
// way is rounding, not a price of its own.
bool followsBase(double factor, double unitPrice, double sellingPrice)
{
    if (!(factor > 0)) {
        return false;
    }
    if (unitPrice == 0) {
        return true;
    }
    return std::abs(unitPrice - factor * sellingPrice) < 0.01;
}

void deleteProduct(db::AppDatabase &database, db::Connection &c, qint64 id)
{
    const QString byProduct = QStringLiteral("product_id = ?");
    database.productStocks().deleteWhere(c, byProduct, { id });
    database.productUnits().deleteWhere(c, byProduct, { id });
    database.productPrices().deleteWhere(c, byProduct, { id });
    database.productVariations().deleteWhere(c, byProduct, { id });
    database.productBarcodes().deleteWhere(c, byProduct, { id });
    database.productAddonLinks().deleteWhere(c, byProduct, { id });
    database.products().deleteWhere(c, QStringLiteral("id = ?"), { id });
}

db::ProductsCompanion productRow(const Json &item, qint64 id)
{
    db::ProductsCompanion cs;
    cs.id = id;
    cs.name = pulled::textOf(item, "name");
    cs.categoryId = pulled::nullableIntOf(item, "category_id");
    cs.sku = pulled::textOf(item, "sku");
    cs.barcode = pulled::textOf(item, "barcode");
    cs.purchasePrice = pulled::doubleOf(item, "purchase_price");
    cs.averageCost = numberOrNull(item, "average_cost");
    cs.priceCurrency = pulled::textOf(item, "price_currency");
    cs.sellingPrice = pulled::doubleOf(item, "selling_price");
    cs.soldByWeight = flagOr(item, "sold_by_weight", false);
    cs.showInStore = flagOr(item, "show_in_store", true);
    cs.loyaltyExcluded = flagOrNull(item, "loyalty_excluded");
    cs.scalePlu = pulled::textOf(item, "scale_plu");
    cs.description = pulled::textOf(item, "description");
    cs.imageUrl = pulled::textOf(item, "image_url");
    cs.isActive = flagOrNull(item, "is_active");
    cs.defaultUnitId = pulled::nullableIntOf(item, "default_unit_id");
    cs.baseUnitId = pulled::nullableIntOf(item, "base_unit_id");
    cs.variationAttributes = pulled::asJsonText(pulled::member(item, "variation_attributes"));
    cs.warehouseId = intOrNull(item, "warehouse_id");
    cs.taxId = pulled::nullableIntOf(item, "tax_id");
    cs.createdAt = pulled::instantOf(item, "created_at");
    cs.updatedAt = pulled::instantOf(item, "updated_at");
    return cs;
}

void replaceStock(PulledList &list, qint64 id, const Json &stocks)
{
    db::Connection &c = list.connection();
    const auto &table = list.database().productStocks();
    table.deleteWhere(c, QStringLiteral("product_id = ?"), { id });
    for (const Json &element : stocks) {
        if (!element.is_object()) {
            continue;
        }
        db::ProductStocksCompanion cs;
        cs.productId = id;
        cs.warehouseId = pulled::intOf(element, "warehouse_id");
        cs.variationId = pulled::intOf(element, "variation_id");
        cs.quantity = pulled::doubleOf(element, "quantity");
        cs.updatedAt = pulled::instantOf(element, "updated_at").value_or(list.now());
        table.insert(c, cs);
    }
}

// Each list the item carries as an array replaces the product's rows of that list; a list it
// leaves out keeps them.
void replaceChildLists(PulledList &list, qint64 id, const Json &item)
{
    db::AppDatabase &database = list.database();
    db::Connection &c = list.connection();
    const QString byProduct = QStringLiteral("product_id = ?");
    const double sellingPrice = pulled::doubleOf(item, "selling_price");

    if (const Json &units = pulled::member(item, "units"); units.is_array()) {
        database.productUnits().deleteWhere(c, byProduct, { id });
        for (const Json &element : units) {
            if (!element.is_object()) {
                continue;
            }
            db::ProductUnitsCompanion cs;
            cs.productId = id;
            cs.unitId = pulled::intOf(element, "unit_id");
            const double factor = pulled::doubleOf(element, "conversion_factor");
            const double unitPrice = pulled::doubleOf(element, "unit_price");
            cs.conversionFactor = factor;
            cs.barcode = pulled::textOf(element, "barcode");
            cs.unitPrice = unitPrice;
            const Json &follows = pulled::member(element, "price_follows_base");
            cs.priceFollowsBase
                = follows.is_null() ? followsBase(factor, unitPrice, sellingPrice) : pulled::asBool(follows);
            cs.isDefault = flagOr(element, "is_default", false);
            cs.createdAt = pulled::instantOf(element, "created_at");
            cs.updatedAt = pulled::instantOf(element, "updated_at");
            database.productUnits().insert(c, cs);
        }
    }

    if (const Json &addons = pulled::member(item, "addons"); addons.is_array()) {
        std::vector<db::ProductAddonLinksCompanion> links;
        qint64 position = 0;
        for (const Json &element : addons) {
            const qint64 at = position++;
            if (!element.is_object()) {
                continue;
            }
            const std::optional<QString> addonId = textForm(element, "addon_id");
            if (!addonId || addonId->isEmpty()) {
                continue;
            }
            db::ProductAddonLinksCompanion cs;
            cs.productId = id;
            cs.addonId = *addonId;
            cs.isDefault = flagOr(element, "is_default", false);
            cs.sortOrder
                = pulled::member(element, "sort_order").is_null() ? at : pulled::intOf(element, "sort_order");
            links.push_back(std::move(cs));
        }
        database.productAddonsDao().replaceLinks(id, links);
    }

    if (const Json &prices = pulled::member(item, "prices"); prices.is_array()) {
        database.productPrices().deleteWhere(c, byProduct, { id });
        for (const Json &element : prices) {
            if (!element.is_object()) {
                continue;
            }
            db::ProductPricesCompanion cs;
            cs.productId = id;
            cs.priceLevelId = pulled::intOf(element, "price_level_id");
            cs.price = pulled::doubleOf(element, "price");
            cs.isDefault = flagOr(element, "is_default", false);
            cs.createdAt = pulled::instantOf(element, "created_at");
            cs.updatedAt = pulled::instantOf(element, "updated_at");
            database.productPrices().insert(c, cs);
        }
    }

    if (const Json &barcodes = pulled::member(item, "barcodes"); barcodes.is_array()) {
        database.productBarcodes().deleteWhere(c, byProduct, { id });
        for (const Json &element : barcodes) {
            if (!element.is_object()) {
                continue;
            }
            const QString code = pulled::textOr(element, "code").trimmed();
            if (code.isEmpty()) {
                continue;
            }
            db::ProductBarcodesCompanion cs;
            cs.id = pulled::intOf(element, "id");
            cs.productId = id;
            cs.variationId = pulled::intOf(element, "product_variation_id");
            cs.unitId = intOrNull(element, "unit_id");
            cs.code = code;
            cs.symbology = pulled::textOf(element, "symbology");
            cs.isPrimary = flagOr(element, "is_primary", false);
            cs.createdAt = pulled::instantOf(element, "created_at");
            cs.updatedAt = pulled::instantOf(element, "updated_at");
            database.productBarcodes().insert(c, cs, db::InsertMode::Replace);
        }
    }
}

} // namespace products_cpp
} // namespace

MemberPull products()
{
    using pulled::Json;
    MemberPull member;
    member.apply = [](PulledList &list) {
        db::AppDatabase &database = list.database();
        db::Connection &c = list.connection();
        PullGuard *guard = list.guard();
        // Stock the device has changed and not yet sent is newer than the server's figures.
        const QSet<qint64> unsentStock = database.syncDao().productIdsWithUnsentStockWrites();
        for (const Json &item : list.items()) {
            const qint64 id = pulled::intOf(item, "id");
            const QString text = QString::number(id);
            if (pulled::isDeleted(item)) {
                if (!guard || !guard->unsentCreateIds().contains(text)) {
                    products_cpp::deleteProduct(database, c, id);
                }
                continue;
            }
            const bool keepsLocal = guard && guard->keepsLocal(text, pulled::instantOf(item, "updated_at"));
            // The product, its stock and its lists go in whole or not at all.
            list.writeItem(text, [&] {
                if (!keepsLocal) {
                    database.products().insert(
                        c, products_cpp::productRow(item, id), db::InsertMode::Replace);
                }
                const Json &stocks = pulled::member(item, "stocks");
                if (stocks.is_array()) {
                    if (unsentStock.contains(id)) {
                        qDebug().noquote()
                            << QStringLiteral("MasterDataSyncService: keeping local stock of product ") + text
                                + QStringLiteral(" — unsent stock writes in the queue");
                    } else if (!guard || !guard->promotedAwayIds().contains(text)) {
                        products_cpp::replaceStock(list, id, stocks);
                    }
                }
                if (!keepsLocal) {
                    products_cpp::replaceChildLists(list, id, item);
                }
            });
        }
    };
    member.afterStore
        = [](ListPullService &service, const PulledList::Items &items) { service.warmImages(items); };
    return member;
}

} // namespace korvo::sync::members
