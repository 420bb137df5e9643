#pragma once

#include "database/connection/connection.h"
#include "database/layer/index_def.h"
#include "database/layer/invalid_data_exception.h"

#include <QString>
#include <gtest/gtest.h>
#include <map>
#include <vector>

// Helpers shared by the schema tests of the stock, logistics and people tables.
namespace korvo::test {

// The current-time default as the declarations write it.
#define KORVO_TEST_NOW "DEFAULT (CAST(strftime('%s', CURRENT_TIMESTAMP) AS INTEGER))"

struct SchemaCase {
    const char *name;
    const char *sql; // as sqlite_master keeps it
};

// Creates the given tables and indexes in a fresh file and compares what sqlite_master holds
// with the expected texts: one entry per object, exact text, nothing more and nothing less.
inline void expectSchema(db::Connection &connection, const std::vector<QString> &tableSql,
    const std::vector<const db::IndexDef *> &indexes, const std::vector<SchemaCase> &cases)
{
    for (const QString &sql : tableSql) {
        connection.executeScript(sql);
    }
    for (const db::IndexDef *index : indexes) {
        connection.executeScript(index->createSql);
    }
    std::map<QString, QString> stored;
    for (const auto &row :
        connection.select(QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type IN ('table', "
                                         "'index') AND name NOT LIKE 'sqlite_%'"))) {
        stored[std::get<QString>(row.value(QStringLiteral("name")))]
            = std::get<QString>(row.value(QStringLiteral("sql")));
    }
    EXPECT_EQ(stored.size(), cases.size());
    for (const SchemaCase &c : cases) {
        SCOPED_TRACE(c.name);
        const auto it = stored.find(QString::fromUtf8(c.name));
        ASSERT_NE(it, stored.end()) << "missing " << c.name;
        EXPECT_EQ(it->second.toStdString(), std::string(c.sql));
    }
}

// The failures of a check, as "field: message" lines, for compact expectations.
inline std::vector<std::string> failureLines(const db::VerificationResult &r)
{
    std::vector<std::string> out;
    for (const auto &f : r.failures) {
        out.push_back(QString(f.field + QStringLiteral(": ") + f.message).toStdString());
    }
    return out;
}

inline QString repeated(int n, char ch = 'x')
{
    return QString(n, QLatin1Char(ch));
}

} // namespace korvo::test
