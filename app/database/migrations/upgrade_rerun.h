#pragma once

namespace korvo::db {

class Connection;
struct LadderStatement;

// The upgrade steps once more over a file that is already current (a new installation's
// seeding). Only what adds to the schema runs (missing columns, tables and indexes); a
// statement that rewrites, moves or deletes rows, rebuilds a table, calls code or drops
// anything is left out, so a file that holds data keeps every row as it is.
namespace UpgradeRerun {

// Whether a statement only adds to the schema.
bool isAdditive(const LadderStatement &statement);
// The additive statements of the steps with a bound above `from` and up to `to`, each
// guarded as its step says.
void rerunAdditive(Connection &connection, int from, int to);

} // namespace UpgradeRerun
} // namespace korvo::db
