#pragma once

#include <QString>

namespace korvo::db {

// Where the database file lives: the per-user application-support folder, and the Documents
// folder where older releases kept it.
struct DatabaseFolders {
    QString applicationSupport;
    QString documents;

    // The platform's folders for this program.
    static DatabaseFolders standard();
};

inline constexpr auto kDatabaseFileName = "pos_db.sqlite";

// The database file, whether or not it exists yet. Creates the folder; moves a copy that an
// older release left in Documents once, when no file exists at the new place.
QString resolveDatabaseFile(const DatabaseFolders &folders = DatabaseFolders::standard());

// Renames, or copies and deletes when a rename cannot cross volumes. Throws on failure.
void moveDatabaseFile(const QString &source, const QString &target);

} // namespace korvo::db
