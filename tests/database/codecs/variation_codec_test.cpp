#include "database/codecs/variation_codec.h"

#include <gtest/gtest.h>

namespace {

using korvo::VariationAttribute;
using korvo::VariationCodec;

TEST(VariationCodec, EncodesTheCanonicalForm)
{
    // Attributes without values vanish; nothing left stores NULL.
    EXPECT_EQ(
        VariationCodec::encodeSchema({ { QStringLiteral("Size"), { QStringLiteral(" "), QString() } } }),
        std::nullopt);
    EXPECT_EQ(VariationCodec::encodeSchema({}), std::nullopt);
    // Trimmed; a later attribute whose trimmed name repeats an earlier one is dropped; repeated
    // and empty values are dropped; texts in any script are written as they are.
    const auto text = VariationCodec::encodeSchema({
        { QStringLiteral("Size"),
            { QStringLiteral(" S "), QStringLiteral("M"), QStringLiteral("S"), QString() } },
        { QStringLiteral(" Size"), { QStringLiteral("XL") } },
        { QStringLiteral("لون"), { QStringLiteral("أحمر") } },
    });
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(*text,
        QStringLiteral(
            "[{\"name\":\"Size\",\"values\":[\"S\",\"M\"]},{\"name\":\"لون\",\"values\":[\"أحمر\"]}]"));
}

TEST(VariationCodec, DecodesAnyText)
{
    struct Case {
        const char *text;
        size_t attributes;
    };
    const Case unreadable[]
        = { { "", 0 }, { "not json", 0 }, { "{\"name\":\"a\"}", 0 }, { "[1, \"x\", null]", 0 } };
    for (const auto &c : unreadable) {
        EXPECT_EQ(VariationCodec::decodeSchema(QString::fromUtf8(c.text)).size(), c.attributes) << c.text;
    }
    EXPECT_TRUE(VariationCodec::decodeSchema(std::nullopt).empty());
    const auto read = VariationCodec::decodeSchema(
        QStringLiteral("[{\"name\":\" Size \",\"values\":[\" S "
                       "\",\"\",7]},{\"name\":\"Size\",\"values\":[\"M\"]},{\"name\":\"\"}]"));
    ASSERT_EQ(read.size(), 2U); // a repeated name is kept when reading
    EXPECT_EQ(read[0],
        (VariationAttribute { QStringLiteral("Size"), { QStringLiteral("S"), QStringLiteral("7") } }));
    EXPECT_EQ(read[1].values, QStringList { QStringLiteral("M") });
}

} // namespace
