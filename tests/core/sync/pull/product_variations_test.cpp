#include "member_pull_fixture.h"

#include <gtest/gtest.h>

namespace korvo::sync {
namespace {
namespace product_variations_test {

using test_pull::MemberPullTest;

class ProductVariationsPullTest : public MemberPullTest {
protected:
    QStringList variations()
    {
        return rows(QStringLiteral("SELECT id, product_id, name, attributes, sku, selling_price, is_active, "
                                   "sort_order FROM product_variations ORDER BY id"));
    }
};

TEST_F(ProductVariationsPullTest, ColumnReadingsAndItemsThatAreNoVariation)
{
    exec(QStringLiteral("INSERT INTO product_variations (id, product_id, name) VALUES (-3, 5, 'Local')"));
    apply(QStringLiteral("product_variations"), R"([
        {"id": 7, "product_id": "5", "name": 42, "attributes": " {\"size\":\"L\"} ", "sku": "S-7",
         "selling_price": "12.5", "is_active": "false", "sort_order": 2.0},
        {"id": 8, "product_id": 5, "name": null, "attributes": {"size": "M"}, "is_active": null},
        {"id": 9, "product_id": 5, "name": "Bad", "sku": 123},
        {"id": 0, "product_id": 5, "name": "Zero"},
        {"id": "abc", "product_id": 5, "name": "Letters"},
        {"id": 0, "deleted_at": "2026-12-15T10:00:00Z"}
    ])");
    // A wrong-typed text skips its own item only; ids that read 0 write and delete nothing.
    EXPECT_EQ(variations(),
        (QStringList { QStringLiteral("-3|5|Local|null|null|null|1|0"),
            QStringLiteral(R"(7|5|42|{"size":"L"}|S-7|12.5|0|2)"),
            QStringLiteral(R"(8|5||{"size":"M"}|null|null|1|0)") }));
}

} // namespace product_variations_test
} // namespace
} // namespace korvo::sync
