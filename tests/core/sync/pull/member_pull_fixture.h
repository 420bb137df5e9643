#pragma once

#include "core/sync/pull/member_pull.h"
#include "core/sync/pull/pull_key_table.h"
#include "core/sync/pull/pulled_list.h"
#include "database/daos/sync/sync_dao_fixture.h"

#include <nlohmann/json.hpp>

namespace korvo::sync::test_pull {

inline const QDateTime kNow(QDate(2026, 12, 15), QTime(12, 0), Qt::UTC);

// Writes pulled items through a member pull inside one transaction, as the pull skeleton does.
class MemberPullTest : public test::SyncDbFixture {
protected:
    // Writes the items through the key's member pull, as the pull skeleton does.
    void apply(
        const QString &key, const char *items, HeldBalances *holds = nullptr, PullGuard *guard = nullptr)
    {
        const nlohmann::ordered_json parsed = nlohmann::ordered_json::parse(items);
        const PulledList::Items list(parsed.begin(), parsed.end());
        const MemberPulls members = standardMemberPulls();
        run([&](db::Connection &c) {
            c.transaction([&] {
                PulledList pulled(PulledList::Context { *db, c, *pullKeySpec(key), list, guard, holds,
                    QStringLiteral("MasterDataSyncService: "), kNow, signedInUserId });
                members.find(key)->apply(pulled);
            });
            return 0;
        });
    }

    std::optional<qint64> signedInUserId;
};

} // namespace korvo::sync::test_pull
