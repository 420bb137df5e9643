#include "core/settings/preference_store.h"
#include "features/printing/data/invoice_settings_service.h"
#include "features/printing/data/invoice_template.h"
#include "features/printing/data/invoice_template_json.h"

#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

namespace {
namespace invoice_template_test {

using namespace korvo;
using namespace korvo::printing;
using Json = nlohmann::ordered_json;
using C = InvoiceTableColumn;

InvoiceTemplateElement tableWith(const QVariant &columns)
{
    InvoiceTemplateElement element;
    element.type = InvoiceElementType::itemsTable;
    if (columns.isValid()) {
        element.properties.insert(QStringLiteral("columns"), columns);
    }
    return element;
}

TEST(InvoiceTableColumns, KeepThePropertysOrderAndFallBackToTheFourDefaults)
{
    const std::vector<C> defaults { C::name, C::quantity, C::price, C::total };
    EXPECT_EQ(invoiceTableColumnsOf(tableWith({})), defaults);
    EXPECT_EQ(invoiceTableColumnsOf(tableWith(QStringLiteral("name,total"))), defaults); // not a list
    EXPECT_EQ(invoiceTableColumnsOf(tableWith(QVariantList {})), defaults);
    EXPECT_EQ(invoiceTableColumnsOf(tableWith(QVariantList { QStringLiteral("colour"), 3 })), defaults);
    EXPECT_EQ(invoiceTableColumnsOf(tableWith(QVariantList { QStringLiteral("total"),
                  QStringLiteral("colour"), QStringLiteral("image"), QStringLiteral("name") })),
        (std::vector<C> { C::total, C::image, C::name }));
}

TEST(InvoiceTemplate, VisibleElementsDropHiddenOnesAndSortStably)
{
    InvoiceTemplate t;
    auto add = [&](const char *id, int order, bool visible) {
        InvoiceTemplateElement e;
        e.id = QString::fromLatin1(id);
        e.orderIndex = order;
        e.isVisible = visible;
        t.elements.push_back(e);
    };
    add("c", 2, true);
    add("hidden", 0, false);
    add("a", 1, true);
    add("b", 1, true);
    QStringList ids;
    for (const InvoiceTemplateElement &e : t.visibleElements()) {
        ids.append(e.id);
    }
    EXPECT_EQ(ids, (QStringList { QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c") }));
}

TEST(InvoiceTemplateJson, RoundTripsAndKeepsTheDeclaredKindOrder)
{
    EXPECT_EQ(static_cast<int>(InvoiceElementType::itemsTable), 13);
    EXPECT_EQ(static_cast<int>(InvoiceElementType::invoiceBarcode), 32);
    EXPECT_EQ(static_cast<int>(InvoiceElementType::loyaltyBalance), kInvoiceElementTypeCount - 1);
    for (int i = 0; i < kInvoiceElementTypeCount; ++i) {
        const auto type = static_cast<InvoiceElementType>(i);
        EXPECT_EQ(invoice_element_type::fromName(invoice_element_type::name(type)), type);
    }

    InvoiceTemplate t;
    t.id = QStringLiteral("t1");
    t.name = QStringLiteral("فاتورة");
    t.paperSize = PaperSize::mm80;
    InvoiceTemplateElement table
        = tableWith(QVariantList { QStringLiteral("name"), QStringLiteral("total") });
    table.id = QStringLiteral("e1");
    table.style.fontWeight = QStringLiteral("bold");
    table.style.marginTop = 4;
    table.style.showBoxBorder = true;
    table.properties.insert(QStringLiteral("height"), 12.5);
    t.elements.push_back(table);
    const Json json = invoice_template_json::toJson(t);
    EXPECT_EQ(json["paperSize"], "mm80");
    EXPECT_EQ(json["elements"][0]["type"], "itemsTable");
    EXPECT_EQ(json["elements"][0]["style"]["showBoxBorder"], true);
    EXPECT_EQ(invoice_template_json::templateFromJson(Json::parse(json.dump())), t);
}

TEST(InvoiceTemplateJson, WritesEveryKeyInItsOrder)
{
    InvoiceTemplate t;
    t.id = QStringLiteral("t");
    t.name = QStringLiteral("n");
    InvoiceTemplateElement e;
    e.id = QStringLiteral("e");
    t.elements.push_back(e);
    const Json json = invoice_template_json::toJson(t);
    std::vector<std::string> keys;
    for (auto it = json.begin(); it != json.end(); ++it) {
        keys.push_back(it.key());
    }
    EXPECT_EQ(keys,
        (std::vector<std::string> { "id", "name", "description", "elements", "paperSize", "settings" }));
    EXPECT_EQ(json["settings"].dump(), R"({"paddingHorizontal":2.0,"paddingVertical":4.0})");
    EXPECT_EQ(json["elements"][0].size(), 7u);
    EXPECT_EQ(json["elements"][0]["style"].size(), 12u);
    EXPECT_TRUE(json["elements"][0]["style"]["fontSize"].is_number_float());
    EXPECT_TRUE(json["elements"][0]["orderIndex"].is_number_integer());
}

TEST(InvoiceTemplateJson, AValueOfTheWrongKindFailsTheWholeRead)
{
    const char *base = R"({"id":"t","name":"n","elements":[{"type":"spacer","id":"s"}]})";
    EXPECT_NO_THROW(invoice_template_json::templateFromJson(Json::parse(base)));
    for (const char *bad : { R"({"name":"n"})", R"({"id":3,"name":"n"})",
             R"({"id":"t","name":"n","description":1})", R"({"id":"t","name":"n","elements":{}})",
             R"({"id":"t","name":"n","elements":[17]})", R"({"id":"t","name":"n","settings":[]})",
             R"({"id":"t","name":"n","settings":{"paddingVertical":"4"}})",
             R"({"id":"t","name":"n","elements":[{"type":"spacer","properties":[]}]})",
             R"({"id":"t","name":"n","elements":[{"type":"spacer","style":{"color":7}}]})",
             R"({"id":"t","name":"n","elements":[{"type":"spacer","style":{"showBorder":"yes"}}]})",
             R"({"id":"t","name":"n","elements":[{"type":"spacer","isVisible":1}]})",
             R"({"id":"t","name":"n","elements":[{"type":"spacer","orderIndex":"2"}]})", R"([])" }) {
        EXPECT_THROW(invoice_template_json::templateFromJson(Json::parse(bad)), std::invalid_argument) << bad;
    }
}

TEST(InvoiceTemplateJson, ReadsLenientlyWhatIsMissingOrUnknown)
{
    const InvoiceTemplate t = invoice_template_json::templateFromJson(Json::parse(R"({"id":"t","name":"n",
        "paperSize":"MM80","elements":[
        {"type":"noSuchType","id":"x"},
        {"type":"spacer","id":"same","style":{"fontSize":9,"textAlign":"left","marginTop":-40}},
        {"type":"total","id":"same"},
        {"type":"notes"}]})"));
    EXPECT_EQ(t.paperSize, PaperSize::mm80);
    EXPECT_EQ(t.description, QString());
    EXPECT_EQ(t.settings, InvoiceTemplateSettings {});
    ASSERT_EQ(t.elements.size(), 3u);
    EXPECT_EQ(t.elements[0].id, QStringLiteral("same"));
    EXPECT_NE(t.elements[1].id, QStringLiteral("same"));
    EXPECT_TRUE(t.elements[1].id.startsWith(u"total_"));
    EXPECT_TRUE(t.elements[2].id.startsWith(u"notes_"));
    InvoiceElementStyle nine;
    nine.fontSize = 9;
    nine.textAlign = QStringLiteral("left"); // kept: the paper is named
    EXPECT_EQ(t.elements[0].style, nine); // the negative margin is bounded to 0
    EXPECT_TRUE(t.elements[2].isVisible);

    Json many = Json::parse(R"({"id":"t","name":"n","elements":[]})");
    for (int i = 0; i < invoice_template_json::kMaxElements + 50; ++i) {
        many["elements"].push_back(Json { { "type", "spacer" } });
    }
    EXPECT_EQ(invoice_template_json::templateFromJson(many).elements.size(),
        static_cast<size_t>(invoice_template_json::kMaxElements));
}

TEST(InvoiceTemplateJson, TheEarlierFormatTakesItsPaperFromThePageWidth)
{
    const auto read = [](const char *paper, const char *settings) {
        const std::string text = std::string(R"({"id":"t","name":"n",)") + paper + R"("settings":)" + settings
            + R"(,"elements":[{"type":"total","style":{"textAlign":"left"}}]})";
        return invoice_template_json::templateFromJson(Json::parse(text));
    };
    const InvoiceTemplate earlier = read("", R"({"pageWidth":576})");
    EXPECT_EQ(earlier.paperSize, PaperSize::mm80);
    EXPECT_EQ(earlier.elements[0].style.textAlign, QStringLiteral("auto"));
    EXPECT_EQ(read("", R"({"pageWidth":800.7})").paperSize, PaperSize::a4);
    EXPECT_EQ(read("", R"({"pageWidth":1000})").paperSize, PaperSize::mm58);
    EXPECT_EQ(read("", R"({})").paperSize, PaperSize::mm58);
    const InvoiceTemplate named = read(R"("paperSize":"a5",)", R"({"pageWidth":576})");
    EXPECT_EQ(named.paperSize, PaperSize::a5);
    EXPECT_EQ(named.elements[0].style.textAlign, QStringLiteral("left"));
    EXPECT_EQ(read(R"("paperSize":"letter",)", R"({})").paperSize, PaperSize::mm58);
}

InvoiceTemplate fiveElements()
{
    InvoiceTemplate t;
    t.id = QStringLiteral("t");
    for (int i = 0; i < 5; ++i) {
        InvoiceTemplateElement e;
        e.id = QString::number(i);
        e.orderIndex = i;
        t.elements.push_back(e);
    }
    return t;
}

QString orderOf(const InvoiceTemplate &t)
{
    QString ids;
    for (const InvoiceTemplateElement &e : t.visibleOrderedAll()) {
        ids += e.id;
    }
    return ids;
}

TEST(InvoiceTemplate, ReorderCountsPositionsBeforeTheMove)
{
    const InvoiceTemplate t = fiveElements();
    for (const auto &[from, to, order] : std::vector<std::tuple<int, int, const char *>> { { 1, 4, "02314" },
             { 4, 0, "40123" }, { 0, 5, "12340" }, { 5, 0, "01234" }, { -1, 2, "01234" }, { 2, -1, "01234" },
             { 1, 6, "01234" }, { 2, 2, "01234" } }) {
        const InvoiceTemplate moved = t.withReorder(from, to);
        EXPECT_EQ(orderOf(moved), QString::fromLatin1(order)) << from << "->" << to;
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(moved.visibleOrderedAll()[static_cast<size_t>(i)].orderIndex, i);
        }
    }
}

TEST(InvoiceTemplate, EditsGiveNewTemplatesAndFreshIds)
{
    const InvoiceTemplate t = fiveElements();
    InvoiceTemplateElement stranger;
    stranger.id = QStringLiteral("nope");
    EXPECT_EQ(t.withElement(stranger), t);
    InvoiceTemplateElement changed = *t.elementById(QStringLiteral("2"));
    changed.style.fontSize = 20;
    EXPECT_EQ(t.withElement(changed).elementById(QStringLiteral("2"))->style.fontSize, 20);
    EXPECT_EQ(t.elementById(QStringLiteral("2"))->style.fontSize, 12);

    const InvoiceTemplate added = t.withAdded(*t.elementById(QStringLiteral("0")));
    ASSERT_EQ(added.elements.size(), 6u);
    EXPECT_NE(added.elements.back().id, QStringLiteral("0"));
    for (size_t i = 0; i < added.elements.size(); ++i) {
        EXPECT_EQ(added.elements[i].orderIndex, static_cast<int>(i));
    }
    const InvoiceTemplate removed = added.withoutElement(QStringLiteral("1"));
    EXPECT_EQ(orderOf(removed).left(4), QStringLiteral("0234"));
    EXPECT_EQ(removed.elements.back().orderIndex, 4);

    QSet<QString> ids;
    for (int i = 0; i < 200; ++i) {
        ids.insert(InvoiceTemplateElement::newId(InvoiceElementType::spacer));
    }
    EXPECT_EQ(ids.size(), 200);
    EXPECT_TRUE(InvoiceTemplate::newId().contains(QRegularExpression(QStringLiteral("^[0-9a-z]+$"))));
}

TEST(InvoiceTemplate, APropertyOfTheWrongKindFailsItsElement)
{
    InvoiceTemplateElement spacer;
    spacer.type = InvoiceElementType::spacer;
    EXPECT_EQ(numberProperty(spacer, QStringLiteral("height"), 8), 8);
    spacer.properties.insert(QStringLiteral("height"), qint64(20));
    EXPECT_EQ(numberProperty(spacer, QStringLiteral("height"), 8), 20);
    spacer.properties.insert(QStringLiteral("height"), QStringLiteral("20"));
    EXPECT_THROW(numberProperty(spacer, QStringLiteral("height"), 8), std::invalid_argument);
    spacer.properties.insert(QStringLiteral("text"), 5.0);
    EXPECT_THROW(textProperty(spacer, QStringLiteral("text")), std::invalid_argument);
}

TEST(InvoiceSettingsService, ReadsWithTheirDefaults)
{
    MemoryPreferenceStore store;
    std::optional<bool> vanRule;
    const InvoiceSettingsService settings(store, [&] { return vanRule; });
    EXPECT_EQ(settings.getCostingMethod(), costing::CostingMethod::lastPurchase);
    EXPECT_FALSE(settings.getPurchaseTaxPolicy());
    EXPECT_FALSE(settings.showInvoiceBarcode());
    EXPECT_FALSE(settings.shareInvoiceAsImage());
    EXPECT_FALSE(settings.negativeStockAllowed());
    EXPECT_EQ(settings.getDecimalNumbers(), 1);
    EXPECT_EQ(settings.getInvoiceAction(), QStringLiteral("save_only"));

    store.write(QStringLiteral("costing_method"), QStringLiteral("fifo"));
    store.write(QStringLiteral("invoice_show_barcode"), true);
    store.write(QStringLiteral("invoice_share_as_image"), QStringLiteral("true")); // a text is no boolean
    store.write(QStringLiteral("allow_negative_sales"), true);
    store.write(QStringLiteral("decimal_numbers"), 9);
    store.write(QStringLiteral("invoice_action_type"), QStringLiteral("print"));
    EXPECT_EQ(settings.getCostingMethod(), costing::CostingMethod::fifo);
    EXPECT_TRUE(settings.showInvoiceBarcode());
    EXPECT_FALSE(settings.shareInvoiceAsImage());
    EXPECT_EQ(settings.getDecimalNumbers(), 4);
    EXPECT_EQ(settings.getInvoiceAction(), QStringLiteral("print"));
    EXPECT_TRUE(settings.negativeStockAllowed());
    vanRule = false; // the van's rule wins over the company option
    EXPECT_FALSE(settings.negativeStockAllowed());
}

} // namespace invoice_template_test
} // namespace
