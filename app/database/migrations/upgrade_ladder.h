#pragma once

#include <QChar>
#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>
#include <utility>
#include <vector>

namespace korvo::db {

class Connection;
struct IndexDef;
struct TableInfo;

// Services above the database that some upgrade steps call, given as inputs; an empty one
// does nothing.
struct UpgradeServices {
    // Grants the given permission codes to the signed-in user (the permission service).
    std::function<void(const std::vector<QString> &codes)> grantToSignedIn;
    // Called after each numbered step has run, with its bound (tests stop the process there).
    std::function<void(int bound)> afterStep;
};

// One statement of an upgrade step.
struct LadderStatement {
    enum class Kind {
        Raw, // SQL text run as it stands
        Add, // one declared column
        CreateTable, // the declared table, if missing
        CreateIndex, // the declared index statement
        Rebuild, // re-create under the declaration, copying every old column
        KeepRows, // re-create under the declaration, copying the rows that fit
        Call, // an operation of code
    };
    enum class Guard { Ignored, Logged, None };

    Kind kind = Kind::Raw;
    QString sql;
    const TableInfo *table = nullptr;
    QString column;
    const IndexDef *index = nullptr;
    QMap<QString, QString> conversions; // Rebuild: column to the expression that fills it
    QStringList newColumns; // Rebuild: columns the old table lacks
    std::function<void(Connection &, const UpgradeServices &)> call;

    Guard guard = Guard::Ignored; // of the group's first row when in a group
    QString label;
    QChar group; // null outside a group
    bool ownGuard = false; // a failure is ignored here even inside a group
    bool fallbackLead = false; // its failure lets the step's fallback rows run
    bool fallback = false; // runs only when the step's lead row failed

    LadderStatement &&logged(QString text) &&
    {
        guard = Guard::Logged;
        label = std::move(text);
        return std::move(*this);
    }
    LadderStatement &&inGroup(char letter) &&
    {
        group = QLatin1Char(letter);
        return std::move(*this);
    }
    LadderStatement &&lead() &&
    {
        fallbackLead = true;
        return std::move(*this);
    }
    LadderStatement &&onlyAfterLeadFailed() &&
    {
        fallback = true;
        return std::move(*this);
    }
    LadderStatement &&selfIgnoring() &&
    {
        ownGuard = true;
        return std::move(*this);
    }
};

// A step runs when the file's version is below its bound. Bound 0 marks the two statements
// that run on every upgrade.
struct LadderStep {
    int bound = 0;
    std::vector<LadderStatement> statements;
};

// Brings a file of an older release to the current schema version, step by step. Runs on the
// connection while the database opens; each statement is guarded as its step says.
class UpgradeLadder {
public:
    static void run(Connection &connection, int from, int to, const UpgradeServices &services);

    // Every step in running order.
    static const std::vector<LadderStep> &steps();

    // Re-creates a table under its declaration inside one transaction. Strict: every declared
    // column but `newColumns` is read from the old table (`conversions` where given), and a
    // missing one fails the whole rebuild. Keeping: only the columns both share are copied and
    // rows that break the new table's constraints are left out; a missing table is created.
    static void rebuild(Connection &connection, const TableInfo &table,
        const QMap<QString, QString> &conversions, const QStringList &newColumns, bool keepFitting = false);
};

} // namespace korvo::db
