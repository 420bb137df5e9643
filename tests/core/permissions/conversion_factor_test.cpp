#include "core/permissions/write_permissions.h"
#include "database/app_database.h"
#include "database/connection/connection.h"
#include "support/async.h"
#include "support/temp_files.h"

#include <gtest/gtest.h>

namespace {
namespace conversion_factor_test {

using korvo::SellBelowCostGuard;
using korvo::test::await;

TEST(SellBelowCostGuard, ConversionFactorOfTheProductsUnitOrOne)
{
    korvo::test::TempFolder folder;
    auto db = korvo::db::AppDatabase::forTesting(folder.path(QStringLiteral("pos_db.sqlite")));
    await(db->run([](korvo::db::Connection &c) {
        c.executeScript(
            QStringLiteral("INSERT INTO product_units (product_id, unit_id, conversion_factor) VALUES "
                           "(1, 2, 12), (1, 3, 0), (1, 4, NULL), (1, 2, 6), (5, 9, 24);"));
    }));
    const auto factor = [&](qint64 product, qint64 unit) {
        return await(SellBelowCostGuard::conversionFactorFor(*db, product, unit));
    };
    EXPECT_EQ(factor(1, 2), 12.0); // the first row of the unit
    EXPECT_EQ(factor(1, 3), 1.0); // not above 0
    EXPECT_EQ(factor(1, 4), 1.0); // none
    EXPECT_EQ(factor(1, 9), 1.0); // a unit the product lacks
    EXPECT_EQ(factor(1, 0), 1.0); // no unit
    db->close();
    EXPECT_EQ(factor(5, 9), 1.0); // a failed read
}

} // namespace conversion_factor_test
} // namespace
