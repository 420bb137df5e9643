#include "database/all_daos.h"
#include "database/app_database.h"
#include "support/temp_files.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

using namespace korvo::db;

TEST(AppDatabaseDaos, EachIsMadeOnceOverItsDatabaseAndOpensNothing)
{
    korvo::test::TempFolder folder;
    const QString file = folder.path(QStringLiteral("pos_db.sqlite"));
    auto db = AppDatabase::forTesting(file);
    int count = 0;
#define KORVO_TEST_DAO(getter, DaoClass)                                                                     \
    EXPECT_EQ(&db->getter(), &db->getter()) << #getter;                                                      \
    EXPECT_EQ(&db->getter().attachedDatabase(), db.get()) << #getter;                                        \
    ++count;
    KORVO_APP_DAOS(KORVO_TEST_DAO)
#undef KORVO_TEST_DAO
    EXPECT_EQ(count, 54);
    // Building them is no input or output: the file appears with the first statement.
    EXPECT_FALSE(QFile::exists(file));
}

} // namespace
