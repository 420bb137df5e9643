#include "core/utils/number_text.h"

#include <gtest/gtest.h>
#include <limits>

TEST(NumberText, ShortestRealKeepsPointAndRoundTrips)
{
    struct Case {
        double value;
        const char *text;
    };
    const Case cases[] = {
        { 0.0, "0.0" },
        { 12.0, "12.0" },
        { 12.5, "12.5" },
        { -3.0, "-3.0" },
        { 0.1, "0.1" },
        { 1e21, "1e+21" },
        { 11.995, "11.995" },
        { std::numeric_limits<double>::quiet_NaN(), "NaN" },
    };
    for (const auto &c : cases) {
        EXPECT_EQ(korvo::number_text::shortestReal(c.value), QString::fromLatin1(c.text));
    }
    const double tricky = 0.1 + 0.2;
    EXPECT_EQ(korvo::number_text::shortestReal(tricky).toDouble(), tricky);
}
