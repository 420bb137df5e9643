#pragma once

// Waiting in widget tests. Qt's QTRY_* macros only return from the test on a time-out, which
// GoogleTest counts as a pass; these fail it.

#include <QTest>
#include <gtest/gtest.h>

// Waits up to five seconds for `expr` to hold; a time-out fails the test and returns.
#define TRY_ASSERT_TRUE(expr) ASSERT_TRUE(QTest::qWaitFor([&] { return bool(expr); }, 5000)) << #expr

// Waits up to five seconds for the two values to be equal; then compares them as ASSERT_EQ does.
#define TRY_ASSERT_EQ(actual, expected)                                                                      \
    do {                                                                                                     \
        (void)QTest::qWaitFor([&] { return (actual) == (expected); }, 5000);                                 \
        ASSERT_EQ(actual, expected);                                                                         \
    } while (false)
