#pragma once

#include <QString>
#include <stdexcept>

namespace korvo::db {

// A statement that SQLite refused: constraint failures, busy timeouts, syntax errors.
class SqliteException : public std::runtime_error {
public:
    SqliteException(int code, int extendedCode, const QString &message, const QString &sql)
        : std::runtime_error(QString(message + QStringLiteral(" (code ") + QString::number(extendedCode)
            + QStringLiteral(") in: ") + sql)
                                 .toStdString())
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
class DatabaseClosedException : public std::runtime_error {
public:
    DatabaseClosedException()
        : std::runtime_error("The database is closed")
    {
    }
};

} // namespace korvo::db
