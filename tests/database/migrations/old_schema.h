#pragma once

namespace korvo::db {
class Connection;
}

namespace korvo::test {

// Builds the schema that a file of an older `version` had and stamps that version: the
// current declarations without what the upgrade steps above `version` add, with the older
// forms of the columns whose type changed later and the tables and columns removed later.
void buildOldSchema(db::Connection &connection, int version);

} // namespace korvo::test
