#include "core/settings/preference_store.h"
#include "design/widgets/pin_code_dialog.h"
#include "features/auth/data/pin_code_service.h"
#include "support/async.h"
#include "support/test_registry.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {
namespace pin_pad_ui_test {

using namespace korvo;

void enter(PinCodeDialog &pad, const char *digits)
{
    for (const char *d = digits; *d; ++d) {
        pad.pressDigit(*d - '0');
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return !pad.isBusy(); }, 5000));
}

TEST(PinPad, SetsChangesAndVerifiesThroughTheRealServiceAndRefusesAWrongPin)
{
    test::TestRegistry registry;
    PinCodeService service(registry.store());
    {
        PinCodeDialog setup(
            PinCodeDialogType::setup, QStringLiteral("t"), QStringLiteral("s"), true, service);
        setup.show();
        enter(setup, "1234");
        EXPECT_TRUE(QTest::qWaitFor([&] { return setup.hasSucceeded(); }, 5000));
        EXPECT_TRUE(service.isPinCodeEnabled());
    }
    {
        PinCodeDialog verify(
            PinCodeDialogType::verify, QStringLiteral("t"), QStringLiteral("s"), true, service);
        verify.show();
        enter(verify, "0000");
        EXPECT_FALSE(verify.hasSucceeded());
        EXPECT_FALSE(verify.errorText().isEmpty());
        EXPECT_TRUE(QTest::qWaitFor([&] { return verify.enteredDigits().isEmpty(); }, 5000));
        enter(verify, "1234");
        EXPECT_TRUE(QTest::qWaitFor([&] { return verify.hasSucceeded(); }, 5000));
    }
    {
        PinCodeDialog change(
            PinCodeDialogType::change, QStringLiteral("t"), QStringLiteral("s"), true, service);
        change.show();
        enter(change, "1234");
        EXPECT_EQ(change.changeStep(), 2);
        enter(change, "5678");
        EXPECT_EQ(change.changeStep(), 3);
        enter(change, "5678");
        EXPECT_TRUE(QTest::qWaitFor([&] { return change.hasSucceeded(); }, 5000));
    }
    auto checkNew = service.verifyPinCode(QStringLiteral("5678"));
    EXPECT_TRUE(test::await(std::move(checkNew)));
    auto checkOld = service.verifyPinCode(QStringLiteral("1234"));
    EXPECT_FALSE(test::await(std::move(checkOld)));
    // The PIN is kept in its derived form only.
    for (const QString &key : registry.store().keys()) {
        EXPECT_FALSE(
            registry.store().read(key).value_or(QVariant()).toString().contains(QStringLiteral("5678")))
            << key.toStdString();
    }
}

} // namespace pin_pad_ui_test
} // namespace
