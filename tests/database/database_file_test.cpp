#include "database/database_file.h"
#include "support/temp_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

using namespace korvo::db;

void write(const QString &path, const QByteArray &content)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
}

QByteArray read(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(DatabaseFile, FirstStartCreatesTheFolderOnly)
{
    korvo::test::TempFolder folder;
    const DatabaseFolders folders { folder.path(QStringLiteral("support/korvo")),
        folder.path(QStringLiteral("docs")) };
    const QString file = resolveDatabaseFile(folders);
    EXPECT_EQ(file, QDir(folders.applicationSupport).filePath(QStringLiteral("pos_db.sqlite")));
    EXPECT_TRUE(QFileInfo(folders.applicationSupport).isDir());
    EXPECT_FALSE(QFileInfo::exists(file));
}

TEST(DatabaseFile, MovesTheDocumentsCopyWithItsWalOnce)
{
    korvo::test::TempFolder folder;
    const DatabaseFolders folders { folder.path(QStringLiteral("support")),
        folder.path(QStringLiteral("docs")) };
    QDir().mkpath(folders.documents);
    const QString old = QDir(folders.documents).filePath(QStringLiteral("pos_db.sqlite"));
    write(old, "old database");
    write(old + QStringLiteral("-wal"), "old wal");
    const QString file = resolveDatabaseFile(folders);
    EXPECT_EQ(read(file), QByteArray("old database"));
    EXPECT_EQ(read(file + QStringLiteral("-wal")), QByteArray("old wal"));
    EXPECT_FALSE(QFileInfo::exists(file + QStringLiteral("-shm")));
    EXPECT_FALSE(QFileInfo::exists(old));
    EXPECT_FALSE(QFileInfo::exists(old + QStringLiteral("-wal")));
}

TEST(DatabaseFile, AFileAtTheNewPlaceWinsAndDocumentsIsLeftAlone)
{
    korvo::test::TempFolder folder;
    const DatabaseFolders folders { folder.path(QStringLiteral("support")),
        folder.path(QStringLiteral("docs")) };
    QDir().mkpath(folders.documents);
    QDir().mkpath(folders.applicationSupport);
    const QString old = QDir(folders.documents).filePath(QStringLiteral("pos_db.sqlite"));
    write(old, "old");
    const QString current = QDir(folders.applicationSupport).filePath(QStringLiteral("pos_db.sqlite"));
    write(current, "current");
    EXPECT_EQ(read(resolveDatabaseFile(folders)), QByteArray("current"));
    EXPECT_EQ(read(old), QByteArray("old"));
}

} // namespace
