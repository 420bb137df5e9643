#include "core/utils/http_date.h"

#include <gtest/gtest.h>

namespace korvo {
namespace {
namespace http_date_test {

TEST(HttpDateTest, ReadsTheFixedFormOnly)
{
    EXPECT_EQ(http_date::parse("Tue, 15 Dec 2026 10:00:05 GMT"),
        QDateTime(QDate(2026, 12, 15), QTime(10, 0, 5), Qt::UTC));
    EXPECT_EQ(http_date::parse(" Sun, 29 Feb 2032 23:59:59 GMT "),
        QDateTime(QDate(2032, 2, 29), QTime(23, 59, 59), Qt::UTC));
    for (const char *bad :
        { "", "Wed, 15 Dec 2026 10:00:05 GMT", "Tue, 15 Dec 2026 10:00:05 UTC",
            "Tuesday, 15-Dec-26 10:00:05 GMT", "Tue Dec 15 10:00:05 2026", "Tue, 5 Dec 2026 10:00:05 GMT",
            "Tue, 15 Dez 2026 10:00:05 GMT", "Mon, 30 Feb 2026 10:00:05 GMT", "Tue, 15 Dec 2026 24:00:05 GMT",
            "Tue, 15 Dec 2026 10:00:05 GMT, Tue, 15 Dec 2026 10:00:05 GMT" }) {
        EXPECT_EQ(http_date::parse(bad), std::nullopt) << bad;
    }
}

} // namespace http_date_test
} // namespace
} // namespace korvo
