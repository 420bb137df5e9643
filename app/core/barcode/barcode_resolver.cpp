#include "core/barcode/barcode_resolver.h"

#include "core/barcode/gtin.h"
#include "database/all_daos.h"
#include "database/app_database.h"

namespace korvo {

namespace barcode_resolver_cpp {

// An earlier candidate beats a later one, whatever order the rows came in.
template <typename Row, typename CodeOf>
std::optional<Row> pickByPriority(const std::vector<Row> &rows, const QStringList &candidates, CodeOf codeOf)
{
    for (const QString &candidate : candidates) {
        for (const Row &row : rows) {
            if (codeOf(row) == candidate) {
                return row;
            }
        }
    }
    return std::nullopt;
}

std::optional<BarcodeMatch> byScalePlu(db::AppDatabase &d, const ScannedCode &code)
{
    if (!code.scale || code.scale->itemCode.isEmpty()) {
        return std::nullopt;
    }
    if (std::optional<db::Product> product = d.productsDao().getByScalePlu(code.scale->itemCode)) {
        return BarcodeMatch { std::move(*product), BarcodeMatchSource::scalePlu, std::nullopt, std::nullopt };
    }
    return std::nullopt;
}

std::optional<db::ProductUnit> unitFor(db::AppDatabase &d, qint64 productId, qint64 unitId)
{
    for (db::ProductUnit &unit : d.productUnitsDao().getByProductId(productId)) {
        if (unit.unitId == unitId) {
            return std::move(unit);
        }
    }
    return std::nullopt;
}

// Every GTIN form of every non-blank trimmed code, once each.
QStringList formsOf(const QStringList &codes)
{
    QStringList forms;
    for (const QString &code : codes) {
        const QString trimmed = code.trimmed();
        if (trimmed.isEmpty()) {
            continue;
        }
        for (const QString &form : Gtin::candidates(trimmed)) {
            if (!forms.contains(form)) {
                forms.append(form);
            }
        }
    }
    return forms;
}

} // namespace barcode_resolver_cpp

BarcodeResolver::BarcodeResolver(db::AppDatabase &database)
    : m_db(database)
{
}

QCoro::Task<std::optional<BarcodeMatch>> BarcodeResolver::resolve(ScannedCode code)
{
    auto task = m_db.run([&d = m_db, code](db::Connection &) { return resolveIn(d, code); });
    co_return co_await std::move(task);
}

QCoro::Task<bool> BarcodeResolver::isBarcodeTaken(QString code)
{
    auto task = m_db.run([&d = m_db, code](db::Connection &) { return isBarcodeTakenIn(d, code); });
    co_return co_await std::move(task);
}

QCoro::Task<BarcodeOwnership> BarcodeResolver::lookupOwnership(QStringList codes)
{
    // Blank codes alone need no trip to the database.
    if (barcode_resolver_cpp::formsOf(codes).isEmpty()) {
        co_return BarcodeOwnership {};
    }
    auto task = m_db.run([&d = m_db, codes](db::Connection &) { return lookupOwnershipIn(d, codes); });
    co_return co_await std::move(task);
}

QCoro::Task<QStringList> BarcodeResolver::childCodes()
{
    auto task = m_db.run([&d = m_db](db::Connection &) { return childCodesIn(d); });
    co_return co_await std::move(task);
}

bool BarcodeResolver::isBarcodeTakenIn(db::AppDatabase &d, const QString &code)
{
    const QString trimmed = code.trimmed();
    if (trimmed.isEmpty()) {
        return false;
    }
    const QStringList forms = Gtin::candidates(trimmed);
    return !d.productsDao().getByBarcodes(forms).empty() || !d.productUnitsDao().getByBarcodes(forms).empty()
        || !d.productVariationsDao().getByBarcodes(forms).empty()
        || !d.productBarcodesDao().getByCodes(forms).empty();
}

BarcodeOwnership BarcodeResolver::lookupOwnershipIn(db::AppDatabase &d, const QStringList &codes)
{
    const QStringList forms = barcode_resolver_cpp::formsOf(codes);
    if (forms.isEmpty()) {
        return {};
    }
    BarcodeOwnership owners;
    owners.products = d.productsDao().getByBarcodes(forms);
    owners.units = d.productUnitsDao().getByBarcodes(forms);
    owners.variations = d.productVariationsDao().getByBarcodes(forms);
    owners.extraBarcodes = d.productBarcodesDao().getByCodes(forms);
    return owners;
}

QStringList BarcodeResolver::childCodesIn(db::AppDatabase &d)
{
    QStringList codes;
    for (const char *sql : { "SELECT barcode AS code FROM product_units WHERE barcode IS NOT NULL",
             "SELECT barcode AS code FROM product_variations WHERE barcode IS NOT NULL",
             "SELECT code FROM product_barcodes" }) {
        for (const db::ResultRow &row : d.connection().select(QString::fromLatin1(sql))) {
            codes.append(row.textValue(QStringLiteral("code")));
        }
    }
    return codes;
}

QStringList BarcodeResolver::candidatesFor(const ScannedCode &code)
{
    QStringList out;
    for (const QString &reading : code.readings) {
        if (reading.isEmpty()) {
            continue;
        }
        for (const QString &form : Gtin::candidates(reading)) {
            if (!out.contains(form)) {
                out.append(form);
            }
        }
    }
    return out;
}

std::optional<BarcodeMatch> BarcodeResolver::resolveIn(db::AppDatabase &d, const ScannedCode &code)
{
    using namespace barcode_resolver_cpp;
    const QStringList candidates = candidatesFor(code);
    if (code.isEmpty() || candidates.isEmpty()) {
        return std::nullopt;
    }
    if (code.scale && code.scale->rule.itemLookup == ScaleItemLookup::plu) {
        if (auto match = byScalePlu(d, code)) {
            return match;
        }
    }

    if (const auto variation = pickByPriority(d.productVariationsDao().getByBarcodes(candidates), candidates,
            [](const db::ProductVariation &v) { return v.barcode.value_or(QString()); })) {
        if (std::optional<db::Product> product = d.productsDao().getById(variation->productId)) {
            return BarcodeMatch { std::move(*product), BarcodeMatchSource::variationBarcode, variation,
                std::nullopt };
        }
    }

    if (const auto unit = pickByPriority(d.productUnitsDao().getByBarcodes(candidates), candidates,
            [](const db::ProductUnit &u) { return u.barcode.value_or(QString()); })) {
        if (unit->productId) {
            if (std::optional<db::Product> product = d.productsDao().getById(*unit->productId)) {
                return BarcodeMatch { std::move(*product), BarcodeMatchSource::unitBarcode, std::nullopt,
                    unit };
            }
        }
    }

    if (auto product = pickByPriority(d.productsDao().getByBarcodes(candidates), candidates,
            [](const db::Product &p) { return p.barcode.value_or(QString()); })) {
        return BarcodeMatch { std::move(*product), BarcodeMatchSource::productBarcode, std::nullopt,
            std::nullopt };
    }

    if (const auto extra = pickByPriority(d.productBarcodesDao().getByCodes(candidates), candidates,
            [](const db::ProductBarcode &b) { return b.code; })) {
        if (std::optional<db::Product> product = d.productsDao().getById(extra->productId)) {
            BarcodeMatch match { std::move(*product), BarcodeMatchSource::extraBarcode, std::nullopt,
                std::nullopt };
            if (extra->variationId != 0) {
                match.variation = d.productVariationsDao().getById(extra->variationId);
            }
            if (extra->unitId) {
                match.unit = unitFor(d, extra->productId, *extra->unitId);
            }
            return match;
        }
    }

    if (auto match = byScalePlu(d, code)) {
        return match;
    }

    for (const QString &reading : code.readings) {
        if (reading.isEmpty()) {
            continue;
        }
        if (std::optional<db::ProductVariation> variation = d.productVariationsDao().getBySku(reading)) {
            if (std::optional<db::Product> product = d.productsDao().getById(variation->productId)) {
                return BarcodeMatch { std::move(*product), BarcodeMatchSource::variationSku,
                    std::move(variation), std::nullopt };
            }
        }
        if (std::optional<db::Product> product = d.productsDao().getBySku(reading)) {
            return BarcodeMatch { std::move(*product), BarcodeMatchSource::productSku, std::nullopt,
                std::nullopt };
        }
    }
    return std::nullopt;
}

} // namespace korvo
