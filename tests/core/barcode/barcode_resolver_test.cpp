#include "core/barcode/barcode_resolver.h"
#include "database/daos/stock/stock_fixture.h"

namespace korvo::test {
namespace {

class BarcodeResolverTest : public StockFixture {
protected:
    BarcodeResolver resolver { *database };

    BarcodeResolverTest()
    {
        sql(QStringLiteral("INSERT INTO units (id, name) VALUES (5, 'Box'), (6, 'Piece')"));
        product(1, QStringLiteral("barcode"), QStringLiteral("0612345678907"));
        product(2, QStringLiteral("barcode"), QStringLiteral("4000000000006"));
        product(3, QStringLiteral("barcode"), QStringLiteral("612345678900"));
        product(4, QStringLiteral("scale_plu"), QStringLiteral("123456"));
        product(5, QStringLiteral("barcode"), QStringLiteral("2123456000000"));
        product(6, QStringLiteral("sku"), QStringLiteral("SKU-6"));
        product(7, QStringLiteral("sku"), QStringLiteral("SKU-V"));
        product(8, QStringLiteral("sku"), QStringLiteral("ORPHAN-V"));
        // Two forms of one GTIN on two products; the lower id comes back first.
        product(30, QStringLiteral("barcode"), QStringLiteral("012345678905"));
        product(31, QStringLiteral("barcode"), QStringLiteral("0012345678905"));
        // The UPC-A form of the UPC-E label 04252614.
        product(32, QStringLiteral("barcode"), QStringLiteral("042100005264"));
        sql(QStringLiteral("INSERT INTO product_variations (id, product_id, name, barcode, sku) VALUES "
                           "(10, 3, 'Red', '4000000000006', NULL), (11, 6, 'Blue', NULL, 'SKU-V'), "
                           "(12, 99, 'Lost', NULL, 'ORPHAN-V')"));
        sql(QStringLiteral(
            "INSERT INTO product_units (id, product_id, unit_id, conversion_factor, barcode) VALUES "
            "(20, 1, 5, 12, '7000000000001')"));
        sql(QStringLiteral(
            "INSERT INTO product_barcodes (id, product_id, variation_id, unit_id, code) VALUES "
            "(1, 1, 0, NULL, 'EXTRA1'), (2, 1, 0, 6, 'EXTRA2'), (3, 3, 10, 5, 'EXTRA3'), "
            "(4, 1, 0, 5, 'EXTRA4')"));
    }

    void product(qint64 id, const QString &column, const QString &value)
    {
        sql(QStringLiteral("INSERT INTO products (id, name, ") + column
                + QStringLiteral(") VALUES (?, ?, ?)"),
            { id, QStringLiteral("P%1").arg(id), value });
    }

    static ScannedCode scaleLabel(ScaleItemLookup lookup)
    {
        ScannedCode code;
        ScalePayload payload;
        payload.rule.prefixes = { QStringLiteral("2") };
        payload.rule.pattern = QStringLiteral("FIIIIIIWWWWWC");
        payload.rule.itemLookup = lookup;
        payload.itemCode = QStringLiteral("123456");
        payload.maskedCode = QStringLiteral("2123456000000");
        payload.raw = QStringLiteral("2123456012345");
        payload.weight = 1.234;
        code.text = payload.raw;
        code.readings = payload.lookupKeys();
        code.scale = payload;
        return code;
    }
};

struct ResolveCase {
    const char *name;
    ScannedCode code;
    std::optional<qint64> product;
    BarcodeMatchSource source = BarcodeMatchSource::productBarcode;
    std::optional<qint64> variation {};
    std::optional<qint64> unitRow {};
};

TEST_F(BarcodeResolverTest, EachKindOfCodeFindsItsProduct)
{
    const auto manual = [](const char *text) { return ScannedCode::manual(QString::fromLatin1(text)); };
    ScannedCode twoReadings = manual("nothing");
    twoReadings.readings.append(QStringLiteral("612345678900"));
    const std::vector<ResolveCase> cases {
        { "UPC-A scan of an EAN-13", manual("612345678907"), 1 },
        { "EAN-13 scan of a UPC-A", manual("0612345678900"), 3 },
        { "variation before another product", manual("4000000000006"), 3,
            BarcodeMatchSource::variationBarcode, 10 },
        { "unit barcode", manual("7000000000001"), 1, BarcodeMatchSource::unitBarcode, std::nullopt, 20 },
        { "extra without variation or unit", manual("EXTRA1"), 1, BarcodeMatchSource::extraBarcode },
        { "extra naming a unit the product lacks", manual("EXTRA2"), 1, BarcodeMatchSource::extraBarcode },
        { "extra with a variation", manual("EXTRA3"), 3, BarcodeMatchSource::extraBarcode, 10 },
        { "extra naming a unit of the product", manual("EXTRA4"), 1, BarcodeMatchSource::extraBarcode,
            std::nullopt, 20 },
        { "PLU label resolves by PLU first", scaleLabel(ScaleItemLookup::plu), 4,
            BarcodeMatchSource::scalePlu },
        { "masked label resolves by barcode first", scaleLabel(ScaleItemLookup::masked), 5 },
        { "product SKU", manual("SKU-6"), 6, BarcodeMatchSource::productSku },
        { "variation SKU beats product SKU", manual("SKU-V"), 6, BarcodeMatchSource::variationSku, 11 },
        { "variation SKU of a missing product", manual("ORPHAN-V"), 8, BarcodeMatchSource::productSku },
        { "a later reading", twoReadings, 3 },
        { "the scanned form beats another form", manual("0012345678905"), 31 },
        { "the scanned form beats another form, reversed", manual("012345678905"), 30 },
        { "UPC-E label of a UPC-A product", manual("04252614"), 32 },
        { "unknown", manual("999"), std::nullopt },
        { "blank", manual(" \t"), std::nullopt },
    };
    for (const ResolveCase &c : cases) {
        const std::optional<BarcodeMatch> match = await(resolver.resolve(c.code));
        if (!c.product) {
            EXPECT_FALSE(match) << c.name;
            continue;
        }
        ASSERT_TRUE(match) << c.name;
        EXPECT_EQ(match->product.id, *c.product) << c.name;
        EXPECT_EQ(match->source, c.source) << c.name;
        EXPECT_EQ(match->variation ? std::optional<qint64>(match->variation->id) : std::nullopt, c.variation)
            << c.name;
        EXPECT_EQ(match->unit ? std::optional<qint64>(match->unit->id) : std::nullopt, c.unitRow) << c.name;
    }
}

TEST_F(BarcodeResolverTest, ACodeIsTakenUnderAnyOfItsFormsByAnyKindOfRow)
{
    const std::vector<std::pair<const char *, bool>> cases {
        { " 612345678907 ", true }, // product, other form, trimmed
        { "7000000000001", true }, // unit
        { "4000000000006", true }, // variation and product
        { "EXTRA3", true }, // extra barcode
        { "04252614", true }, // UPC-E of a product's UPC-A
        { "SKU-6", false }, // SKUs are no barcodes
        { "999", false },
        { " \t", false },
    };
    for (const auto &[code, taken] : cases) {
        EXPECT_EQ(await(resolver.isBarcodeTaken(QString::fromLatin1(code))), taken) << code;
    }
}

TEST_F(BarcodeResolverTest, OwnershipListsTheHoldersOfEveryFormAndChildCodesKeepTheirOrder)
{
    const BarcodeOwnership owners = await(resolver.lookupOwnership({ QStringLiteral(" 612345678907"),
        QStringLiteral("EXTRA1"), QStringLiteral("7000000000001"), QStringLiteral("  ") }));
    ASSERT_EQ(owners.products.size(), 1u);
    EXPECT_EQ(owners.products[0].id, 1);
    ASSERT_EQ(owners.units.size(), 1u);
    EXPECT_EQ(owners.units[0].id, 20);
    EXPECT_TRUE(owners.variations.empty());
    ASSERT_EQ(owners.extraBarcodes.size(), 1u);
    EXPECT_EQ(owners.extraBarcodes[0].code, QStringLiteral("EXTRA1"));
    EXPECT_TRUE(await(resolver.lookupOwnership({})).isEmpty());
    EXPECT_TRUE(await(resolver.lookupOwnership({ QStringLiteral(" "), QString() })).isEmpty());

    QStringList extras = await(resolver.childCodes()).mid(2);
    extras.sort();
    EXPECT_EQ(await(resolver.childCodes()).mid(0, 2),
        (QStringList { QStringLiteral("7000000000001"), QStringLiteral("4000000000006") }));
    EXPECT_EQ(extras,
        (QStringList { QStringLiteral("EXTRA1"), QStringLiteral("EXTRA2"), QStringLiteral("EXTRA3"),
            QStringLiteral("EXTRA4") }));
}

} // namespace
} // namespace korvo::test
