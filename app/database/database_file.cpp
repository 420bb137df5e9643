#include "database/database_file.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <stdexcept>

namespace korvo::db {

namespace database_file_cpp {

void migrateFromDocuments(const QString &documents, const QString &target)
{
    try {
        if (documents.isEmpty()) {
            return;
        }
        const QString old = QDir(documents).filePath(QString::fromLatin1(kDatabaseFileName));
        if (!QFileInfo::exists(old)) {
            return;
        }
        moveDatabaseFile(old, target);
        for (const char *suffix : { "-wal", "-shm" }) {
            const QString companion = old + QLatin1String(suffix);
            if (QFileInfo::exists(companion)) {
                moveDatabaseFile(companion, target + QLatin1String(suffix));
            }
        }
        qDebug() << "Database migrated from Documents to application support dir";
    } catch (const std::exception &e) {
        qDebug().noquote() << QStringLiteral("Database migration to support dir failed: ")
                + QString::fromUtf8(e.what());
    }
}

} // namespace database_file_cpp

DatabaseFolders DatabaseFolders::standard()
{
    return DatabaseFolders { QStandardPaths::writableLocation(QStandardPaths::AppDataLocation),
        QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) };
}

void moveDatabaseFile(const QString &source, const QString &target)
{
    if (QFile::rename(source, target)) {
        return;
    }
    if (!QFile::copy(source, target)) {
        throw std::runtime_error(
            QString(QStringLiteral("could not copy ") + source + QStringLiteral(" to ") + target)
                .toStdString());
    }
    if (!QFile::remove(source)) {
        throw std::runtime_error(QString(QStringLiteral("could not delete ") + source).toStdString());
    }
}

QString resolveDatabaseFile(const DatabaseFolders &folders)
{
    if (folders.applicationSupport.isEmpty() || !QDir().mkpath(folders.applicationSupport)) {
        throw std::runtime_error(QString(
            QStringLiteral("cannot create the application support folder ") + folders.applicationSupport)
                                     .toStdString());
    }
    const QString file = QDir(folders.applicationSupport).filePath(QString::fromLatin1(kDatabaseFileName));
    if (!QFileInfo::exists(file)) {
        database_file_cpp::migrateFromDocuments(folders.documents, file);
    }
    return file;
}

} // namespace korvo::db
