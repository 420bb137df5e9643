#include "core/utils/number_clamp.h"

#include <QtGlobal>
#include <gtest/gtest.h>
#include <limits>

namespace {

using korvo::clampInteger;
using korvo::clampToInteger;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr qint64 kMax64 = std::numeric_limits<qint64>::max();
constexpr qint64 kMin64 = std::numeric_limits<qint64>::min();

TEST(NumberClamp, RealsBecomeIntegersInsideTheirRange)
{
    const struct {
        double value;
        qint64 as64;
        int as32;
        quint16 asU16;
    } cases[] = {
        { 0.0, 0, 0, 0 },
        { -0.0, 0, 0, 0 },
        { 2.9, 2, 2, 2 },
        { -2.9, -2, -2, 0 },
        { 65535.0, 65535, 65535, 65535 },
        { 65536.0, 65536, 65536, 65535 },
        { 2147483647.0, 2147483647, 2147483647, 65535 },
        { 2147483648.0, 2147483648LL, 2147483647, 65535 },
        { -2147483649.0, -2147483649LL, -2147483647 - 1, 0 },
        // The largest double below 2^63 fits; 2^63 itself does not.
        { 9223372036854774784.0, 9223372036854774784LL, 2147483647, 65535 },
        { 9223372036854775808.0, kMax64, 2147483647, 65535 },
        { -9223372036854775808.0, kMin64, -2147483647 - 1, 0 },
        { 1e300, kMax64, 2147483647, 65535 },
        { -1e300, kMin64, -2147483647 - 1, 0 },
        { kInf, kMax64, 2147483647, 65535 },
        { -kInf, kMin64, -2147483647 - 1, 0 },
        { std::numeric_limits<double>::quiet_NaN(), 0, 0, 0 },
    };
    for (const auto &c : cases) {
        EXPECT_EQ(clampToInteger<qint64>(c.value), c.as64) << c.value;
        EXPECT_EQ(clampToInteger<int>(c.value), c.as32) << c.value;
        EXPECT_EQ(clampToInteger<quint16>(c.value), c.asU16) << c.value;
    }
    EXPECT_EQ(clampToInteger<qint64>(std::numeric_limits<double>::quiet_NaN(), qint64(-1)), -1);
    static_assert(clampToInteger<int>(1e10) == 2147483647);
}

TEST(NumberClamp, IntegersNarrowByClamping)
{
    EXPECT_EQ(clampInteger<qint64>(std::numeric_limits<quint64>::max()), kMax64);
    EXPECT_EQ(clampInteger<qint64>(quint64(42)), 42);
    EXPECT_EQ(clampInteger<int>(kMin64), std::numeric_limits<int>::min());
    EXPECT_EQ(clampInteger<int>(qint64(-7)), -7);
    EXPECT_EQ(clampInteger<quint8>(-1), 0);
    EXPECT_EQ(clampInteger<quint8>(300), 255);
}

} // namespace
