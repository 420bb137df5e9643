#include "database/codecs/zakat_json.h"

#include "database/codecs/json_read.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace korvo::db {

namespace zakat_json_cpp {

using Json = nlohmann::ordered_json;

Json text(const QString &s)
{
    return Json(s.toStdString());
}

Json isoTime(const QDateTime &t)
{
    const bool utc = t.timeSpec() == Qt::UTC;
    const QString s
        = t.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) + (utc ? QStringLiteral("Z") : QString());
    return text(s);
}

Json ascending(QList<qint64> ids)
{
    std::sort(ids.begin(), ids.end());
    Json array = Json::array();
    for (qint64 id : ids) {
        array.push_back(id);
    }
    return array;
}

Json settingsObject(const ZakatSettingsRecord &s)
{
    Json o = Json::object();
    o["calendar"] = text(s.calendar);
    o["valuation_basis"] = text(s.valuationBasis);
    o["price_level_id"] = s.priceLevelId ? Json(*s.priceLevelId) : Json(nullptr);
    o["nisab_base"] = text(s.nisabBase);
    o["gold_gram_price"] = s.goldGramPrice;
    o["silver_gram_price"] = s.silverGramPrice;
    o["manual_nisab_amount"] = s.manualNisabAmount;
    o["nisab_price_updated_at"] = s.nisabPriceUpdatedAt ? isoTime(*s.nisabPriceUpdatedAt) : Json(nullptr);
    o["liability_policy"] = text(s.liabilityPolicy);
    o["excluded_category_ids"] = ascending(s.excludedCategoryIds);
    o["excluded_product_ids"] = ascending(s.excludedProductIds);
    o["warehouse_ids"] = ascending(s.warehouseIds);
    o["vault_ids"] = ascending(s.vaultIds);
    o["net_negative_stock"] = s.netNegativeStock;
    o["stale_price_after_days"] = s.stalePriceAfterDays;
    o["base_currency"] = text(s.baseCurrency);
    o["decimals"] = s.decimals;
    return o;
}

// Readers of one key: a missing or mistyped value leaves the default in place.
void read(const Json &o, const char *key, QString &out)
{
    if (const auto it = o.find(key); it != o.end() && it->is_string()) {
        out = QString::fromStdString(it->get<std::string>());
    }
}

void read(const Json &o, const char *key, double &out)
{
    if (const auto it = o.find(key); it != o.end() && it->is_number()) {
        out = it->get<double>();
    }
}

void read(const Json &o, const char *key, qint64 &out)
{
    if (const auto it = o.find(key); it != o.end() && it->is_number()) {
        out = codecs::integerOf(*it);
    }
}

void read(const Json &o, const char *key, bool &out)
{
    if (const auto it = o.find(key); it != o.end() && it->is_boolean()) {
        out = it->get<bool>();
    }
}

void read(const Json &o, const char *key, std::optional<qint64> &out)
{
    qint64 v = 0;
    if (const auto it = o.find(key); it != o.end() && it->is_number()) {
        read(o, key, v);
        out = v;
    }
}

void read(const Json &o, const char *key, QDateTime &out)
{
    QString s;
    read(o, key, s);
    const QDateTime t = QDateTime::fromString(s, Qt::ISODateWithMs);
    if (t.isValid()) {
        out = t;
    }
}

void read(const Json &o, const char *key, std::optional<QDateTime> &out)
{
    QDateTime t;
    read(o, key, t);
    if (t.isValid()) {
        out = t;
    }
}

void read(const Json &o, const char *key, QList<qint64> &out)
{
    if (const auto it = o.find(key); it != o.end() && it->is_array()) {
        for (const Json &e : *it) {
            if (e.is_number_integer()) {
                out.push_back(codecs::integerOf(e));
            }
        }
    }
}

ZakatSettingsRecord settingsFrom(const Json &o)
{
    ZakatSettingsRecord s;
    read(o, "calendar", s.calendar);
    read(o, "valuation_basis", s.valuationBasis);
    read(o, "price_level_id", s.priceLevelId);
    read(o, "nisab_base", s.nisabBase);
    read(o, "gold_gram_price", s.goldGramPrice);
    read(o, "silver_gram_price", s.silverGramPrice);
    read(o, "manual_nisab_amount", s.manualNisabAmount);
    read(o, "nisab_price_updated_at", s.nisabPriceUpdatedAt);
    read(o, "liability_policy", s.liabilityPolicy);
    read(o, "excluded_category_ids", s.excludedCategoryIds);
    read(o, "excluded_product_ids", s.excludedProductIds);
    read(o, "warehouse_ids", s.warehouseIds);
    read(o, "vault_ids", s.vaultIds);
    read(o, "net_negative_stock", s.netNegativeStock);
    read(o, "stale_price_after_days", s.stalePriceAfterDays);
    read(o, "base_currency", s.baseCurrency);
    read(o, "decimals", s.decimals);
    return s;
}

std::optional<Json> parseObject(const QString &text)
{
    Json parsed = Json::parse(text.toStdString(), nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) {
        return std::nullopt;
    }
    return parsed;
}

} // namespace zakat_json_cpp

bool ZakatComponent::isDeduction() const
{
    return kind == QLatin1String("payables") || kind == QLatin1String("manualLiabilities");
}

namespace zakat_json {

QString writeSettings(const ZakatSettingsRecord &settings)
{
    return QString::fromStdString(zakat_json_cpp::settingsObject(settings).dump());
}

QString writeSnapshot(const ZakatSnapshotRecord &r)
{
    using zakat_json_cpp::Json;
    Json o = Json::object();
    o["as_of"] = zakat_json_cpp::isoTime(r.asOf);
    o["settings"] = zakat_json_cpp::settingsObject(r.settings);
    Json components = Json::array();
    for (const ZakatComponent &c : r.components) {
        Json e = Json::object();
        e["kind"] = zakat_json_cpp::text(c.kind);
        e["amount"] = c.amount;
        e["is_deduction"] = c.isDeduction();
        components.push_back(std::move(e));
    }
    o["components"] = std::move(components);
    o["inventory_value"] = r.inventoryValue;
    o["excluded_stock_value"] = r.excludedStockValue;
    o["negative_stock_value"] = r.negativeStockValue;
    o["cash_on_hand"] = r.cashOnHand;
    o["receivables_gross"] = r.receivablesGross;
    o["doubtful_receivables"] = r.doubtfulReceivables;
    o["payables_gross"] = r.payablesGross;
    o["customer_credits"] = r.customerCredits;
    o["supplier_advances"] = r.supplierAdvances;
    o["manual_assets"] = r.manualAssets;
    o["manual_liabilities"] = r.manualLiabilities;
    o["total_assets"] = r.totalAssets;
    o["total_liabilities"] = r.totalLiabilities;
    o["net_base_raw"] = r.netBaseRaw;
    o["net_base"] = r.netBase;
    o["nisab"] = r.nisab;
    o["nisab_known"] = r.nisabKnown;
    o["reaches_nisab"] = r.reachesNisab;
    o["rate"] = r.rate;
    o["zakat_due"] = r.zakatDue;
    Json warnings = Json::array();
    for (const QString &w : r.warnings) {
        warnings.push_back(w.toStdString());
    }
    o["warnings"] = std::move(warnings);
    return QString::fromStdString(o.dump());
}

std::optional<ZakatSettingsRecord> readSettings(const QString &text)
{
    const auto o = zakat_json_cpp::parseObject(text);
    return o ? std::optional<ZakatSettingsRecord>(zakat_json_cpp::settingsFrom(*o)) : std::nullopt;
}

std::optional<ZakatSnapshotRecord> readSnapshot(const QString &text)
{
    using zakat_json_cpp::Json;
    using zakat_json_cpp::read;
    const auto parsed = zakat_json_cpp::parseObject(text);
    if (!parsed) {
        return std::nullopt;
    }
    const Json &o = *parsed;
    ZakatSnapshotRecord r;
    read(o, "as_of", r.asOf);
    if (const auto it = o.find("settings"); it != o.end() && it->is_object()) {
        r.settings = zakat_json_cpp::settingsFrom(*it);
    }
    if (const auto it = o.find("components"); it != o.end() && it->is_array()) {
        for (const Json &e : *it) {
            if (e.is_object()) {
                ZakatComponent c;
                read(e, "kind", c.kind);
                read(e, "amount", c.amount);
                r.components.push_back(c);
            }
        }
    }
    read(o, "inventory_value", r.inventoryValue);
    read(o, "excluded_stock_value", r.excludedStockValue);
    read(o, "negative_stock_value", r.negativeStockValue);
    read(o, "cash_on_hand", r.cashOnHand);
    read(o, "receivables_gross", r.receivablesGross);
    read(o, "doubtful_receivables", r.doubtfulReceivables);
    read(o, "payables_gross", r.payablesGross);
    read(o, "customer_credits", r.customerCredits);
    read(o, "supplier_advances", r.supplierAdvances);
    read(o, "manual_assets", r.manualAssets);
    read(o, "manual_liabilities", r.manualLiabilities);
    read(o, "total_assets", r.totalAssets);
    read(o, "total_liabilities", r.totalLiabilities);
    read(o, "net_base_raw", r.netBaseRaw);
    read(o, "net_base", r.netBase);
    read(o, "nisab", r.nisab);
    read(o, "nisab_known", r.nisabKnown);
    read(o, "reaches_nisab", r.reachesNisab);
    read(o, "rate", r.rate);
    read(o, "zakat_due", r.zakatDue);
    if (const auto it = o.find("warnings"); it != o.end() && it->is_array()) {
        for (const Json &w : *it) {
            if (w.is_string()) {
                r.warnings.push_back(QString::fromStdString(w.get<std::string>()));
            }
        }
    }
    return r;
}

} // namespace zakat_json

} // namespace korvo::db
