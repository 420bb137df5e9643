#pragma once

#include "core/barcode/scanned_code.h"
#include "database/tables/catalogue_products.h"
#include "database/tables/products.h"

#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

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

// The catalogue rows that already hold some codes (or one of their GTIN forms).
struct BarcodeOwnership {
    std::vector<db::Product> products;
    std::vector<db::ProductUnit> units;
    std::vector<db::ProductVariation> variations;
    std::vector<db::ProductBarcode> extraBarcodes;

    bool isEmpty() const
    {
        return products.empty() && units.empty() && variations.empty() && extraBarcodes.empty();
    }
};

// What a scanned code means in the local catalogue. Every reading is looked up under all its
// GTIN forms, variations first, then units, products, extra barcodes, the scale PLU and SKUs;
// the first hit wins. Reads only.
class BarcodeResolver {
public:
    explicit BarcodeResolver(db::AppDatabase &database);

    QCoro::Task<std::optional<BarcodeMatch>> resolve(ScannedCode code);
    // Whether a product, unit, variation or extra barcode already holds the code under any of
    // its GTIN forms; a blank code is never taken.
    QCoro::Task<bool> isBarcodeTaken(QString code);
    // The rows holding any of the codes (trimmed, blanks skipped) under any of their forms.
    QCoro::Task<BarcodeOwnership> lookupOwnership(QStringList codes);
    // Every code held by units, variations and extra barcodes, in that order, as stored.
    QCoro::Task<QStringList> childCodes();

    // Inside a database block.
    static std::optional<BarcodeMatch> resolveIn(db::AppDatabase &database, const ScannedCode &code);
    static bool isBarcodeTakenIn(db::AppDatabase &database, const QString &code);
    static BarcodeOwnership lookupOwnershipIn(db::AppDatabase &database, const QStringList &codes);
    static QStringList childCodesIn(db::AppDatabase &database);
    // The readings' GTIN forms, in priority order, without repeats or empty texts.
    static QStringList candidatesFor(const ScannedCode &code);

private:
    db::AppDatabase &m_db;
};

} // namespace korvo
