#include "core/permissions/permission_service.h"
#include "core/services/pin_code_checker.h"
#include "core/settings/preference_store.h"
#include "design/components/korvo_dialog.h"
#include "design/widgets/no_permission.h"
#include "design/widgets/pin_code_dialog.h"
#include "features/auth/data/biometric_auth_service.h"
#include "features/auth/data/pin_code_service.h"
#include "features/auth/presentation/app_auth_guard.h"
#include "support/async.h"
#include "support/test_registry.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace korvo {
namespace {
namespace app_auth_guard_ui_test {

// The platform's biometrics as a test wants them.
class FakeBiometrics : public LocalAuthentication {
public:
    bool present = true;
    bool answer = true;
    QStringList reasons;
    QCoro::Task<bool> isDeviceSupported() override { co_return present; }
    QCoro::Task<bool> canCheckBiometrics() override { co_return present; }
    QCoro::Task<bool> hasEnrolledBiometrics() override { co_return present; }
    QCoro::Task<bool> authenticate(QString reason) override
    {
        reasons.append(reason);
        co_return answer;
    }
};

template <typename Done> bool settle(Done done)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return done();
}

struct GuardRig {
    test::TestRegistry registry;
    std::shared_ptr<FakeBiometrics> platform = std::make_shared<FakeBiometrics>();
    std::shared_ptr<PinCodeService> pins;
    QWidget window;
    std::optional<bool> result;
    std::optional<QCoro::Task<void>> running;

    explicit GuardRig(bool withPinService = true)
    {
        registry.registry().registerSingleton<BiometricAuthService>(
            std::make_shared<BiometricAuthService>(registry.store(), platform));
        if (withPinService) {
            pins = std::make_shared<PinCodeService>(registry.store());
            registry.registry().registerSingleton<PinCodeService>(pins);
            registry.registry().registerSingleton<PinCodeChecker>(std::shared_ptr<PinCodeChecker>(pins));
        }
        window.resize(900, 800);
        window.show();
    }
    void enableBiometrics()
    {
        test::await(registry.store().setBool(BiometricAuthService::kEnabledKey, true));
    }
    void lockWithPin()
    {
        if (pins) {
            ASSERT_TRUE(test::await(pins->enablePinCode(QStringLiteral("2580"))));
        } else {
            test::await(registry.store().setBool(PinCodeService::kEnabledKey, true));
        }
    }
    static QCoro::Task<void> run(QWidget *context, std::optional<bool> &out)
    {
        auto verifying = AppAuthGuard::verify(context);
        out = co_await std::move(verifying);
    }
    void verify() { running.emplace(run(&window, result)); }
    PinCodeDialog *pad() { return window.findChild<PinCodeDialog *>(); }
};

TEST(AppAuthGuardTest, WithoutALockTheAnswerIsTrueAtOnce)
{
    GuardRig rig;
    rig.verify();
    ASSERT_TRUE(settle([&] { return rig.result.has_value(); }));
    EXPECT_TRUE(*rig.result);
    EXPECT_TRUE(rig.platform->reasons.isEmpty());
    EXPECT_EQ(rig.pad(), nullptr);
}

// Offered biometrics decide alone: no PIN afterwards, whatever they answer.
TEST(AppAuthGuardTest, BiometricsAnswerWithoutFallingBackToThePin)
{
    for (const bool answer : { true, false }) {
        SCOPED_TRACE(answer);
        GuardRig rig;
        rig.lockWithPin();
        rig.enableBiometrics();
        rig.platform->answer = answer;
        rig.verify();
        ASSERT_TRUE(settle([&] { return rig.result.has_value(); }));
        EXPECT_EQ(*rig.result, answer);
        EXPECT_EQ(rig.platform->reasons, QStringList { QStringLiteral("authenticate_to_continue") });
        EXPECT_EQ(rig.pad(), nullptr);
    }
}

TEST(AppAuthGuardTest, BiometricsWithoutHardwareFallThroughToThePin)
{
    GuardRig rig;
    rig.lockWithPin();
    rig.enableBiometrics();
    rig.platform->present = false;
    rig.verify();
    ASSERT_TRUE(settle([&] { return rig.pad() != nullptr; }));
    EXPECT_TRUE(rig.platform->reasons.isEmpty());
    for (const int digit : { 2, 5, 8, 0 }) {
        rig.pad()->pressDigit(digit);
    }
    ASSERT_TRUE(settle([&] { return rig.result.has_value(); }));
    EXPECT_TRUE(*rig.result);
}

// A pad closed without the right PIN, by the barrier or by its cancel key, answers false.
TEST(AppAuthGuardTest, APadClosedWithoutThePinGivesFalse)
{
    for (const bool byBarrier : { true, false }) {
        SCOPED_TRACE(byBarrier);
        GuardRig rig;
        rig.lockWithPin();
        rig.verify();
        ASSERT_TRUE(settle([&] { return rig.pad() != nullptr; }));
        for (const int digit : { 1, 1, 1, 1 }) {
            rig.pad()->pressDigit(digit);
        }
        ASSERT_TRUE(settle([&] { return !rig.pad()->errorText().isEmpty(); }));
        EXPECT_FALSE(rig.result.has_value());
        if (byBarrier) {
            auto *modal = rig.window.findChild<KorvoModal *>();
            QTest::mouseClick(modal, Qt::LeftButton, {}, QPoint(3, 3));
        } else {
            rig.pad()->pressCancel();
        }
        ASSERT_TRUE(settle([&] { return rig.result.has_value(); }));
        EXPECT_FALSE(*rig.result);
    }
}

TEST(AppAuthGuardTest, APadTornDownWithItsWindowGivesFalse)
{
    GuardRig rig;
    rig.lockWithPin();
    rig.verify();
    ASSERT_TRUE(settle([&] { return rig.pad() != nullptr; }));
    delete rig.window.findChild<KorvoModal *>();
    ASSERT_TRUE(settle([&] { return rig.result.has_value(); }));
    EXPECT_FALSE(*rig.result);
}

TEST(AppAuthGuardTest, AScreenNoLongerShownGetsNoPad)
{
    GuardRig rig;
    rig.lockWithPin();
    rig.window.hide();
    rig.verify();
    ASSERT_TRUE(settle([&] { return rig.result.has_value(); }));
    EXPECT_FALSE(*rig.result);
    EXPECT_EQ(rig.pad(), nullptr);
}

// A lock nobody can check refuses; without a lock the missing service does not matter.
TEST(AppAuthGuardTest, APinLockWithoutItsServiceRefuses)
{
    for (const bool locked : { true, false }) {
        SCOPED_TRACE(locked);
        GuardRig rig(false);
        if (locked) {
            rig.lockWithPin();
        }
        rig.verify();
        ASSERT_TRUE(settle([&] { return rig.result.has_value(); }));
        EXPECT_EQ(*rig.result, !locked);
        EXPECT_EQ(rig.pad(), nullptr);
    }
}

QCoro::Task<void> proceed(QWidget *context, QString code, bool sensitive, std::optional<bool> &out)
{
    auto asking = AppAuthGuard::mayProceed(context, std::move(code), sensitive);
    out = co_await std::move(asking);
}

// The right comes first: a refusal shows the no-permission dialog and asks no PIN; a held right
// asks the PIN only for a sensitive action.
TEST(AppAuthGuardTest, AGuardedActionChecksTheRightThenThePerson)
{
    struct Case {
        const char *name;
        bool holds;
        bool sensitive;
        bool refused; // the no-permission dialog shows
        bool pad;
    };
    const Case cases[] = {
        { "not held", false, true, true, false },
        { "held, plain", true, false, false, false },
        { "held, sensitive", true, true, false, true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        GuardRig rig;
        rig.lockWithPin();
        auto permissions = std::make_shared<PermissionService>(rig.registry.store());
        permissions->setPermissions(
            c.holds ? QStringList { QStringLiteral("invoices.delete") } : QStringList {});
        rig.registry.registry().registerSingleton<PermissionService>(permissions);
        std::optional<bool> result;
        auto running = proceed(&rig.window, QStringLiteral("invoices.delete_sale"), c.sensitive, result);
        ASSERT_TRUE(settle([&] { return result.has_value() || rig.pad() != nullptr; }));
        EXPECT_EQ(rig.window.findChild<NoPermissionDialog *>() != nullptr, c.refused);
        EXPECT_EQ(rig.pad() != nullptr, c.pad);
        if (c.pad) {
            for (const int digit : { 2, 5, 8, 0 }) {
                rig.pad()->pressDigit(digit);
            }
            ASSERT_TRUE(settle([&] { return result.has_value(); }));
        }
        EXPECT_EQ(*result, !c.refused);
    }
}

} // namespace app_auth_guard_ui_test
} // namespace
} // namespace korvo
