#include "database/daos/stock/quantity_grid.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

using korvo::db::QuantityGrid;

TEST(QuantityGridScale, FractionalUnitsRefineTheGrid)
{
    struct Case {
        std::vector<double> factors;
        qint64 scale;
    };
    const Case cases[] = {
        { {}, 1000 },
        { { 0.25 }, 1000 },
        { { 1.0 / 12 }, 3000 },
        { { 1.0 / 12, 1.0 / 7 }, 21000 },
        { { 0.3333 }, 10000 },
        { { 0.123456789 }, 1000 },
        { { 1.0, 12.0, 2.5 }, 1000 },
        { { 0.0, -0.5 }, 1000 },
        // Past a billion the grid falls back to thousandths.
        { { 1.0 / 9973, 1.0 / 9967, 1.0 / 9949 }, 1000 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.scale);
        EXPECT_EQ(QuantityGrid::scaleForFactors(c.factors), c.scale);
    }
}

TEST(QuantityGridSnap, HalvesAwayFromZeroAndNoNegativeZero)
{
    struct Case {
        double value;
        qint64 scale;
        double expected;
    };
    const Case cases[] = {
        { 1.0625, 1000, 1.063 },
        { -1.0625, 1000, -1.063 },
        { 2.00016, 3000, 2.0 },
        { -0.0001, 3000, 0.0 },
        { -0.0004, 1000, 0.0 },
        { 1.0 / 12 * 5, 3000, 1250.0 / 3000 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        const double snapped = QuantityGrid::snap(c.value, c.scale);
        EXPECT_DOUBLE_EQ(snapped, c.expected);
        EXPECT_FALSE(std::signbit(snapped) && snapped == 0.0);
    }
}

} // namespace
