#include "member_pull_fixture.h"

#include <gtest/gtest.h>

namespace korvo::sync {
namespace {
namespace notifications_test {

using NotificationsPullTest = test_pull::MemberPullTest;

TEST_F(NotificationsPullTest, MatchesByServerIdKeepingTheLocalIdAndReadState)
{
    sql(QStringLiteral(
        "INSERT INTO notifications (id, title, message, type, is_read, server_id, source) VALUES "
        "(5, 'Old', 'm', 'alert', 1, '17', 'server'), (6, 'Mine', 'm', 'alert', 0, NULL, 'local'),"
        "(7, 'Unread', 'm', 'alert', 0, '18', 'server');"));
    apply(QStringLiteral("notifications"),
        R"([{"id": 17, "title": "Stock low", "message": "m2", "is_read": false, "read_at": null},
            {"id": 18, "title": "Paid", "is_read": true},
            {"id": "19", "body": "b", "message": "m", "related_id": "42", "related_type": "INVOICE"},
            {"id": 20, "title": "T", "entity_id": "6f1c-uuid", "entity_type": "Receipt", "type": "sale"},
            {"id": 21, "title": 5},
            {"id": 99, "deleted_at": "2026-12-15T10:00:00Z"}])");
    EXPECT_EQ(
        rows(QStringLiteral("SELECT id, server_id, title, message, type, is_read, related_ref, related_id, "
                            "related_type, source FROM notifications ORDER BY server_id")),
        (QStringList { QStringLiteral("6|null|Mine|m|alert|0|null|null|null|local"),
            QStringLiteral("5|17|Stock low|m2|alert|1|null|null|null|server"),
            QStringLiteral("7|18|Paid||alert|1|null|null|null|server"),
            QStringLiteral("8|19||b|alert|0|42|42|invoice|server"),
            QStringLiteral("9|20|T||sale|0|6f1c-uuid|null|receipt|server") }));

    apply(QStringLiteral("notifications"), R"([{"id": 18, "deleted_at": "2026-12-15T10:00:00Z"}])");
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM notifications WHERE server_id = '18'")),
        QStringList { QStringLiteral("0") });
}

} // namespace notifications_test
} // namespace
} // namespace korvo::sync
