#pragma once

#include "core/barcode/scanned_code.h"
#include "database/tables/catalogue_products.h"
#include "database/tables/products.h"

#include <optional>
#include <qcoro/qcorotask.h>

namespace korvo::db {
class AppDatabase;
}

namespace korvo {

// Which lookup found a code, in the order the lookups run.
enum class BarcodeMatchSource {
    variationBarcode,
    unitBarcode,
    productBarcode,
    extraBarcode,
    scalePlu,
    variationSku,
    productSku
};

struct BarcodeMatch {
    db::Product product;
    BarcodeMatchSource source = BarcodeMatchSource::productBarcode;
    std::optional<db::ProductVariation> variation;
    // The product-unit row that holds the code (a unit barcode, or an extra barcode naming a
    // unit the product has).
    std::optional<db::ProductUnit> unit;
};

// What a scanned code means in the local catalogue. Every reading is looked up under all its
// GTIN forms, variations first, then units, products, extra barcodes, the scale PLU and SKUs;
// the first hit wins. Reads only.
class BarcodeResolver {
public:
    explicit BarcodeResolver(db::AppDatabase &database);

    QCoro::Task<std::optional<BarcodeMatch>> resolve(ScannedCode code);

    // Inside a database block.
    static std::optional<BarcodeMatch> resolveIn(db::AppDatabase &database, const ScannedCode &code);
    // The readings' GTIN forms, in priority order, without repeats or empty texts.
    static QStringList candidatesFor(const ScannedCode &code);

private:
    db::AppDatabase &m_db;
};

} // namespace korvo
