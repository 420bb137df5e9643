#pragma once

// Declares a table from its column list. A declaration is the list and nothing more:
//
//   #define KORVO_WAREHOUSES_COLUMNS(X)
//       X(id, "id", Integer, NotNull, .autoIncrementKey())
//       X(name, "name", Text, Nullable)
//   (each line but the last ends in a backslash)
//   KORVO_TABLE(WarehousesTable, Warehouse, WarehousesCompanion, "warehouses", KORVO_WAREHOUSES_COLUMNS)
//
// Each X names the field, the SQL name, the type (Integer, Text, Real, Boolean, DateTime),
// NotNull or Nullable, and optional ColumnSpec settings. Trailing arguments of KORVO_TABLE
// name the key columns when the key is not the auto-increment column.
//
// It generates the schema (`WarehousesTableSchema`), the row (`Warehouse`), the change set
// (`WarehousesCompanion`) and the table object (`WarehousesTable`) with one getter per column.
// The members that walk every column (`toJson`, `copyWith`, `toString`, equality, hashing...)
// are defined out of line by KORVO_TABLE_JSON in one source file, so that a file including
// many tables does not instantiate them all again.

#include "database/layer/table.h"

#include <functional>
#include <nlohmann/json_fwd.hpp>

#define KORVO_DETAIL_SPEC(field, sql, Kind, Null, ...)                                                       \
    ::korvo::db::ColumnSpec::make(sql, #field, ::korvo::db::col::Kind::type, ::korvo::db::col::Null::value)  \
        __VA_ARGS__,
#define KORVO_DETAIL_ROW_FIELD(field, sql, Kind, Null, ...)                                                  \
    ::korvo::db::RowField<::korvo::db::col::Kind, ::korvo::db::col::Null> field {};
#define KORVO_DETAIL_CS_FIELD(field, sql, Kind, Null, ...)                                                   \
    ::korvo::db::Value<::korvo::db::col::Kind::Cpp> field {};
#define KORVO_DETAIL_MEMBER(field, ...) &Self::field,
#define KORVO_DETAIL_GETTER(field, ...)                                                                      \
    const ::korvo::db::Column &field() const                                                                 \
    {                                                                                                        \
        constexpr int index = ::korvo::db::fieldIndex(Schema::columns, #field);                              \
        return column(index);                                                                                \
    }

#define KORVO_TABLE(TableClass, RowClass, CompanionClass, sqlName, COLUMNS, ...)                             \
    struct TableClass##Schema {                                                                              \
        static constexpr ::korvo::db::ColumnSpec columns[] = { COLUMNS(KORVO_DETAIL_SPEC) };                 \
        static constexpr auto key = ::korvo::db::keyList(__VA_ARGS__);                                       \
        static constexpr int columnCount = static_cast<int>(std::size(columns));                             \
        static constexpr int requiredCount = ::korvo::db::countRequired(columns, key);                       \
        static constexpr auto requiredIndices = ::korvo::db::requiredIndices<requiredCount>(columns, key);   \
        static_assert(columnCount < 127, "a table holds at most 126 columns");                               \
        static const ::korvo::db::TableInfo &info()                                                          \
        {                                                                                                    \
            static const ::korvo::db::TableInfo built                                                        \
                = ::korvo::db::TableInfo::build(sqlName, #RowClass, #CompanionClass, columns, key);          \
            return built;                                                                                    \
        }                                                                                                    \
    };                                                                                                       \
    struct RowClass;                                                                                         \
    struct CompanionClass {                                                                                  \
        using Schema = TableClass##Schema;                                                                   \
        using Row = RowClass;                                                                                \
        COLUMNS(KORVO_DETAIL_CS_FIELD)                                                                       \
        /* SQLite's own row id; only shown in the text form of tables without a lone INTEGER key. */         \
        ::korvo::db::Value<qint64> rowid {};                                                                 \
        static constexpr auto members()                                                                      \
        {                                                                                                    \
            using Self = CompanionClass;                                                                     \
            return std::tuple { COLUMNS(KORVO_DETAIL_MEMBER) };                                              \
        }                                                                                                    \
        /* The change set of a new row: the required columns, in table order. */                             \
        template <typename... Args> static CompanionClass insert(Args &&...args)                             \
        {                                                                                                    \
            static_assert(sizeof...(Args) == Schema::requiredCount,                                          \
                "insert takes exactly the required columns, in table order");                                \
            CompanionClass cs;                                                                               \
            constexpr auto m = members();                                                                    \
            [&]<size_t... I>(std::index_sequence<I...>)                                                      \
            {                                                                                                \
                ((cs.*std::get<Schema::requiredIndices[I]>(m) = std::forward<Args>(args)), ...);             \
            }                                                                                                \
            (std::index_sequence_for<Args...> {});                                                           \
            return cs;                                                                                       \
        }                                                                                                    \
        /* Columns computed in SQL: every given column must be an expression. */                             \
        static CompanionClass custom(CompanionClass cs);                                                     \
        CompanionClass copyWith(const CompanionClass &changes) const;                                        \
        ::korvo::db::ColumnMap toColumns(bool = true) const;                                                 \
        QString toString() const;                                                                            \
        bool operator==(const CompanionClass &o) const;                                                      \
        size_t hash() const;                                                                                 \
        friend size_t qHash(const CompanionClass &c, size_t seed = 0) { return c.hash() ^ seed; }            \
    };                                                                                                       \
    struct RowClass {                                                                                        \
        using Schema = TableClass##Schema;                                                                   \
        using Companion = CompanionClass;                                                                    \
        COLUMNS(KORVO_DETAIL_ROW_FIELD)                                                                      \
        static constexpr auto members()                                                                      \
        {                                                                                                    \
            using Self = RowClass;                                                                           \
            return std::tuple { COLUMNS(KORVO_DETAIL_MEMBER) };                                              \
        }                                                                                                    \
        ::korvo::db::ColumnMap toColumns(bool nullToAbsent) const;                                           \
        CompanionClass toCompanion() const;                                                                  \
        RowClass copyWith(const CompanionClass &changes) const;                                              \
        nlohmann::ordered_json toJson() const;                                                               \
        QString toString() const;                                                                            \
        bool operator==(const RowClass &o) const;                                                            \
        size_t hash() const;                                                                                 \
        friend size_t qHash(const RowClass &r, size_t seed = 0) { return r.hash() ^ seed; }                  \
    };                                                                                                       \
    /* Compiled once, in the source file that holds KORVO_TABLE_JSON. */                                     \
    extern template class ::korvo::db::Table<RowClass, CompanionClass>;                                      \
    class TableClass : public ::korvo::db::Table<RowClass, CompanionClass> {                                 \
    public:                                                                                                  \
        using ::korvo::db::Table<RowClass, CompanionClass>::Table;                                           \
        TableClass createAlias(const QString &alias) const { return TableClass(attachedDatabase(), alias); } \
        COLUMNS(KORVO_DETAIL_GETTER)                                                                         \
    };

// In one source file per header of declarations: the row's JSON form and the one compiled
// copy of its table machinery.
#define KORVO_TABLE_JSON(RowClass)                                                                           \
    nlohmann::ordered_json RowClass::toJson() const                                                          \
    {                                                                                                        \
        return ::korvo::db::rowToJson(*this);                                                                \
    }                                                                                                        \
    ::korvo::db::ColumnMap RowClass::toColumns(bool nullToAbsent) const                                      \
    {                                                                                                        \
        return ::korvo::db::generic::rowToColumns(*this, nullToAbsent);                                      \
    }                                                                                                        \
    RowClass::Companion RowClass::toCompanion() const                                                        \
    {                                                                                                        \
        return ::korvo::db::generic::rowToCompanion(*this);                                                  \
    }                                                                                                        \
    RowClass RowClass::copyWith(const RowClass::Companion &changes) const                                    \
    {                                                                                                        \
        return ::korvo::db::generic::rowCopyWith(*this, changes);                                            \
    }                                                                                                        \
    QString RowClass::toString() const                                                                       \
    {                                                                                                        \
        return ::korvo::db::generic::rowToString(*this);                                                     \
    }                                                                                                        \
    bool RowClass::operator==(const RowClass &o) const                                                       \
    {                                                                                                        \
        return ::korvo::db::generic::rowsEqual(*this, o);                                                    \
    }                                                                                                        \
    size_t RowClass::hash() const                                                                            \
    {                                                                                                        \
        return ::korvo::db::generic::rowHash(*this);                                                         \
    }                                                                                                        \
    RowClass::Companion RowClass::Companion::custom(RowClass::Companion cs)                                  \
    {                                                                                                        \
        return ::korvo::db::generic::requireExpressions(cs);                                                 \
    }                                                                                                        \
    RowClass::Companion RowClass::Companion::copyWith(const RowClass::Companion &changes) const              \
    {                                                                                                        \
        return ::korvo::db::generic::companionCopyWith(*this, changes);                                      \
    }                                                                                                        \
    ::korvo::db::ColumnMap RowClass::Companion::toColumns(bool) const                                        \
    {                                                                                                        \
        return ::korvo::db::generic::companionToColumns(*this);                                              \
    }                                                                                                        \
    QString RowClass::Companion::toString() const                                                            \
    {                                                                                                        \
        return ::korvo::db::generic::companionToString(*this);                                               \
    }                                                                                                        \
    bool RowClass::Companion::operator==(const RowClass::Companion &o) const                                 \
    {                                                                                                        \
        return ::korvo::db::generic::companionsEqual(*this, o);                                              \
    }                                                                                                        \
    size_t RowClass::Companion::hash() const                                                                 \
    {                                                                                                        \
        return ::korvo::db::generic::companionHash(*this);                                                   \
    }                                                                                                        \
    template class ::korvo::db::Table<RowClass, RowClass::Companion>;
