#pragma once

// Generic machinery over the declared columns of a table: text forms, equality, hashing,
// column maps, copies and the checks before a write. Row and change-set classes expose
// their fields through `members()` (pointers to members in table order) and their table
// through `Schema::info()`.

#include "core/utils/uuid_generator.h"
#include "database/layer/field_codec.h"
#include "database/layer/invalid_data_exception.h"
#include "database/layer/table_info.h"
#include "database/layer/value.h"

#include <stdexcept>
#include <tuple>
#include <utility>

namespace korvo::db {

template <typename T, typename F> void forEachMember(T &object, F &&fn)
{
    constexpr auto members = std::remove_const_t<T>::members();
    [&]<size_t... I>(std::index_sequence<I...>)
    {
        (fn(std::integral_constant<size_t, I> {}, object.*std::get<I>(members)), ...);
    }
    (std::make_index_sequence<std::tuple_size_v<decltype(members)>> {});
}

// Visits the same column of two objects (a row and a change set, or two of a kind) at once.
template <typename A, typename B, typename F> void forEachMemberPair(A &a, B &b, F &&fn)
{
    constexpr auto ma = std::remove_const_t<A>::members();
    constexpr auto mb = std::remove_const_t<B>::members();
    static_assert(std::tuple_size_v<decltype(ma)> == std::tuple_size_v<decltype(mb)>);
    [&]<size_t... I>(std::index_sequence<I...>)
    {
        (fn(std::integral_constant<size_t, I> {}, a.*std::get<I>(ma), b.*std::get<I>(mb)), ...);
    }
    (std::make_index_sequence<std::tuple_size_v<decltype(ma)>> {});
}

namespace generic {

template <typename T> QString valueText(const Value<T> &v)
{
    switch (v.state()) {
    case Value<T>::State::Absent:
        return QStringLiteral("Value.absent()");
    case Value<T>::State::Null:
        return QStringLiteral("Value(null)");
    case Value<T>::State::Present:
        return QStringLiteral("Value(") + FieldCodec<T>::text(v.value()) + QLatin1Char(')');
    case Value<T>::State::Expression:
        return QStringLiteral("Value(") + v.expr().sql + QLatin1Char(')');
    }
    return QString();
}

template <typename Row> QString rowToString(const Row &row)
{
    const TableInfo &info = Row::Schema::info();
    QString out = info.rowClassName + QLatin1Char('(');
    forEachMember(row, [&](auto i, const auto &field) {
        using F = std::decay_t<decltype(field)>;
        if (i.value > 0) {
            out += QStringLiteral(", ");
        }
        out += info.columns[i.value].fieldName + QStringLiteral(": ") + FieldCodec<F>::text(field);
    });
    out += QLatin1Char(')');
    return out;
}

template <typename Companion> QString companionToString(const Companion &cs)
{
    const TableInfo &info = Companion::Schema::info();
    QString out = info.companionClassName + QLatin1Char('(');
    forEachMember(cs, [&](auto i, const auto &field) {
        if (i.value > 0) {
            out += QStringLiteral(", ");
        }
        out += info.columns[i.value].fieldName + QStringLiteral(": ") + valueText(field);
    });
    if (info.hasRowidField) {
        out += QStringLiteral(", rowid: ") + valueText(cs.rowid);
    }
    out += QLatin1Char(')');
    return out;
}

template <typename Row> bool rowsEqual(const Row &a, const Row &b)
{
    if (&a == &b) {
        return true;
    }
    bool equal = true;
    forEachMemberPair(a, b, [&](auto, const auto &x, const auto &y) {
        using F = std::decay_t<decltype(x)>;
        equal = equal && FieldCodec<F>::equal(x, y);
    });
    return equal;
}

template <typename Row> size_t rowHash(const Row &row)
{
    size_t seed = 0x6b6f72766fULL;
    forEachMember(row, [&](auto, const auto &field) {
        using F = std::decay_t<decltype(field)>;
        seed = codec_detail::mix(seed, FieldCodec<F>::hash(field));
    });
    return seed;
}

template <typename T> bool valueEqual(const Value<T> &a, const Value<T> &b)
{
    if (a.state() != b.state()) {
        return false;
    }
    if (a.hasValue()) {
        return FieldCodec<T>::equal(a.value(), b.value());
    }
    if (a.isExpression()) {
        return a.expr() == b.expr();
    }
    return true;
}

template <typename Companion> bool companionsEqual(const Companion &a, const Companion &b)
{
    bool equal = valueEqual(a.rowid, b.rowid);
    forEachMemberPair(a, b, [&](auto, const auto &x, const auto &y) { equal = equal && valueEqual(x, y); });
    return equal;
}

template <typename Companion> size_t companionHash(const Companion &cs)
{
    size_t seed = 0x636f6d70ULL;
    auto one = [&](const auto &v) {
        using T = std::decay_t<decltype(v.value())>;
        seed = codec_detail::mix(seed, static_cast<size_t>(v.state()));
        if (v.hasValue()) {
            seed = codec_detail::mix(seed, FieldCodec<T>::hash(v.value()));
        } else if (v.isExpression()) {
            seed = codec_detail::mix(seed, qHash(v.expr().sql));
        }
    };
    forEachMember(cs, [&](auto, const auto &v) { one(v); });
    one(cs.rowid);
    return seed;
}

template <typename Row> ColumnMap rowToColumns(const Row &row, bool nullToAbsent)
{
    const TableInfo &info = Row::Schema::info();
    ColumnMap map;
    map.reserve(info.columns.size());
    forEachMember(row, [&](auto i, const auto &field) {
        using F = std::decay_t<decltype(field)>;
        if constexpr (IsOptional<F>::value) {
            if (!field && nullToAbsent) {
                return;
            }
        }
        map.push_back({ info.columns[i.value].sqlName, FieldCodec<F>::toSql(field) });
    });
    return map;
}

template <typename Companion> ColumnMap companionToColumns(const Companion &cs)
{
    const TableInfo &info = Companion::Schema::info();
    ColumnMap map;
    auto add = [&](const QString &name, const auto &v) {
        using T = std::decay_t<decltype(v.value())>;
        if (v.hasValue()) {
            map.push_back({ name, FieldCodec<T>::toSql(v.value()) });
        } else if (v.isNull()) {
            map.push_back({ name, SqlValue() });
        } else if (v.isExpression()) {
            map.push_back({ name, v.expr() });
        }
    };
    forEachMember(cs, [&](auto i, const auto &v) { add(info.columns[i.value].sqlName, v); });
    add(QStringLiteral("rowid"), cs.rowid);
    return map;
}

// Non-null fields present, null fields absent.
template <typename Row> typename Row::Companion rowToCompanion(const Row &row)
{
    typename Row::Companion cs;
    forEachMemberPair(row, cs, [&](auto, const auto &field, auto &value) {
        using F = std::decay_t<decltype(field)>;
        if constexpr (IsOptional<F>::value) {
            if (field) {
                value = *field;
            }
        } else {
            value = field;
        }
    });
    return cs;
}

// A copy of the row with each present field of `changes` replacing the old value.
template <typename Row> Row rowCopyWith(const Row &row, const typename Row::Companion &changes)
{
    Row copy = row;
    const TableInfo &info = Row::Schema::info();
    forEachMemberPair(copy, changes, [&](auto i, auto &field, const auto &value) {
        using F = std::decay_t<decltype(field)>;
        if (value.hasValue()) {
            field = value.value();
        } else if (value.isNull()) {
            if constexpr (IsOptional<F>::value) {
                field = std::nullopt;
            } else {
                throw std::invalid_argument(QString(QStringLiteral("copyWith: ")
                    + info.columns[i.value].fieldName + QStringLiteral(" cannot be null"))
                                                .toStdString());
            }
        } else if (value.isExpression()) {
            throw std::invalid_argument("copyWith: a row cannot hold an SQL expression");
        }
    });
    return copy;
}

template <typename Companion> Companion companionCopyWith(const Companion &cs, const Companion &changes)
{
    Companion copy = cs;
    forEachMemberPair(copy, changes, [](auto, auto &field, const auto &value) {
        if (value.present()) {
            field = value;
        }
    });
    if (changes.rowid.present()) {
        copy.rowid = changes.rowid;
    }
    return copy;
}

template <typename Companion> Companion requireExpressions(Companion cs)
{
    forEachMember(cs, [](auto, const auto &v) {
        if (v.present() && !v.isExpression()) {
            throw std::invalid_argument("custom: every given column must be an SQL expression");
        }
    });
    return cs;
}

inline const QString &requiredMessage()
{
    static const QString text = QStringLiteral("This value was required, but isn't present");
    return text;
}
inline const QString &notNullableMessage()
{
    static const QString text = QStringLiteral(
        "This column is not nullable and doesn't have a default value. Null fields thus can't be inserted.");
    return text;
}

inline void checkLength(const ColumnInfo &c, const QString &text, std::vector<ColumnFailure> &failures)
{
    const int length = static_cast<int>(text.size()); // UTF-16 code units
    if (c.spec.minLength >= 0 && length < c.spec.minLength) {
        failures.push_back({ c.fieldName,
            QStringLiteral("Must at least be ") + QString::number(c.spec.minLength)
                + QStringLiteral(" characters long.") });
    } else if (c.spec.maxLength >= 0 && length > c.spec.maxLength) {
        failures.push_back({ c.fieldName,
            QStringLiteral("Must at most be ") + QString::number(c.spec.maxLength)
                + QStringLiteral(" characters long.") });
    }
}

template <typename Companion> VerificationResult validateCompanion(const Companion &cs, bool isInserting)
{
    const TableInfo &info = Companion::Schema::info();
    VerificationResult result;
    forEachMember(cs, [&](auto i, const auto &v) {
        using T = std::decay_t<decltype(v.value())>;
        const ColumnInfo &c = info.columns[i.value];
        if (v.hasValue()) {
            if constexpr (std::is_same_v<T, QString>) {
                checkLength(c, v.value(), result.failures);
            }
        } else if (v.isNull()) {
            if (!c.spec.nullable) {
                result.failures.push_back({ c.fieldName, notNullableMessage() });
            }
        } else if (!v.present() && isInserting && c.requiredOnInsert) {
            result.failures.push_back({ c.fieldName, requiredMessage() });
        }
    });
    return result;
}

// A row writes its fields as `toColumns(true)` gives them: every NOT NULL field is present.
template <typename Row> VerificationResult validateRow(const Row &row, bool)
{
    const TableInfo &info = Row::Schema::info();
    VerificationResult result;
    forEachMember(row, [&](auto i, const auto &field) {
        using F = std::decay_t<decltype(field)>;
        const ColumnInfo &c = info.columns[i.value];
        if constexpr (std::is_same_v<F, QString>) {
            checkLength(c, field, result.failures);
        } else if constexpr (std::is_same_v<F, std::optional<QString>>) {
            if (field) {
                checkLength(c, *field, result.failures);
            }
        }
    });
    return result;
}

} // namespace generic

} // namespace korvo::db
