#include "database/codecs/variation_attributes.h"

#include <gtest/gtest.h>

namespace {

using namespace korvo::db;

TEST(VariationAttributes, ReadingWritingAndNames)
{
    const variation_attributes::Values values = { { "Colour", "Red" }, { "Size", "XL" } };
    EXPECT_EQ(variation_attributes::write(values), QStringLiteral(R"({"Colour":"Red","Size":"XL"})"));
    EXPECT_EQ(variation_attributes::read(variation_attributes::write(values)), values);
    EXPECT_EQ(variation_attributes::read(QStringLiteral(R"({" Colour ":"Red","  ":"x","Size":null,"N":3})")),
        (variation_attributes::Values { { "Colour", "Red" }, { "Size", "" }, { "N", "3" } }));
    for (const auto &none : { std::optional<QString>(), std::optional<QString>(QString()),
             std::optional<QString>(QStringLiteral("[1]")), std::optional<QString>(QStringLiteral("{")) }) {
        EXPECT_TRUE(variation_attributes::read(none).isEmpty());
    }
    EXPECT_EQ(variation_attributes::fromServer(QStringLiteral(R"({"Size": "XL"})")),
        QStringLiteral(R"({"Size":"XL"})"));
    EXPECT_EQ(variation_attributes::fromServer(QStringLiteral(R"("  ")")), std::nullopt);
    EXPECT_EQ(variation_attributes::fromServer(QStringLiteral(R"(" Red ")")), QStringLiteral("Red"));
    EXPECT_EQ(variation_attributes::variationName({ QStringLiteral("Red"), QStringLiteral(" ") }),
        QStringLiteral("Red"));
    EXPECT_EQ(variation_attributes::variationName({ QStringLiteral(" Red"), QStringLiteral("XL ") }),
        QStringLiteral("Red / XL"));
}

} // namespace
