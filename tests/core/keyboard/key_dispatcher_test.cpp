#include "core/keyboard/key_dispatcher.h"

#include <gtest/gtest.h>
#include <vector>

namespace korvo {
namespace {
namespace key_dispatcher_test {

TEST(KeyDispatcher, EveryHandlerSeesTheKeyInOrderAndAnyOneConsumesIt)
{
    QObject application;
    KeyDispatcher dispatcher(&application);
    std::vector<QString> seen;
    bool secondConsumes = false;
    auto first = dispatcher.add([&](const KeyEvent &e) {
        seen.push_back(QStringLiteral("first ") + e.text);
        return false;
    });
    auto second = dispatcher.add([&](const KeyEvent &e) {
        seen.push_back(QStringLiteral("second ") + e.text);
        return secondConsumes;
    });
    auto third = dispatcher.add([&](const KeyEvent &e) {
        seen.push_back(QStringLiteral("third ") + e.text);
        return false;
    });
    const KeyEvent key { KeyEventKind::down, Qt::Key_A, QStringLiteral("a"), {}, PhysicalKey::keyA };
    EXPECT_FALSE(dispatcher.dispatch(key));
    secondConsumes = true;
    // A consumed key still reaches the handlers after the one that consumed it.
    EXPECT_TRUE(dispatcher.dispatch(key));
    EXPECT_EQ(seen,
        (std::vector<QString> { QStringLiteral("first a"), QStringLiteral("second a"),
            QStringLiteral("third a"), QStringLiteral("first a"), QStringLiteral("second a"),
            QStringLiteral("third a") }));

    // A registration that goes takes its handler with it.
    second.reset();
    seen.clear();
    EXPECT_FALSE(dispatcher.dispatch(key));
    EXPECT_EQ(seen, (std::vector<QString> { QStringLiteral("first a"), QStringLiteral("third a") }));
}

TEST(KeyDispatcher, AHandlerMayRemoveAnotherOrAddOneWhileAKeyRuns)
{
    QObject application;
    KeyDispatcher dispatcher(&application);
    int laterCalls = 0;
    int addedCalls = 0;
    KeyDispatcher::Registration later;
    KeyDispatcher::Registration added;
    auto remover = dispatcher.add([&](const KeyEvent &) {
        later.reset();
        added = dispatcher.add([&](const KeyEvent &) {
            ++addedCalls;
            return false;
        });
        return false;
    });
    later = dispatcher.add([&](const KeyEvent &) {
        ++laterCalls;
        return true;
    });
    EXPECT_FALSE(dispatcher.dispatch({}));
    EXPECT_EQ(laterCalls, 0);
    // The handler added during the key sees the next key, not this one.
    EXPECT_EQ(addedCalls, 0);
    remover.reset();
    dispatcher.dispatch({});
    EXPECT_EQ(addedCalls, 1);
}

TEST(KeyDispatcher, RegistrationsOutlivingTheDispatcherAreHarmless)
{
    QObject application;
    KeyDispatcher::Registration kept;
    {
        KeyDispatcher dispatcher(&application);
        kept = dispatcher.add([](const KeyEvent &) { return true; });
        EXPECT_TRUE(kept.isActive());
    }
    EXPECT_FALSE(kept.isActive());
    kept.reset();
}

TEST(PhysicalKeys, NativeScanCodesRoundTripForEveryKey)
{
    for (int k = int(PhysicalKey::escape); k <= int(PhysicalKey::del); ++k) {
        const auto key = PhysicalKey(k);
        const quint32 native = PhysicalKeys::nativeScanCode(key);
        ASSERT_NE(native, 0u) << k;
        EXPECT_EQ(PhysicalKeys::fromNativeScanCode(native), key) << k;
    }
    EXPECT_EQ(PhysicalKeys::fromNativeScanCode(0), PhysicalKey::unidentified);
    EXPECT_EQ(PhysicalKeys::fromNativeScanCode(0xFFFF), PhysicalKey::unidentified);
#ifndef Q_OS_WIN
    // X11 key code 38 is the A key, 104 the keypad Enter.
    EXPECT_EQ(PhysicalKeys::fromNativeScanCode(38), PhysicalKey::keyA);
    EXPECT_EQ(PhysicalKeys::fromNativeScanCode(104), PhysicalKey::numpadEnter);
#endif
}

} // namespace key_dispatcher_test
} // namespace
} // namespace korvo
