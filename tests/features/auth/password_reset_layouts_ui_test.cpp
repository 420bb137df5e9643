#include "core/theme/appearance.h"
#include "core/theme/window_metrics.h"
#include "design/components/korvo_fields.h"
#include "features/auth/auth_ui_test_support.h"
#include "features/auth/presentation/layers/password_reset_layouts.h"
#include "features/auth/presentation/password_reset_rules.h"
#include "features/auth/presentation/widgets/auth_form_controls.h"
#include "features/auth/presentation/widgets/otp_code_field.h"
#include "support/artifacts.h"
#include "support/tour_anchor_check.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {
namespace password_reset_layouts_ui_test {

using namespace korvo;

void type(QLineEdit *line, const QString &text)
{
    line->setFocus();
    line->selectAll();
    QTest::keyClicks(line, text);
}

TEST(PasswordResetRules, PasswordsAreCountedAsTypedAndNeverTrimmed)
{
    namespace r = password_reset_rules;
    EXPECT_EQ(r::identifierError(QStringLiteral("   ")).value_or(QString()),
        QStringLiteral("pwreset_identifier_required"));
    EXPECT_FALSE(r::identifierError(QStringLiteral("a")));
    EXPECT_EQ(r::passwordError(QString()).value_or(QString()), QStringLiteral("password_required"));
    EXPECT_EQ(r::passwordError(QStringLiteral("1234567")).value_or(QString()),
        QStringLiteral("pwreset_password_min"));
    EXPECT_FALSE(r::passwordError(QStringLiteral("        ")));
    EXPECT_EQ(r::confirmationError(QString(), QStringLiteral("x")).value_or(QString()),
        QStringLiteral("confirm_password_required"));
    EXPECT_EQ(
        r::confirmationError(QStringLiteral("abcdefgh "), QStringLiteral("abcdefgh")).value_or(QString()),
        QStringLiteral("pwreset_password_mismatch"));
}

TEST(ForgotPasswordLayouts, SpacesOnlyShowTheRequiredErrorAndTypingRemovesIt)
{
    test::TestRegistry registry;
    ForgotPasswordDesktopLayout desktop;
    desktop.resize(1280, 800);
    desktop.show();
    QSignalSpy sent(&desktop, &password_reset::IdentifyLayout::sendRequested);
    auto *field = static_cast<KorvoTextField *>(desktop.identifierField());
    type(field->lineEdit(), QStringLiteral("   "));
    QTest::mouseClick(desktop.sendButton(), Qt::LeftButton);
    EXPECT_EQ(desktop.errorText(), QStringLiteral("pwreset_identifier_required"));
    EXPECT_EQ(sent.size(), 0);
    QTest::keyClicks(field->lineEdit(), QStringLiteral("a"));
    EXPECT_TRUE(desktop.errorText().isEmpty());
    type(field->lineEdit(), QStringLiteral("  owner@example.com "));
    QTest::keyClick(field->lineEdit(), Qt::Key_Return);
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0][0].toString(), QStringLiteral("owner@example.com"));
    // While busy the button spins and sends nothing.
    desktop.setBusy(true);
    QTest::mouseClick(desktop.sendButton(), Qt::LeftButton);
    EXPECT_EQ(sent.size(), 1);
    test::expectTourAnchors(
        &desktop, { QStringLiteral("auth.forgot.identifier"), QStringLiteral("auth.forgot.send") });

    ForgotPasswordMobileLayout mobile;
    mobile.resize(390, 844);
    mobile.show();
    QSignalSpy mobileSent(&mobile, &password_reset::IdentifyLayout::sendRequested);
    QSignalSpy back(&mobile, &password_reset::IdentifyLayout::backToLoginRequested);
    QTest::mouseClick(mobile.sendButton(), Qt::LeftButton);
    EXPECT_EQ(mobile.errorText(), QStringLiteral("pwreset_identifier_required"));
    EXPECT_EQ(mobileSent.size(), 0);
    QTest::mouseClick(mobile.backToLoginButton(), Qt::LeftButton);
    EXPECT_EQ(back.size(), 1);
}

TEST(VerifyResetCodeLayouts, TheSixthDigitEnablesVerifyAndTheCountdownsShowTheirTexts)
{
    for (const bool desktop : { true, false }) {
        test::TestRegistry registry;
        OtpFieldController controller;
        std::unique_ptr<password_reset::CodeLayout> layout;
        if (desktop) {
            layout = std::make_unique<VerifyResetCodeDesktopLayout>(QString(), controller);
        } else {
            layout = std::make_unique<VerifyResetCodeMobileLayout>(QString(), controller);
        }
        layout->resize(desktop ? 1280 : 390, desktop ? 800 : 844);
        layout->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(layout.get()));
        QSignalSpy verify(layout.get(), &password_reset::CodeLayout::verifyRequested);
        // Opened without extras: an empty e-mail line, the page's countdowns at their defaults.
        EXPECT_TRUE(layout->emailText().isEmpty());
        layout->setExpiry(600);
        layout->setResendWait(60);
        EXPECT_EQ(layout->expiryText(), QStringLiteral("code_expires_in 10:00"));
        EXPECT_TRUE(layout->resendText().contains(QStringLiteral("seconds=60")));

        auto *code = layout->codeField();
        for (int i = 0; i < 5; ++i) {
            code->box(i)->setFocus();
            QTest::keyClicks(code->box(i), QString::number(i + 1));
        }
        EXPECT_FALSE(layout->canVerify());
        QTest::keyClicks(code->box(5), QStringLiteral("6"));
        EXPECT_TRUE(layout->canVerify());
        QTest::keyClick(code->box(5), Qt::Key_Backspace);
        EXPECT_FALSE(layout->canVerify());
        QTest::keyClicks(code->box(5), QStringLiteral("7"));
        QTest::mouseClick(layout->verifyButton(), Qt::LeftButton);
        ASSERT_EQ(verify.size(), 1) << desktop;
        EXPECT_EQ(verify[0][0].toString(), QStringLiteral("123457"));
        layout->setBusy(true);
        EXPECT_FALSE(layout->canVerify());

        // At 0 the expiry reads "expired" and the resend action shows.
        layout->setExpiry(0);
        layout->setResendWait(0);
        EXPECT_EQ(layout->expiryText(), QStringLiteral("code_expired"));
        EXPECT_TRUE(layout->resendButton()->isVisible());
        QSignalSpy resend(layout.get(), &password_reset::CodeLayout::resendRequested);
        QTest::mouseClick(layout->resendButton(), Qt::LeftButton);
        EXPECT_EQ(resend.size(), 1);
    }
}

TEST(NewPasswordLayouts, DesktopShowsBothErrorsAndOneEyeTogglesBoth)
{
    test::TestRegistry registry;
    NewPasswordDesktopLayout desktop;
    desktop.resize(1280, 800);
    desktop.show();
    QSignalSpy save(&desktop, &password_reset::NewPasswordLayout::saveRequested);
    desktop.setPasswords(QStringLiteral("1234567"), QString());
    QTest::mouseClick(desktop.saveButton(), Qt::LeftButton);
    EXPECT_EQ(desktop.passwordError(), QStringLiteral("pwreset_password_min"));
    EXPECT_EQ(desktop.confirmationError(), QStringLiteral("confirm_password_required"));
    EXPECT_EQ(save.size(), 0);
    QTest::mouseClick(desktop.passwordEye(), Qt::LeftButton);
    EXPECT_FALSE(desktop.isPasswordHidden());
    EXPECT_FALSE(desktop.isConfirmationHidden());
    desktop.setPasswords(QStringLiteral(" spaced pass "), QStringLiteral(" spaced pass "));
    QTest::mouseClick(desktop.saveButton(), Qt::LeftButton);
    ASSERT_EQ(save.size(), 1);
    EXPECT_EQ(save[0][0].toString(), QStringLiteral(" spaced pass "));
    EXPECT_TRUE(desktop.passwordError().isEmpty());

    NewPasswordMobileLayout mobile;
    mobile.resize(390, 844);
    mobile.show();
    QTest::mouseClick(mobile.passwordEye(), Qt::LeftButton);
    EXPECT_FALSE(mobile.isPasswordHidden());
    EXPECT_TRUE(mobile.isConfirmationHidden());
    QTest::mouseClick(mobile.confirmationEye(), Qt::LeftButton);
    EXPECT_FALSE(mobile.isConfirmationHidden());
}

TEST(PasswordResetLayouts, Screenshots)
{
    for (const bool dark : { false, true }) {
        for (const Qt::LayoutDirection direction : { Qt::LeftToRight, Qt::RightToLeft }) {
            test::TestRegistry registry;
            registry.appearance().dark = dark;
            test::useTranslations(
                registry, direction == Qt::RightToLeft ? QStringLiteral("ar") : QStringLiteral("en"));
            const QString look
                = QStringLiteral("%1_%2").arg(dark ? QStringLiteral("dark") : QStringLiteral("light"),
                    direction == Qt::RightToLeft ? QStringLiteral("rtl") : QStringLiteral("ltr"));
            OtpFieldController controller;
            {
                VerifyResetCodeDesktopLayout desktop(QStringLiteral("owner@example.com"), controller);
                desktop.setExpiry(599);
                desktop.setResendWait(42);
                desktop.setLayoutDirection(direction);
                desktop.resize(1280, 860);
                desktop.show();
                ASSERT_TRUE(QTest::qWaitForWindowExposed(&desktop));
                test::finishEntrances(&desktop);
                EXPECT_TRUE(test::saveArtifact(
                    desktop.grab().toImage(), QStringLiteral("pwreset_code_desktop_%1.png").arg(look)));
            }
            {
                registry.registry().get<WindowMetrics>().record(390, 844);
                NewPasswordMobileLayout mobile;
                mobile.setLayoutDirection(direction);
                mobile.resize(390, 844);
                mobile.show();
                ASSERT_TRUE(QTest::qWaitForWindowExposed(&mobile));
                QTest::mouseClick(mobile.saveButton(), Qt::LeftButton);
                EXPECT_TRUE(test::saveArtifact(
                    mobile.grab().toImage(), QStringLiteral("pwreset_new_mobile_%1.png").arg(look)));
            }
        }
    }
}

} // namespace password_reset_layouts_ui_test
} // namespace
