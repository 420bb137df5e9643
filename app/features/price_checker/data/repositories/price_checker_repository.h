#pragma once

#include "core/barcode/scanned_code.h"

#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

namespace korvo::db {
class AppDatabase;
}

namespace korvo {

class BarcodeResolver;
class PriceCheckerSettingsService;

// Another unit of the product with its price before tax.
struct UnitPriceLine {
    QString unitName;
    double price = 0;

    bool operator==(const UnitPriceLine &) const = default;
};

// What the price checker shows for one scanned product.
struct PriceLookupResult {
    // "Product — Variation" for a variation.
    QString name;
    std::optional<QString> imageUrl;
    // The first reading of the code (the masked form for a scale label).
    QString code;
    std::optional<QString> unitLabel;
    // One matched unit, before tax.
    double price = 0;
    double taxPercent = 0;
    bool taxInclusive = true;
    // Before tax like `price`; shown through `withTax`, on the main price's tax basis.
    std::vector<UnitPriceLine> otherUnits;
    std::optional<double> available;
    std::optional<double> weight;
    std::optional<double> scaleTotal;

    bool operator==(const PriceLookupResult &) const = default;
    double unitDisplayPrice() const;
    double displayPrice() const;
    // A price as shown: with the tax added when the shop shows prices with tax.
    double withTax(double beforeTax) const;
};

// Turns one scanned code into what the kiosk shows, from the local catalogue alone. Reads
// only; database errors reach the caller.
class PriceCheckerRepository {
public:
    PriceCheckerRepository(
        db::AppDatabase &database, BarcodeResolver &resolver, PriceCheckerSettingsService &settings);

    // None when the code names no active product.
    QCoro::Task<std::optional<PriceLookupResult>> lookup(ScannedCode code);

private:
    db::AppDatabase &m_db;
    BarcodeResolver &m_resolver;
    PriceCheckerSettingsService &m_settings;
};

} // namespace korvo
