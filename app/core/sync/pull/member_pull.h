#pragma once

#include "core/sync/pull/pulled_list.h"

#include <QHash>
#include <QString>
#include <functional>

namespace korvo::sync {

class ListPullService;

// What one pulled list adds to the pull skeleton: how its items become rows.
struct MemberPull {
    // Writes the fetched list, inside the pull's one transaction.
    std::function<void(PulledList &)> apply;
    // Runs on the main thread once the watermark is stored (picture warming); a failure is
    // logged and undoes nothing.
    std::function<void(ListPullService &, const PulledList::Items &)> afterStore;
    // Whether the list is pulled now; a list that is off fetches, writes and stores nothing.
    // None: always.
    std::function<bool(const ListPullService &)> runs = {};
};

// Member pulls by pull key.
class MemberPulls {
public:
    void add(const QString &key, MemberPull member) { m_members.insert(key, std::move(member)); }
    const MemberPull *find(const QString &key) const
    {
        const auto it = m_members.constFind(key);
        return it == m_members.cend() ? nullptr : &it.value();
    }

private:
    QHash<QString, MemberPull> m_members;
};

// Every member pull of the program (members/member_pulls.cpp).
MemberPulls standardMemberPulls();

} // namespace korvo::sync
