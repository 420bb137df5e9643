#pragma once

#include "core/permissions/permission_service.h"
#include "core/session/company_settings_service.h"
#include "core/settings/preference_store.h"
#include "core/sync/sync_mode.h"
#include "database/app_database.h"
#include "database/connection/connection.h"
#include "support/async.h"
#include "support/row_text.h"
#include "support/temp_files.h"
#include "support/test_registry.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

namespace korvo::test {

// A database file, a settings store in memory and the company service over them, with a sync
// mode the test sets and a fixed clock.
class SessionFixture : public ::testing::Test {
protected:
    SessionFixture() { registry.registry().registerSingleton<PermissionService>(permissions); }

    CompanySettingsService &service()
    {
        if (!m_service) {
            m_service = std::make_unique<CompanySettingsService>(
                *db, store(), *permissions,
                [this]() -> std::shared_ptr<const sync::SyncStrategy> {
                    return mode ? std::shared_ptr<const sync::SyncStrategy>(sync::strategyFor(*mode))
                                : nullptr;
                },
                [this] { return sink; }, [this] { return now; });
        }
        return *m_service;
    }

    MemoryPreferenceStore &store() { return registry.store(); }

    void exec(const QString &sql)
    {
        await(db->run([sql](db::Connection &c) { c.executeScript(sql); }));
    }
    qint64 scalar(const QString &sql)
    {
        return await(db->run([sql](db::Connection &c) {
            const db::SqlValue v = c.scalar(sql);
            const auto *i = std::get_if<qint64>(&v);
            return i ? *i : qint64(-1);
        }));
    }
    // Each row as "a|b|c"; NULL reads "null".
    QStringList rows(const QString &query)
    {
        return await(db->run([query](db::Connection &c) { return test::rowsAsText(c, query); }));
    }
    void queue(const QString &entityType)
    {
        exec(QStringLiteral("INSERT INTO pending_syncs (entity_type, local_id, operation, payload, endpoint, "
                            "http_method, created_at, updated_at) VALUES ('%1', '1', 'create', '{}', '/x', "
                            "'POST', 0, 0)")
                 .arg(entityType));
    }

    TestRegistry registry;
    TempFolder folder;
    std::unique_ptr<db::AppDatabase> db
        = db::AppDatabase::forTesting(folder.path(QStringLiteral("pos_db.sqlite")));
    std::shared_ptr<PermissionService> permissions = std::make_shared<PermissionService>(registry.store());
    std::optional<sync::SyncMode> mode = sync::SyncMode::hybrid;
    std::shared_ptr<DiscardedWorkSink> sink;
    QDateTime now = QDateTime(QDate(2026, 12, 17), QTime(9, 30));

private:
    std::unique_ptr<CompanySettingsService> m_service;
};

} // namespace korvo::test
