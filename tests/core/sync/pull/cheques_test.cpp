#include "member_pull_fixture.h"

#include <gtest/gtest.h>

namespace korvo::sync {
namespace {
namespace cheques_test {

using test_pull::kNow;
using test_pull::MemberPullTest;

using ChequesTest = MemberPullTest;

TEST_F(ChequesTest, ColumnReadingsAndFallBacks)
{
    apply(QStringLiteral("cheques"), R"([
        {"id": "c-1", "receipt_id": "12", "origin_receipt_id": "", "party_type": "customer", "party_id": "",
         "vault_id": 3.7, "amount": "150.5", "applied_amount": 20, "number": 778, "bank_name": "North",
         "invoice_id": 57, "due_date": "2026-12-20T00:00:00Z", "vault_applied": 1, "released_amount": null,
         "holder_user_id": 4, "replaces_id": "c-0", "deleted_at": "2026-12-14T10:00:00Z"},
        {"id": 12, "party_id": "abc", "amount": null, "vault_applied": "1", "direction": "out", "kind": "promissory",
         "status": "cleared", "due_date": "soon"},
        {"id": "c-3", "vault_applied": true},
        {"id": "c-4", "vault_applied": "true"},
        {"id": "", "amount": 1},
        {"id": null, "amount": 1}
    ])");
    const QString due
        = QString::number(QDateTime(QDate(2026, 12, 20), QTime(0, 0), Qt::UTC).toSecsSinceEpoch());
    EXPECT_EQ(rows(QStringLiteral(
                  "SELECT id, receipt_id, origin_receipt_id, direction, kind, party_type, party_id, "
                  "invoice_id, vault_id, amount, applied_amount, number, bank_name, due_date, "
                  "status, vault_applied, released_amount, holder_user_id, replaces_id "
                  "FROM cheques ORDER BY id")),
        (QStringList {
            QStringLiteral(
                "12|null|null|out|promissory|null|0|null|null|0|0|null|null|null|cleared|0|0|null|null"),
            QStringLiteral("c-1|12|null|in|cheque|customer|null|57|3|150.5|20|778|North|%1|legacy|1|0|4|c-0")
                .arg(due),
            QStringLiteral(
                "c-3|null|null|in|cheque|null|null|null|null|0|0|null|null|null|legacy|1|0|null|null"),
            QStringLiteral(
                "c-4|null|null|in|cheque|null|null|null|null|0|0|null|null|null|legacy|0|0|null|null"),
        }));
}

TEST_F(ChequesTest, AChequeWithAnUnsentChangeIsLeftAloneAndABadRowIsSkipped)
{
    sql(QStringLiteral("INSERT INTO cheques (id, direction, amount, applied_amount, status) VALUES "
                       "('c-1', 'in', 5, 0, 'pending'), ('c-2', 'in', 5, 0, 'pending'), "
                       "('c-3', 'in', 5, 0, 'pending'), ('c-4', 'in', 5, 0, 'pending');"));
    const QStringList states { QStringLiteral("pending"), QStringLiteral("pushing"), QStringLiteral("failed"),
        QStringLiteral("synced") };
    for (int i = 0; i < states.size(); ++i) {
        const qint64 row = queue(db::PendingSyncsCompanion::insert(QStringLiteral("cheque"),
            QStringLiteral("c-%1").arg(i + 1), i == 0 ? QStringLiteral("create") : QStringLiteral("update"),
            QStringLiteral("{}"), QStringLiteral("/cheques"), QStringLiteral("PUT"), kNow, kNow));
        exec(QStringLiteral("UPDATE pending_syncs SET status = ? WHERE id = ?"), { states.at(i), row });
    }
    apply(QStringLiteral("cheques"), R"([
        {"id": "c-1", "amount": 9, "status": "cleared"}, {"id": "c-2", "amount": 9, "status": "cleared"},
        {"id": "c-3", "amount": 9, "status": "cleared"}, {"id": "c-4", "amount": 9, "status": "cleared"},
        {"id": "c-5", "amount": 9, "direction": "inbound"}, {"id": "c-6", "amount": 9}
    ])");
    EXPECT_EQ(rows(QStringLiteral("SELECT id, amount, status FROM cheques ORDER BY id")),
        (QStringList { QStringLiteral("c-1|5|pending"), QStringLiteral("c-2|5|pending"),
            QStringLiteral("c-3|5|pending"), QStringLiteral("c-4|9|cleared"),
            QStringLiteral("c-6|9|legacy") }));
}

} // namespace cheques_test
} // namespace
} // namespace korvo::sync
