#include "core/settings/preference_store.h"
#include "features/printing/data/invoice_settings_service.h"
#include "features/printing/data/invoice_template.h"
#include "features/printing/data/invoice_template_json.h"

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

TEST(InvoiceTemplateJson, BoundsWhatItReads)
{
    const Json json = Json::parse(R"({"paperSize":"a3","elements":[
        {"type":"noSuchKind","id":"x"},
        {"type":"spacer","id":"s","isVisible":"yes","orderIndex":2,
         "style":{"fontSize":1e9,"marginTop":-40,"color":7}},
        17]})");
    const InvoiceTemplate t = invoice_template_json::templateFromJson(json);
    EXPECT_EQ(t.paperSize, PaperSize::a4);
    ASSERT_EQ(t.elements.size(), 1u);
    EXPECT_EQ(t.elements[0].id, QStringLiteral("s"));
    EXPECT_TRUE(t.elements[0].isVisible);
    EXPECT_EQ(t.elements[0].style.fontSize, 96);
    EXPECT_EQ(t.elements[0].style.marginTop, 0);
    EXPECT_EQ(t.elements[0].style.color, QStringLiteral("#000000"));
    EXPECT_THROW(invoice_template_json::templateFromJson(Json::array()), std::invalid_argument);

    Json many = Json::object();
    many["elements"] = Json::array();
    for (int i = 0; i < invoice_template_json::kMaxElements + 50; ++i) {
        many["elements"].push_back(Json { { "type", "spacer" } });
    }
    EXPECT_EQ(invoice_template_json::templateFromJson(many).elements.size(),
        static_cast<size_t>(invoice_template_json::kMaxElements));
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
