#include "core/services/pin_code_checker.h"
#include "core/settings/preference_store.h"
#include "design/widgets/pin_code_dialog.h"
#include "features/auth/data/pin_code_service.h"
#include "support/test_registry.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

namespace korvo {
namespace {
namespace pin_lock_pad_ui_test {

void type(PinCodeDialog &dialog, const char *digits)
{
    for (const char *d = digits; *d; ++d) {
        dialog.pressDigit(*d - '0');
    }
}

// Lets the service's work and the pad's pause after a success run.
template <typename Done> bool settle(Done done)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return done();
}

// The PIN pad with the program's own PIN lock behind it, as the registry wires it.
TEST(PinPadWithTheLock, SetsChangesAndVerifiesThePin)
{
    test::TestRegistry registry;
    PinCodeService pins(registry.store());
    registry.registry().registerSingleton<PinCodeChecker>(pins);

    std::optional<bool> setUp;
    PinCodeDialog setup(PinCodeDialogType::setup, QStringLiteral("set_new_pin_code"),
        QStringLiteral("enter_4_digit_pin_code"), false, pins);
    QObject::connect(&setup, &PinCodeDialog::done, [&](bool ok) { setUp = ok; });
    type(setup, "2580");
    ASSERT_TRUE(settle([&] { return setUp.has_value(); }));
    EXPECT_TRUE(*setUp);
    EXPECT_TRUE(pins.isPinCodeEnabled());

    std::optional<bool> changed;
    PinCodeDialog change(PinCodeDialogType::change, QStringLiteral("change_pin_code"),
        QStringLiteral("enter_current_pin_first"), false, pins);
    QObject::connect(&change, &PinCodeDialog::done, [&](bool ok) { changed = ok; });
    type(change, "1111");
    ASSERT_TRUE(settle([&] { return !change.isBusy(); }));
    EXPECT_EQ(change.errorText(), QStringLiteral("incorrect_current_pin"));
    type(change, "2580");
    ASSERT_TRUE(settle([&] { return change.changeStep() == 2; }));
    type(change, "1397");
    type(change, "1397");
    ASSERT_TRUE(settle([&] { return changed.has_value(); }));
    EXPECT_TRUE(*changed);

    std::optional<bool> unlocked;
    PinCodeDialog verify(PinCodeDialogType::verify, QStringLiteral("unlock_app"),
        QStringLiteral("enter_pin_to_unlock"), false, pins);
    QObject::connect(&verify, &PinCodeDialog::done, [&](bool ok) { unlocked = ok; });
    type(verify, "2580");
    ASSERT_TRUE(settle([&] { return !verify.isBusy() && !verify.errorText().isEmpty(); }));
    EXPECT_EQ(verify.errorText(), QStringLiteral("incorrect_pin_code"));
    EXPECT_TRUE(verify.enteredDigits().isEmpty());
    type(verify, "1397");
    ASSERT_TRUE(settle([&] { return unlocked.has_value(); }));
    EXPECT_TRUE(*unlocked);
}

} // namespace pin_lock_pad_ui_test
} // namespace
} // namespace korvo
