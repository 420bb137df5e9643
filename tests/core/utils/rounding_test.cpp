#include "core/utils/rounding.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

TEST(Rounding, HalfAwayFromZeroOnTheWrittenDigits)
{
    struct Case {
        double in;
        int decimals;
        double out;
    };
    const Case cases[] = {
        { 1.005, 2, 1.01 },
        { -1.005, 2, -1.01 },
        { 2.675, 2, 2.68 },
        { 0.125, 2, 0.13 },
        { 999.995, 2, 1000.0 },
        { 850.0, 2, 850.0 },
        { 0.004, 2, 0.0 },
        { -0.004, 2, 0.0 },
        { -0.0, 2, 0.0 },
        { 1.23456789, 9, 1.23456789 },
        { 2.5, 0, 3.0 },
        { -2.5, 0, -3.0 },
        { 9.5, 0, 10.0 },
        { 1e-7, 2, 0.0 },
        { 123456789.125, 2, 123456789.13 },
        // The sum or difference a person meant, not the binary one.
        { 0.1 + 0.2, 9, 0.3 },
        { 10.1 - 10.095, 2, 0.01 },
        { 9007199254740993.0, 2, 9007199254740993.0 },
        { 1e300, 2, 1e300 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.in);
        const double r = korvo::roundHalfAwayFromZero(c.in, c.decimals);
        EXPECT_EQ(r, c.out);
        EXPECT_FALSE(r == 0.0 && std::signbit(r)); // never -0.0
    }
    EXPECT_EQ(korvo::roundMoney(1.005), 1.01);
    EXPECT_EQ(korvo::roundQuantity(0.1 + 0.2), 0.3);
}

TEST(Rounding, OutsideTheRangeComesBackUnchanged)
{
    EXPECT_EQ(korvo::roundHalfAwayFromZero(1.23456789012, 10), 1.23456789012);
    EXPECT_EQ(korvo::roundHalfAwayFromZero(1.25, -1), 1.25);
    EXPECT_TRUE(std::isnan(korvo::roundHalfAwayFromZero(std::numeric_limits<double>::quiet_NaN(), 2)));
    EXPECT_EQ(korvo::roundHalfAwayFromZero(-std::numeric_limits<double>::infinity(), 2),
        -std::numeric_limits<double>::infinity());
}

// The two readings part exactly where the stored value lies just below a written half.
TEST(Rounding, ExactAndNineDecimalReadings)
{
    struct Case {
        double magnitude;
        int decimals;
        const char *exact;
        const char *nine;
    };
    const Case cases[] = {
        { 1.005, 2, "1.00", "1.01" },
        { 9.95, 1, "9.9", "10.0" },
        { 2.675, 2, "2.67", "2.68" },
        { 0.125, 2, "0.13", "0.13" },
        { 2.5, 0, "3", "3" },
        { 99.96, 1, "100.0", "100.0" },
        { 12.0, 3, "12.000", "12.000" },
        { 0.0, 0, "0", "0" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.magnitude);
        EXPECT_EQ(
            korvo::roundedDecimalDigits(c.magnitude, c.decimals, korvo::DecimalReading::ExactValue), c.exact);
        EXPECT_EQ(korvo::roundedDecimalDigits(c.magnitude, c.decimals, korvo::DecimalReading::NineDecimals),
            c.nine);
    }
}

} // namespace
