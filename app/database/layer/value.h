#pragma once

#include "database/connection/sql_value.h"

#include <optional>
#include <type_traits>
#include <utility>

namespace korvo::db {

// One field of a change set: absent, present with a value, present with NULL, or present
// with an SQL expression. NULL is representable for every column so that the checks before
// a write can refuse it for a NOT NULL column.
template <typename T> class Value {
public:
    enum class State : std::uint8_t { Absent, Null, Present, Expression };

    Value() = default;
    Value(const T &value)
        : m_state(State::Present)
        , m_value(value)
    {
    }
    Value(T &&value)
        : m_state(State::Present)
        , m_value(std::move(value))
    {
    }
    template <typename U>
    requires(
        std::is_convertible_v<U,
            T> && !std::is_same_v<std::decay_t<U>, T> && !std::is_same_v<std::decay_t<U>, std::nullopt_t> && !std::is_same_v<std::decay_t<U>, Value> && !std::is_same_v<std::decay_t<U>, std::optional<T>>)
        Value(U &&value)
        : m_state(State::Present)
        , m_value(std::forward<U>(value))
    {
    }
    Value(std::nullopt_t)
        : m_state(State::Null)
    {
    }
    Value(SqlExpression expr)
        : m_state(State::Expression)
        , m_expr(std::make_shared<const SqlExpression>(std::move(expr)))
    {
    }
    Value(const std::optional<T> &value)
        : m_state(value ? State::Present : State::Null)
    {
        if (value) {
            m_value = *value;
        }
    }

    static Value absent() { return Value(); }
    static Value null() { return Value(std::nullopt); }
    static Value expression(SqlExpression expr)
    {
        Value v;
        v.m_state = State::Expression;
        v.m_expr = std::make_shared<const SqlExpression>(std::move(expr));
        return v;
    }

    State state() const { return m_state; }
    bool present() const { return m_state != State::Absent; }
    bool isNull() const { return m_state == State::Null; }
    bool hasValue() const { return m_state == State::Present; }
    bool isExpression() const { return m_state == State::Expression; }
    const T &value() const { return m_value; }
    std::optional<T> optional() const { return hasValue() ? std::optional<T>(m_value) : std::nullopt; }
    const SqlExpression &expr() const { return *m_expr; }

    bool operator==(const Value &other) const
    {
        if (m_state != other.m_state) {
            return false;
        }
        switch (m_state) {
        case State::Absent:
        case State::Null:
            return true;
        case State::Present:
            return m_value == other.m_value;
        case State::Expression:
            return *m_expr == *other.m_expr;
        }
        return false;
    }

private:
    State m_state = State::Absent;
    T m_value {};
    std::shared_ptr<const SqlExpression> m_expr;
};

// Shorthand for a computed column: `sql("balance + ?", {amount})`.
inline SqlExpression sql(QString text, std::vector<SqlValue> args = {})
{
    return SqlExpression { std::move(text), std::move(args) };
}

} // namespace korvo::db
