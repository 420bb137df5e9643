#include "features/printing/data/labels/label_template.h"
#include "features/printing/data/labels/label_template_json.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <tuple>

namespace {
namespace label_template_test {

using namespace korvo::printing;
using Json = nlohmann::ordered_json;
using K = LabelFieldKind;

QStringList labelTestIds(const LabelTemplate &t)
{
    QStringList out;
    for (const LabelFieldSpec &spec : t.fields) {
        out.append(spec.id);
    }
    return out;
}

const QStringList kLabelTestDefaultIds { QStringLiteral("company"), QStringLiteral("price"),
    QStringLiteral("barcode"), QStringLiteral("number"), QStringLiteral("name"), QStringLiteral("expiry"),
    QStringLiteral("sku") };

TEST(LabelTemplateJson, AnObjectWithOnlyAnIdTakesEveryDefault)
{
    const LabelTemplate t = label_template_json::templateFromJson(Json::parse(R"({"id":"t1"})"));
    EXPECT_EQ(t.id, QStringLiteral("t1"));
    EXPECT_EQ(t.name, QString());
    EXPECT_EQ(std::tuple(t.widthMm, t.heightMm, t.gapMm), std::tuple(50, 30, 2));
    EXPECT_EQ(t.symbology, LabelSymbology::code128);
    EXPECT_EQ(t.align, LabelAlign::center);
    EXPECT_EQ(t.textScale, LabelTextScale::normal);
    EXPECT_EQ(t.narrowBarDots, 2);
    EXPECT_TRUE(t.priceShowSymbol);
    EXPECT_FALSE(t.priceTrimZeros);
    EXPECT_EQ(t.margins, LabelMargins {});
    EXPECT_EQ(t.fields, defaultLabelFields());
    EXPECT_EQ(labelTestIds(t), kLabelTestDefaultIds);
    EXPECT_FALSE(t.fields[0].visible); // company
    EXPECT_TRUE(t.fields[1].visible); // price
}

TEST(LabelTemplateJson, ClampsOutOfRangeNumbersAndFallsBackOnUnknownNames)
{
    const LabelTemplate t = label_template_json::templateFromJson(Json::parse(R"({"id":"t","widthMm":49.9,
        "narrowBarDots":7,"margins":{"left":35,"top":-3},"symbology":"QR","align":"middle","textScale":"large",
        "fields":[{"field":"price","fontStep":-5},{"field":"name","fontStep":9,"align":"sideways"}]})"));
    EXPECT_EQ(t.widthMm, 49);
    EXPECT_EQ(t.narrowBarDots, 3);
    EXPECT_EQ(t.margins, (LabelMargins { 20, 0, 0, 0 }));
    EXPECT_EQ(t.symbology, LabelSymbology::code128); // only "qr" exactly
    EXPECT_EQ(t.align, LabelAlign::center);
    EXPECT_EQ(t.textScale, LabelTextScale::large);
    EXPECT_EQ(t.fields[0].fontStep, -2);
    EXPECT_EQ(t.fields[1].fontStep, 2);
    EXPECT_EQ(t.fields[1].align, LabelAlign::center);
    EXPECT_EQ(
        label_template_json::templateFromJson(Json::parse(R"({"id":"t","narrowBarDots":0})")).narrowBarDots,
        1);
    EXPECT_EQ(label_template_json::templateFromJson(Json::parse(R"({"id":"t","widthMm":1e12})")).widthMm,
        label_template_json::kMaxSizeMm);
    EXPECT_EQ(label_template_json::templateFromJson(Json::parse(R"({"id":"t","margins":[1,2]})")).margins,
        LabelMargins {});
}

TEST(LabelTemplateJson, AWrongTypeFailsTheWholeTemplate)
{
    for (const char *text :
        { R"({"name":"x"})", R"({"id":7})", R"({"id":"t","name":5})", R"({"id":"t","widthMm":"50"})",
            R"({"id":"t","priceShowSymbol":1})", R"({"id":"t","fields":[{"field":"price","visible":"yes"}]})",
            R"({"id":"t","margins":{"left":"3"}})" }) {
        EXPECT_THROW(label_template_json::templateFromJson(Json::parse(text)), std::invalid_argument) << text;
    }
    // Nulls read as absent.
    EXPECT_NO_THROW(label_template_json::templateFromJson(Json::parse(
        R"({"id":"t","name":null,"widthMm":null,"fields":[{"field":"name","id":null,"align":null}]})")));
}

TEST(LabelTemplateJson, FieldsKeepTheFirstOfAnIdAndGainMissingDefaults)
{
    const auto fields = label_template_json::normalizeLabelFields(Json::parse(R"([
        {"field":"price","id":"p2"}, {"field":"price"}, {"field":"price","id":"price","visible":false},
        {"field":"colour"}, 3, {"field":"text","id":"t1","text":"Fresh"}, {"field":"divider","id":"d1"}])"));
    QStringList ids;
    for (const auto &spec : fields) {
        ids.append(spec.id);
    }
    EXPECT_EQ(ids,
        (QStringList { QStringLiteral("p2"), QStringLiteral("price"), QStringLiteral("t1"),
            QStringLiteral("d1"), QStringLiteral("company"), QStringLiteral("barcode"),
            QStringLiteral("number"), QStringLiteral("name"), QStringLiteral("expiry"),
            QStringLiteral("sku") }));
    EXPECT_TRUE(fields[1].visible); // the first "price" won
    EXPECT_EQ(label_template_json::normalizeLabelFields(Json::parse("{}")), defaultLabelFields());
}

TEST(LabelTemplateJson, WritesKeysInOrderAndRoundTrips)
{
    LabelTemplate t;
    t.id = QStringLiteral("t");
    t.name = QStringLiteral("Shelf");
    t.margins = { 1, 2, 3, 4 };
    t = t.withAddedField(
        LabelFieldSpec::ofKind(K::text, true).withText(QStringLiteral("Hi")).withAlign(LabelAlign::right));
    const Json json = label_template_json::toJson(t);
    std::vector<std::string> keys;
    for (const auto &item : json.items()) {
        keys.push_back(item.key());
    }
    EXPECT_EQ(keys,
        (std::vector<std::string> { "id", "name", "widthMm", "heightMm", "gapMm", "symbology", "align",
            "textScale", "narrowBarDots", "priceShowSymbol", "priceTrimZeros", "margins", "fields" }));
    EXPECT_EQ(json["margins"].dump(), R"({"left":1,"top":2,"right":3,"bottom":4})");
    EXPECT_EQ(json["fields"][0].dump(), R"({"id":"company","field":"company","visible":false,"fontStep":0})");
    EXPECT_EQ(json["fields"][7].dump(),
        R"({"id":"text","field":"text","visible":true,"fontStep":0,"text":"Hi","align":"right"})");
    EXPECT_EQ(label_template_json::templateFromJson(json), t);
}

TEST(LabelTemplateFields, EditsGiveNewTemplatesAndGuardBuiltInKinds)
{
    LabelTemplate t;
    const LabelFieldSpec note = LabelFieldSpec::create(K::text);
    EXPECT_TRUE(note.id.startsWith(QStringLiteral("text_")));
    EXPECT_TRUE(note.visible);
    t = t.withAddedField(note);
    EXPECT_EQ(t.withoutField(QStringLiteral("price")), t);
    EXPECT_EQ(t.withoutField(QStringLiteral("nothing")), t);
    EXPECT_EQ(labelTestIds(t.withoutField(note.id)), kLabelTestDefaultIds);

    const LabelTemplate moved = LabelTemplate().movedField(0, 99);
    EXPECT_EQ(labelTestIds(moved).last(), QStringLiteral("company"));
    EXPECT_EQ(labelTestIds(moved).first(), QStringLiteral("price"));
    EXPECT_EQ(LabelTemplate().movedField(7, 0), LabelTemplate());
    EXPECT_EQ(LabelTemplate().movedField(-1, 0), LabelTemplate());

    EXPECT_EQ(t.withFontStep(QStringLiteral("name"), 5).specById(QStringLiteral("name"))->fontStep, 2);
    EXPECT_FALSE(t.specOfKind(K::divider).visible);
    EXPECT_EQ(t.specOfKind(K::divider).id, QStringLiteral("divider"));
    EXPECT_FALSE(t.isVisible(K::company));
    const LabelTemplate aligned = t.withAlign(QStringLiteral("name"), LabelAlign::left);
    EXPECT_EQ(aligned.specById(QStringLiteral("name"))->align, LabelAlign::left);
    EXPECT_EQ(aligned.withAlign(QStringLiteral("name"), std::nullopt), t);
}

TEST(LabelMargins, ClampToAThirdOfTheLabelAndTwentyMillimetres)
{
    EXPECT_EQ((LabelMargins { 20, 20, 20, 20 }.clampedTo(40, 20)), (LabelMargins { 13, 6, 13, 6 }));
    EXPECT_EQ((LabelMargins { 2, 1, 3, 4 }.clampedTo(40, 20)), (LabelMargins { 2, 1, 3, 4 }));
    EXPECT_EQ((LabelMargins { 20, 20, 20, 20 }.clampedTo(300, 300)), (LabelMargins { 20, 20, 20, 20 }));
}

TEST(LabelTemplateEditTag, NamesTheFirstDifference)
{
    const LabelTemplate a;
    LabelTemplate b = a;
    b.margins.right = 2;
    b.gapMm = 4;
    EXPECT_EQ(labelTemplateEditTag(a, b), QStringLiteral("gap"));
    b.gapMm = a.gapMm;
    EXPECT_EQ(labelTemplateEditTag(a, b), QStringLiteral("margin:right"));
    EXPECT_EQ(labelTemplateEditTag(a, a.movedField(1, 2)), QStringLiteral("order"));
    EXPECT_EQ(labelTemplateEditTag(a, a), QStringLiteral("order"));
    EXPECT_EQ(labelTemplateEditTag(a, a.withAddedField(LabelFieldSpec::ofKind(K::divider, true))),
        QStringLiteral("fields:8"));
    EXPECT_EQ(
        labelTemplateEditTag(a, a.withVisible(QStringLiteral("sku"), true)), QStringLiteral("visible:sku"));
    EXPECT_EQ(
        labelTemplateEditTag(a, a.withFontStep(QStringLiteral("name"), 1)), QStringLiteral("font:name"));
    LabelTemplate renamed = a;
    renamed.fields[4].id = QStringLiteral("name2");
    EXPECT_EQ(labelTemplateEditTag(a, renamed), QStringLiteral("fields:name2"));
}

} // namespace label_template_test
} // namespace
