#include "database/codecs/addon_list.h"
#include "database/codecs/promotion_ids.h"
#include "database/connection/connection.h"
#include "database/tables/sales_documents.h"
#include "support/temp_files.h"

#include <gtest/gtest.h>

namespace {

using namespace korvo::db;

TEST(PromotionIds, ReadsNumbersTruncatedAndTextsParsed)
{
    const std::vector<std::pair<std::optional<QString>, QList<qint64>>> cases = {
        { QStringLiteral(R"([12,"40","x",3.7])"), { 12, 40, 3 } },
        { QStringLiteral(R"([-3.7,true,null,{"a":1},[5]," 7","8.5"])"), { -3, 7 } },
        { QStringLiteral("[1e300, 9223372036854775807]"), { 9223372036854775807LL } },
        { std::nullopt, {} },
        { QString(), {} },
        { QStringLiteral("  "), {} },
        { QStringLiteral("[]"), {} },
        { QStringLiteral("not json"), {} },
        { QStringLiteral(R"({"ids":[1]})"), {} },
    };
    for (const auto &[stored, expected] : cases) {
        SCOPED_TRACE(stored.value_or(QStringLiteral("<null>")).toStdString());
        EXPECT_EQ(promotion_ids::read(stored), expected);
    }
    EXPECT_EQ(promotion_ids::write({ 12, 40 }), QStringLiteral("[12,40]"));
    EXPECT_EQ(promotion_ids::write({}), QStringLiteral("[]"));
}

TEST(PromotionIds, ServerListsAndIdReplacement)
{
    EXPECT_EQ(
        promotion_ids::fromServer(QStringLiteral(R"([12, "40", "x", 3.7])")), QStringLiteral("[12,40,3]"));
    EXPECT_EQ(promotion_ids::fromServer(QStringLiteral("[]")), QStringLiteral("[]"));
    EXPECT_EQ(promotion_ids::fromServer(QStringLiteral("null")), std::nullopt);
    EXPECT_EQ(promotion_ids::fromServer(QStringLiteral(R"("12,40")")), std::nullopt);

    // A category's local id gives way to the server's, in place; text elements match too.
    EXPECT_EQ(promotion_ids::replaceId(
                  QStringLiteral("[3,1000000005]"), QStringLiteral("1000000005"), QStringLiteral("77")),
        QStringLiteral("[3,77]"));
    EXPECT_EQ(
        promotion_ids::replaceId(QStringLiteral(R"([3,"9"])"), QStringLiteral("9"), QStringLiteral("abc")),
        QStringLiteral(R"([3,"abc"])"));
    EXPECT_EQ(promotion_ids::replaceId(QStringLiteral("3,9"), QStringLiteral("9"), QStringLiteral("77")),
        QStringLiteral("3,9"));
}

TEST(AddonList, WritesTheStoredShapeAndTotals)
{
    const QList<AddonChoice> addons = {
        { .addonId = "a-1",
            .name = "Cheese",
            .groupName = "Extras",
            .unitPrice = 2,
            .quantity = 1,
            .cost = 1 },
        { .addonId = "a-2", .name = "Sauce", .unitPrice = 0.5, .quantity = 3, .cost = 0.2 },
    };
    EXPECT_EQ(addon_list::write(addons),
        QStringLiteral(
            R"([{"addon_id":"a-1","name":"Cheese","group_name":"Extras","unit_price":2.0,"quantity":1.0,"cost":1.0},)"
            R"({"addon_id":"a-2","name":"Sauce","group_name":null,"unit_price":0.5,"quantity":3.0,"cost":0.2}])"));
    ASSERT_TRUE(addon_list::unitTotal(addons).has_value());
    EXPECT_DOUBLE_EQ(*addon_list::unitTotal(addons), 3.5);
    EXPECT_DOUBLE_EQ(*addon_list::unitCost(addons), 1.6);
    EXPECT_DOUBLE_EQ(invoiceLineTotal(10, 2, addon_list::unitTotal(addons), 0), 27.0);
    EXPECT_EQ(addon_list::read(addon_list::write(addons)), addons);

    EXPECT_EQ(addon_list::write({}), std::nullopt);
    EXPECT_EQ(addon_list::unitTotal({}), std::nullopt);
    EXPECT_EQ(addon_list::unitCost({}), std::nullopt);
    EXPECT_DOUBLE_EQ(invoiceLineTotal(10, 2, std::nullopt, 1.5), 18.5);
}

TEST(AddonList, ReadingRules)
{
    for (const auto &none : { std::optional<QString>(), std::optional<QString>(QStringLiteral(" ")),
             std::optional<QString>(QStringLiteral("[]")),
             std::optional<QString>(QStringLiteral(R"({"addon_id":"a"})")),
             std::optional<QString>(QStringLiteral("[{")) }) {
        EXPECT_TRUE(addon_list::read(none).isEmpty());
    }
    const auto read
        = addon_list::read(QStringLiteral(R"([{"name":"no id"},{"addon_id":"","name":"empty id"},7,)"
                                          R"({"addon_id":5,"name":12.5,"group_name":"","unit_price":"3"},)"
                                          R"({"addon_id":"b","group_name":9,"quantity":2,"cost":0.5}])"));
    ASSERT_EQ(read.size(), 2);
    // Missing numbers take 0, 1 and 0; non-texts become texts; an empty group reads as none.
    EXPECT_EQ(read[0],
        (AddonChoice { .addonId = "5", .name = "12.5", .unitPrice = 0.0, .quantity = 1.0, .cost = 0.0 }));
    EXPECT_EQ(read[1], (AddonChoice { .addonId = "b", .groupName = "9", .quantity = 2.0, .cost = 0.5 }));

    EXPECT_EQ(addon_list::fromServer(QStringLiteral(R"("[{\"addon_id\":\"x\"}]")")),
        QStringLiteral(R"([{"addon_id":"x"}])"));
    EXPECT_EQ(addon_list::fromServer(QStringLiteral(R"("")")), std::nullopt);
    EXPECT_EQ(addon_list::fromServer(QStringLiteral("[]")), std::nullopt);
    EXPECT_EQ(addon_list::fromServer(QStringLiteral(R"([{"addon_id": "x"}])")),
        QStringLiteral(R"([{"addon_id":"x"}])"));
    EXPECT_EQ(addon_list::fromServer(QStringLiteral("null")), std::nullopt);
}

} // namespace
