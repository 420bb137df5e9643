#pragma once

#include "core/errors/korvo_exception.h"

namespace korvo::db {

// A statement that SQLite refused: constraint failures, busy timeouts, syntax errors. Nothing
// the user can act on, so it reads as "unexpected_error"; the SQL stays in the log.
class SqliteException : public KorvoException {
public:
    SqliteException(int code, int extendedCode, const QString &message, const QString &sql)
        : KorvoException(QStringLiteral("unexpected_error"), {},
            message + QStringLiteral(" (code ") + QString::number(extendedCode) + QStringLiteral(") in: ")
                + sql)
        , m_code(code)
        , m_extendedCode(extendedCode)
        , m_message(message)
        , m_sql(sql)
    {
    }

    int code() const { return m_code; }
    int extendedCode() const { return m_extendedCode; }
    const QString &message() const { return m_message; }
    const QString &sql() const { return m_sql; }

private:
    int m_code;
    int m_extendedCode;
    QString m_message;
    QString m_sql;
};

// Every statement on a closed database object fails with this.
class DatabaseClosedException : public KorvoException {
public:
    DatabaseClosedException()
        : KorvoException(QStringLiteral("unexpected_error"), {}, QStringLiteral("The database is closed"))
    {
    }
};

} // namespace korvo::db
