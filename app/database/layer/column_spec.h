#pragma once

#include <QDateTime>
#include <QString>
#include <optional>
#include <string_view>

namespace korvo::db {

enum class SqlType : std::uint8_t { Integer, Text, Real, Boolean, DateTime };

enum class DefaultKind : std::uint8_t { None, Constant, Now };

// One column, described once: everything the CREATE TABLE text, the checks before a write,
// inserts, updates and reads need. Declared constexpr in each table's column list.
struct ColumnSpec {
    std::string_view sqlName;
    std::string_view fieldName;
    SqlType type = SqlType::Integer;
    bool nullable = false;
    DefaultKind defaultKind = DefaultKind::None;
    std::string_view defaultLiteral; // SQL literal text for DefaultKind::Constant
    std::string_view constraint; // "PRIMARY KEY AUTOINCREMENT", "UNIQUE", "REFERENCES users (id)"
    int minLength = -1; // UTF-16 code units, checked by the program only
    int maxLength = -1;
    bool autoIncrement = false;
    bool uuidDefault = false; // the program fills a fresh UUID v4 when the insert leaves it out

    static constexpr ColumnSpec make(
        std::string_view sqlName, std::string_view fieldName, SqlType type, bool nullable)
    {
        ColumnSpec c;
        c.sqlName = sqlName;
        c.fieldName = fieldName;
        c.type = type;
        c.nullable = nullable;
        return c;
    }

    constexpr ColumnSpec autoIncrementKey() const
    {
        ColumnSpec c = *this;
        c.autoIncrement = true;
        c.constraint = "PRIMARY KEY AUTOINCREMENT";
        return c;
    }
    constexpr ColumnSpec references(std::string_view target) const
    {
        ColumnSpec c = *this;
        c.constraint = target;
        return c;
    }
    constexpr ColumnSpec unique() const
    {
        ColumnSpec c = *this;
        c.constraint = "UNIQUE";
        return c;
    }
    constexpr ColumnSpec constraintText(std::string_view text) const
    {
        ColumnSpec c = *this;
        c.constraint = text;
        return c;
    }
    // The literal exactly as it stands in SQL: "0", "0.0", "'pending'".
    constexpr ColumnSpec defaultSql(std::string_view literal) const
    {
        ColumnSpec c = *this;
        c.defaultKind = DefaultKind::Constant;
        c.defaultLiteral = literal;
        return c;
    }
    constexpr ColumnSpec defaultTrue() const { return defaultSql("1"); }
    constexpr ColumnSpec defaultFalse() const { return defaultSql("0"); }
    constexpr ColumnSpec defaultNow() const
    {
        ColumnSpec c = *this;
        c.defaultKind = DefaultKind::Now;
        return c;
    }
    constexpr ColumnSpec maxLen(int n) const
    {
        ColumnSpec c = *this;
        c.maxLength = n;
        return c;
    }
    constexpr ColumnSpec minLen(int n) const
    {
        ColumnSpec c = *this;
        c.minLength = n;
        return c;
    }
    constexpr ColumnSpec lengthBetween(int min, int max) const { return minLen(min).maxLen(max); }
    constexpr ColumnSpec clientUuid() const
    {
        ColumnSpec c = *this;
        c.uuidDefault = true;
        return c;
    }

    constexpr bool hasSqlDefault() const { return defaultKind != DefaultKind::None; }
};

// Column type tags used in table declarations: they tie the SQL type to the C++ field type.
namespace col {
struct Integer {
    using Cpp = qint64;
    static constexpr SqlType type = SqlType::Integer;
};
struct Text {
    using Cpp = QString;
    static constexpr SqlType type = SqlType::Text;
};
struct Real {
    using Cpp = double;
    static constexpr SqlType type = SqlType::Real;
};
struct Boolean {
    using Cpp = bool;
    static constexpr SqlType type = SqlType::Boolean;
};
struct DateTime {
    using Cpp = QDateTime;
    static constexpr SqlType type = SqlType::DateTime;
};
struct Nullable {
    static constexpr bool value = true;
    template <typename T> using Field = std::optional<T>;
};
struct NotNull {
    static constexpr bool value = false;
    template <typename T> using Field = T;
};
} // namespace col

template <typename Kind, typename Null> using RowField = typename Null::template Field<typename Kind::Cpp>;

} // namespace korvo::db
