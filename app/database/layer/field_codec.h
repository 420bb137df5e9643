#pragma once

#include "core/utils/number_clamp.h"
#include "core/utils/number_text.h"
#include "database/connection/sql_value.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <cmath>
#include <functional>
#include <optional>
#include <sqlite3.h>

namespace korvo::db {

// How each C++ field type is stored, read back, printed, compared and hashed. The storage
// encodings are the table layer's: booleans as 0/1, date-times as whole Unix seconds read
// back in local time.
template <typename T> struct FieldCodec;

namespace codec_detail {
inline qint64 floorDiv(qint64 a, qint64 b)
{
    qint64 q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) {
        --q;
    }
    return q;
}
inline size_t mix(size_t seed, size_t h)
{
    return seed ^ (h + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
}
} // namespace codec_detail

template <> struct FieldCodec<qint64> {
    static SqlValue toSql(qint64 v) { return v; }
    static qint64 fromSql(const SqlValue &v)
    {
        if (auto i = std::get_if<qint64>(&v)) {
            return *i;
        }
        if (auto d = std::get_if<double>(&v)) {
            return clampToInteger<qint64>(*d);
        }
        if (auto s = std::get_if<QString>(&v)) {
            return s->trimmed().toLongLong();
        }
        return 0;
    }
    static void bind(sqlite3_stmt *stmt, int index, qint64 v) { sqlite3_bind_int64(stmt, index, v); }
    static qint64 read(sqlite3_stmt *stmt, int column)
    {
        if (sqlite3_column_type(stmt, column) == SQLITE_FLOAT) {
            return clampToInteger<qint64>(sqlite3_column_double(stmt, column));
        }
        return sqlite3_column_int64(stmt, column);
    }
    static QString text(qint64 v) { return QString::number(v); }
    static bool equal(qint64 a, qint64 b) { return a == b; }
    static size_t hash(qint64 v) { return std::hash<qint64>()(v); }
};

template <> struct FieldCodec<double> {
    static SqlValue toSql(double v) { return v; }
    static double fromSql(const SqlValue &v)
    {
        if (auto d = std::get_if<double>(&v)) {
            return *d;
        }
        if (auto i = std::get_if<qint64>(&v)) {
            return static_cast<double>(*i);
        }
        if (auto s = std::get_if<QString>(&v)) {
            return s->trimmed().toDouble();
        }
        return 0.0;
    }
    static void bind(sqlite3_stmt *stmt, int index, double v) { sqlite3_bind_double(stmt, index, v); }
    static double read(sqlite3_stmt *stmt, int column) { return sqlite3_column_double(stmt, column); }
    static QString text(double v) { return number_text::shortestReal(v); }
    // 0.0 equals -0.0; NaN equals nothing, itself included.
    static bool equal(double a, double b) { return a == b; }
    static size_t hash(double v) { return std::hash<double>()(v == 0.0 ? 0.0 : v); }
};

template <> struct FieldCodec<bool> {
    static SqlValue toSql(bool v) { return qint64(v ? 1 : 0); }
    static bool fromSql(const SqlValue &v) { return FieldCodec<qint64>::fromSql(v) != 0; }
    static void bind(sqlite3_stmt *stmt, int index, bool v) { sqlite3_bind_int64(stmt, index, v ? 1 : 0); }
    static bool read(sqlite3_stmt *stmt, int column) { return FieldCodec<qint64>::read(stmt, column) != 0; }
    static QString text(bool v) { return v ? QStringLiteral("true") : QStringLiteral("false"); }
    static bool equal(bool a, bool b) { return a == b; }
    static size_t hash(bool v) { return v ? 1231 : 1237; }
};

template <> struct FieldCodec<QString> {
    static SqlValue toSql(const QString &v) { return v; }
    static QString fromSql(const SqlValue &v)
    {
        if (auto s = std::get_if<QString>(&v)) {
            return *s;
        }
        if (auto i = std::get_if<qint64>(&v)) {
            return QString::number(*i);
        }
        if (auto d = std::get_if<double>(&v)) {
            return number_text::shortestReal(*d);
        }
        return QString();
    }
    // The caller keeps the text alive until the statement has run, so SQLite need not copy it.
    static void bind(sqlite3_stmt *stmt, int index, const QString &v)
    {
        sqlite3_bind_text16(stmt, index, v.utf16(), static_cast<int>(v.size() * 2), SQLITE_STATIC);
    }
    static QString read(sqlite3_stmt *stmt, int column)
    {
        const void *data = sqlite3_column_text16(stmt, column);
        const int bytes = sqlite3_column_bytes16(stmt, column);
        return QString(reinterpret_cast<const QChar *>(data), bytes / 2);
    }
    static QString text(const QString &v) { return v; }
    static bool equal(const QString &a, const QString &b) { return a == b; }
    static size_t hash(const QString &v) { return qHash(v); }
};

template <> struct FieldCodec<QDateTime> {
    static qint64 seconds(const QDateTime &v) { return codec_detail::floorDiv(v.toMSecsSinceEpoch(), 1000); }
    static SqlValue toSql(const QDateTime &v) { return v.isValid() ? SqlValue(seconds(v)) : SqlValue(); }
    static QDateTime fromSql(const SqlValue &v)
    {
        return QDateTime::fromSecsSinceEpoch(FieldCodec<qint64>::fromSql(v));
    }
    static void bind(sqlite3_stmt *stmt, int index, const QDateTime &v)
    {
        if (v.isValid()) {
            sqlite3_bind_int64(stmt, index, seconds(v));
        } else {
            sqlite3_bind_null(stmt, index);
        }
    }
    static QDateTime read(sqlite3_stmt *stmt, int column)
    {
        return QDateTime::fromSecsSinceEpoch(FieldCodec<qint64>::read(stmt, column));
    }
    static QString text(const QDateTime &v)
    {
        if (!v.isValid()) {
            return QStringLiteral("null");
        }
        QString out = v.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
        if (v.timeSpec() == Qt::UTC) {
            out += QLatin1Char('Z');
        }
        return out;
    }
    static bool isUtc(const QDateTime &v) { return v.timeSpec() == Qt::UTC; }
    // Same instant and both local or both UTC.
    static bool equal(const QDateTime &a, const QDateTime &b)
    {
        if (!a.isValid() || !b.isValid()) {
            return a.isValid() == b.isValid();
        }
        return a.toMSecsSinceEpoch() == b.toMSecsSinceEpoch() && isUtc(a) == isUtc(b);
    }
    static size_t hash(const QDateTime &v)
    {
        return v.isValid() ? codec_detail::mix(std::hash<qint64>()(v.toMSecsSinceEpoch()), isUtc(v)) : 7;
    }
};

template <typename T> struct FieldCodec<std::optional<T>> {
    using Inner = FieldCodec<T>;
    static SqlValue toSql(const std::optional<T> &v) { return v ? Inner::toSql(*v) : SqlValue(); }
    static std::optional<T> fromSql(const SqlValue &v)
    {
        if (isNull(v)) {
            return std::nullopt;
        }
        return Inner::fromSql(v);
    }
    static void bind(sqlite3_stmt *stmt, int index, const std::optional<T> &v)
    {
        if (v) {
            Inner::bind(stmt, index, *v);
        } else {
            sqlite3_bind_null(stmt, index);
        }
    }
    static std::optional<T> read(sqlite3_stmt *stmt, int column)
    {
        if (sqlite3_column_type(stmt, column) == SQLITE_NULL) {
            return std::nullopt;
        }
        return Inner::read(stmt, column);
    }
    static QString text(const std::optional<T> &v) { return v ? Inner::text(*v) : QStringLiteral("null"); }
    static bool equal(const std::optional<T> &a, const std::optional<T> &b)
    {
        if (a.has_value() != b.has_value()) {
            return false;
        }
        return !a || Inner::equal(*a, *b);
    }
    static size_t hash(const std::optional<T> &v) { return v ? Inner::hash(*v) : 0x51ed27; }
};

template <typename T> struct IsOptional : std::false_type {
};
template <typename T> struct IsOptional<std::optional<T>> : std::true_type {
};

template <typename T> struct BaseType {
    using type = T;
};
template <typename T> struct BaseType<std::optional<T>> {
    using type = T;
};

} // namespace korvo::db
