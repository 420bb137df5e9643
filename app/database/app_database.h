#pragma once

#include "database/connection/database.h"
#include "database/dao_list.h"
#include "database/layer/index_def.h"
#include "database/migrations/upgrade_ladder.h"
#include "database/schema_entity.h"
#include "database/schema_list.h"

#include <QMutex>
#include <memory>
#include <optional>
#include <typeindex>
#include <unordered_map>

namespace korvo::db {

#define KORVO_DETAIL_DECLARE_TABLE_CLASS(getter, TableClass) class TableClass;
KORVO_APP_TABLES(KORVO_DETAIL_DECLARE_TABLE_CLASS)
#undef KORVO_DETAIL_DECLARE_TABLE_CLASS
#define KORVO_DETAIL_DECLARE_DAO_CLASS(getter, DaoClass) class DaoClass;
KORVO_APP_DAOS(KORVO_DETAIL_DECLARE_DAO_CLASS)
#undef KORVO_DETAIL_DECLARE_DAO_CLASS
struct Invoice;

// What the open-time step learns about the opening.
struct OpenDetails {
    std::optional<int> versionBefore; // absent when the schema was created in this opening
    int versionNow = 0;
};

// The program's one local database, "pos_db.sqlite": 75 tables and 41 indexes at schema
// version 115. Opening runs the open sequence: create or upgrade the schema, lift the local
// id ranges, repair known damage, then stamp the version.
class AppDatabase : public Database {
    Q_OBJECT

public:
    static constexpr int kSchemaVersion = 115;

    // Over the platform's file, resolved (and moved in from Documents) when it first opens.
    explicit AppDatabase(QObject *parent = nullptr);
    ~AppDatabase() override;

    // Over any file: the whole open sequence runs on it (the backup service probes files so).
    static std::unique_ptr<AppDatabase> forTesting(const QString &path);

#define KORVO_DETAIL_TABLE_GETTER(getter, TableClass) const TableClass &getter() const;
    KORVO_APP_TABLES(KORVO_DETAIL_TABLE_GETTER)
#undef KORVO_DETAIL_TABLE_GETTER

#define KORVO_DETAIL_INDEX_GETTER(getter) static const IndexDef &getter();
    KORVO_APP_INDEXES(KORVO_DETAIL_INDEX_GETTER)
#undef KORVO_DETAIL_INDEX_GETTER

    // The data-access objects, each made on first use and kept.
#define KORVO_DETAIL_DAO_GETTER(getter, DaoClass) DaoClass &getter() const;
    KORVO_APP_DAOS(KORVO_DETAIL_DAO_GETTER)
#undef KORVO_DETAIL_DAO_GETTER

    // State kept per database object and shared by every data-access object over it (one
    // instance of T per database, made on first use, released with the database).
    template <typename T> T &memory() const
    {
        QMutexLocker lock(&m_memoryMutex);
        std::shared_ptr<void> &slot = m_memory[std::type_index(typeid(T))];
        if (!slot)
            slot = std::make_shared<T>();
        return *static_cast<T *>(slot.get());
    }

    // The 75 tables in creation order, then the 41 indexes.
    const SchemaEntities &schemaEntities() const;

    // Services above the database that some upgrade steps call (inputs, given at wiring).
    void setUpgradeServices(UpgradeServices services);

    // Empties the company's data (outbox and watermarks included) in one transaction, keeping
    // the schema, seven reference tables and the local id ranges.
    QCoro::Task<void> deleteAllData();

    // Undoes one confirmed invoice's effects inside the wipe's transaction; throwing fails the
    // wipe whole.
    using InvoiceReversal = std::function<void(Connection &, const Invoice &)>;
    // Deleting every invoice: `db::deleteAllInvoices` (invoice_wipe_request.h).

    // Writes the company id into the file's header. Only an id in the header's 32-bit range is
    // accepted; the statement text is formatted here, never taken from outside.
    QCoro::Task<void> stampCompanyId(qint64 companyId);

protected:
    AppDatabase(PathResolver resolvePath, QObject *parent);

    void onOpen(Connection &connection) override;
    virtual void createSchema(Connection &connection);
    virtual void upgradeSchema(Connection &connection, int from, int to);
    virtual void afterOpen(Connection &connection, const OpenDetails &details);

private:
    static void createPerformanceIndexes(Connection &connection);

    struct Tables;
    std::unique_ptr<Tables> m_tables;
    // Kept in their own file, so that a change to one data-access object does not rebuild
    // this class.
    struct Daos;
    struct DaosDeleter {
        void operator()(Daos *daos) const;
    };
    static std::unique_ptr<Daos, DaosDeleter> makeDaos();
    std::unique_ptr<Daos, DaosDeleter> m_daos;
    mutable QMutex m_memoryMutex;
    mutable std::unordered_map<std::type_index, std::shared_ptr<void>> m_memory;
    UpgradeServices m_upgradeServices;
};

// A background task's database: it refuses to create or upgrade the schema and runs no
// open-time step, so a file the program has not migrated yet is left as it is.
class BackgroundAppDatabase : public AppDatabase {
    Q_OBJECT

public:
    explicit BackgroundAppDatabase(QObject *parent = nullptr);
    static std::unique_ptr<BackgroundAppDatabase> forFile(const QString &path);

    // True when the file is at the current version and open; false when migration is left to
    // the program (or the file cannot be opened).
    QCoro::Task<bool> openIfMigrated();
    bool deferred() const { return m_deferred; }

protected:
    BackgroundAppDatabase(PathResolver resolvePath, QObject *parent);
    void createSchema(Connection &connection) override;
    void upgradeSchema(Connection &connection, int from, int to) override;
    void afterOpen(Connection &connection, const OpenDetails &details) override;

private:
    [[noreturn]] void defer();
    std::atomic<bool> m_deferred { false };
};

} // namespace korvo::db
