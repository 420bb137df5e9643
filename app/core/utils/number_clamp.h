#pragma once

#include <limits>
#include <type_traits>
#include <utility>

namespace korvo {

// A real read from outside (a JSON number, a REAL cell, a server answer) as an integer of type
// T: cut toward zero and clamped into T's range, so 1e300 gives T's largest value and -inf its
// smallest; NaN gives `ifNaN`. A plain cast of such a value is undefined behaviour.
// (No <concepts> here: moc, which reads the headers that include this one, cannot parse it.)
template <typename T> constexpr T clampToInteger(double value, T ifNaN = T(0)) noexcept
{
    static_assert(std::is_integral_v<T>);
    if (value != value) { // NaN; std::isnan is not constexpr here
        return ifNaN;
    }
    // Both ends are powers of two or one less, so their doubles are exact or one above the
    // largest value: anything at or beyond them is out of range.
    constexpr double lowest = static_cast<double>(std::numeric_limits<T>::min());
    constexpr double highest = static_cast<double>(std::numeric_limits<T>::max());
    if (value <= lowest) {
        return std::numeric_limits<T>::min();
    }
    if (value >= highest) {
        return std::numeric_limits<T>::max();
    }
    return static_cast<T>(value);
}

// An integer read from outside, narrowed to T by clamping into T's range.
template <typename T, typename From> constexpr T clampInteger(From value) noexcept
{
    static_assert(std::is_integral_v<T> && std::is_integral_v<From>);
    if (std::cmp_less(value, std::numeric_limits<T>::min())) {
        return std::numeric_limits<T>::min();
    }
    if (std::cmp_greater(value, std::numeric_limits<T>::max())) {
        return std::numeric_limits<T>::max();
    }
    return static_cast<T>(value);
}

} // namespace korvo
