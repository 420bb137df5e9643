#pragma once

#include "core/sync/balance_holds.h"

#include <functional>

namespace korvo::db {
class AppDatabase;
} // namespace korvo::db

namespace korvo::sync {

// The pulls keep what the push side holds: one rule for which balances unsent money moved.
using HeldBalances = BalanceHolds;

// Reads the holds from the outbox, inside the pull's transaction.
using HeldBalancesLoader = std::function<HeldBalances(db::AppDatabase &)>;

} // namespace korvo::sync
