#include "core/theme/appearance.h"
#include "core/theme/window_metrics.h"
#include "design/components/korvo_fields.h"
#include "features/auth/auth_ui_test_support.h"
#include "features/auth/presentation/layers/register_layouts.h"
#include "features/auth/presentation/layers/verify_email_layouts.h"
#include "features/auth/presentation/register_form_rules.h"
#include "features/auth/presentation/widgets/auth_form_controls.h"
#include "features/auth/presentation/widgets/otp_code_field.h"
#include "support/artifacts.h"
#include "support/tour_anchor_check.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {
namespace register_verify_layouts_ui_test {

using namespace korvo;

TEST(RegisterRules, EmailsPasswordsAndPartnerCodes)
{
    namespace r = register_rules;
    struct Case {
        const char *text;
        const char *error;
    };
    for (const Case &c : { Case { "", "field_required" }, Case { " a@b.co ", nullptr },
             Case { "a@b", "email_invalid" }, Case { "a b@c.de", "email_invalid" } }) {
        EXPECT_EQ(r::email(QString::fromLatin1(c.text)).value_or(QString()),
            QString::fromLatin1(c.error ? c.error : ""))
            << c.text;
    }
    EXPECT_FALSE(r::optionalEmail(QStringLiteral("  ")));
    EXPECT_EQ(r::password(QStringLiteral("1234567")).value_or(QString()), QStringLiteral("password_min_8"));
    EXPECT_FALSE(r::password(QStringLiteral("12345678")));
    EXPECT_EQ(r::confirmation(QStringLiteral("12345678"), QStringLiteral("12345679")).value_or(QString()),
        QStringLiteral("passwords_not_match"));
    EXPECT_EQ(r::normalizedPartnerCode(QStringLiteral(" ab-cd_ef gh ")), QStringLiteral("ABCDEFGH"));
    for (const Case &c : { Case { "abcd-efgh", nullptr }, Case { "ABCDEFGO", "partners.code_format" },
             Case { "ABCDEFG1", "partners.code_format" }, Case { "ABCDEFGHJ", "partners.code_format" },
             Case { " - ", nullptr } }) {
        EXPECT_EQ(r::partnerCode(QString::fromLatin1(c.text)).value_or(QString()),
            QString::fromLatin1(c.error ? c.error : ""))
            << c.text;
    }
}

TEST(RegisterLayout, AnEmptyDesktopSubmitShowsEveryErrorAndSendsNothing)
{
    test::TestRegistry registry;
    RegisterDesktopLayout layout({});
    layout.resize(1280, 900);
    layout.show();
    QSignalSpy sent(&layout, &RegisterLayout::registerRequested);
    layout.submit();
    EXPECT_EQ(layout.errorOf(QStringLiteral("company_name")), QStringLiteral("field_required"));
    EXPECT_EQ(layout.errorOf(QStringLiteral("user_name")), QStringLiteral("field_required"));
    EXPECT_EQ(layout.errorOf(QStringLiteral("admin_email")), QStringLiteral("field_required"));
    EXPECT_EQ(layout.errorOf(QStringLiteral("password")), QStringLiteral("password_required"));
    EXPECT_EQ(
        layout.errorOf(QStringLiteral("confirm_password")), QStringLiteral("confirm_password_required"));
    EXPECT_TRUE(layout.termsErrorShown());
    EXPECT_EQ(sent.size(), 0);
    // Ticking hides the terms error at once; unticking does not bring it back.
    QTest::mouseClick(layout.terms()->tickBox(), Qt::LeftButton);
    EXPECT_FALSE(layout.termsErrorShown());
    QTest::mouseClick(layout.terms()->tickBox(), Qt::LeftButton);
    EXPECT_FALSE(layout.termsErrorShown());
    test::expectTourAnchors(&layout,
        { QStringLiteral("auth.reg.company"), QStringLiteral("auth.reg.username"),
            QStringLiteral("auth.reg.email"), QStringLiteral("auth.reg.password"),
            QStringLiteral("auth.reg.terms"), QStringLiteral("auth.reg.submit"),
            QStringLiteral("auth.reg.login"), QStringLiteral("auth.reg.optional") });
}

TEST(RegisterLayout, SendsTrimmedValuesTheNormalisedCodeAndNothingOfAClosedSection)
{
    for (const bool desktop : { true, false }) {
        test::TestRegistry registry;
        registry.registry().get<WindowMetrics>().record(desktop ? 1280 : 390, 844);
        RegisterLayout layout(desktop, QStringLiteral("  ab-cd efgh "));
        layout.resize(desktop ? 1280 : 390, 900);
        layout.show();
        // A referral code opens the section at once.
        EXPECT_TRUE(layout.partnerSection()->isExpanded());
        QList<RegisterValues> sent;
        QObject::connect(&layout, &RegisterLayout::registerRequested,
            [&sent](const RegisterValues &v) { sent.append(v); });
        layout.setValue(QStringLiteral("company_name"), QStringLiteral("  Shop  "));
        layout.setValue(QStringLiteral("user_name"), QStringLiteral(" Admin "));
        layout.setValue(QStringLiteral("admin_email"), QStringLiteral(" owner@example.com "));
        layout.setValue(QStringLiteral("password"), QStringLiteral(" secret 1"));
        layout.setValue(QStringLiteral("confirm_password"), QStringLiteral(" secret 1"));
        layout.setOptionalShown(true);
        layout.setValue(QStringLiteral("company_email"), QStringLiteral("not-an-email"));
        layout.setOptionalShown(false);
        layout.setTermsAccepted(true);
        layout.submit();
        ASSERT_EQ(sent.size(), 1) << desktop;
        EXPECT_EQ(sent[0].companyName, QStringLiteral("Shop"));
        EXPECT_EQ(sent[0].userName, QStringLiteral("Admin"));
        EXPECT_EQ(sent[0].adminEmail, QStringLiteral("owner@example.com"));
        EXPECT_EQ(sent[0].password, QStringLiteral(" secret 1"));
        EXPECT_FALSE(sent[0].companyEmail);
        EXPECT_EQ(sent[0].partnerCode.value_or(QString()), QStringLiteral("ABCDEFGH"));
        // While the request runs a second submit sends nothing.
        layout.setLoading(true);
        layout.submit();
        EXPECT_EQ(sent.size(), 1);
    }
}

TEST(RegisterLayout, EditingAFieldOnTheDesktopClearsOnlyItsOwnError)
{
    test::TestRegistry registry;
    RegisterDesktopLayout layout({});
    layout.resize(1280, 900);
    layout.show();
    layout.submit();
    // The administrator e-mail field, found by its label.
    for (KorvoTextField *f : layout.findChildren<KorvoTextField *>()) {
        if (f->options().label == QStringLiteral("admin_email")) {
            f->lineEdit()->setFocus();
            QTest::keyClicks(f->lineEdit(), QStringLiteral("x"));
        }
    }
    EXPECT_TRUE(layout.errorOf(QStringLiteral("admin_email")).isEmpty());
    EXPECT_EQ(layout.errorOf(QStringLiteral("company_name")), QStringLiteral("field_required"));
}

TEST(RegisterPartnerCodeSection, FoldedUntilTheLinkAndTheStatusLineFollowsTheCheck)
{
    test::TestRegistry registry;
    RegisterPartnerCodeSection section(true, false);
    section.resize(500, 120);
    section.show();
    EXPECT_FALSE(section.isExpanded());
    QTest::mouseClick(section.link(), Qt::LeftButton);
    EXPECT_TRUE(section.isExpanded());
    EXPECT_FALSE(section.link()->isVisible());
    section.setStatus(PartnerCodeStatus::suspended);
    EXPECT_EQ(section.statusText(), QStringLiteral("partners.code_suspended"));
    section.setStatus(PartnerCodeStatus::unavailable);
    EXPECT_EQ(section.statusText(), QStringLiteral("partners.code_check_unavailable"));
    section.setStatus(PartnerCodeStatus::idle);
    EXPECT_TRUE(section.statusText().isEmpty());
}

TEST(VerifyEmailLayout, TimerSpinnerExpiryAndTheCompleteCode)
{
    for (const bool desktop : { true, false }) {
        test::TestRegistry registry;
        OtpFieldController controller;
        VerifyEmailLayout layout(desktop, QStringLiteral("owner@example.com"), controller);
        layout.resize(desktop ? 1280 : 390, 844);
        layout.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&layout));
        EXPECT_TRUE(layout.timerText().isEmpty()); // waiting for the status
        layout.setActivity(false, false);
        EXPECT_EQ(layout.timerText(), QStringLiteral("code_expired"));
        layout.setRemaining(90);
        EXPECT_EQ(layout.timerText(), QStringLiteral("code_expires_in 01:30"));
        QSignalSpy verify(&layout, &VerifyEmailLayout::verifyRequested);
        layout.codeField()->box(0)->setFocus();
        layout.codeField()->box(0)->setText(QStringLiteral("123456"));
        Q_EMIT layout.codeField()->box(0)->textEdited(QStringLiteral("123456"));
        EXPECT_TRUE(layout.canVerify());
        QTest::keyClick(layout.codeField()->box(5), Qt::Key_Return);
        ASSERT_EQ(verify.size(), 1);
        // A wrong code empties the boxes: verify is off until six digits again.
        controller.clear();
        EXPECT_FALSE(layout.canVerify());
        layout.setActivity(true, true);
        QSignalSpy resend(&layout, &VerifyEmailLayout::resendRequested);
        QTest::mouseClick(layout.resendButton(), Qt::LeftButton);
        EXPECT_EQ(resend.size(), 0);
        test::expectTourAnchors(&layout,
            { QStringLiteral("auth.verify.code"), QStringLiteral("auth.verify.timer"),
                QStringLiteral("auth.verify.submit"), QStringLiteral("auth.verify.resend") });
    }
}

TEST(RegisterVerifyLayouts, Screenshots)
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
            {
                RegisterDesktopLayout layout(QStringLiteral("ABCD2345"));
                layout.setLayoutDirection(direction);
                layout.resize(1280, 1000);
                layout.show();
                layout.submit();
                ASSERT_TRUE(QTest::qWaitForWindowExposed(&layout));
                test::finishEntrances(&layout);
                EXPECT_TRUE(test::saveArtifact(
                    layout.grab().toImage(), QStringLiteral("register_desktop_%1.png").arg(look)));
            }
            registry.registry().get<WindowMetrics>().record(390, 844);
            {
                RegisterMobileLayout layout({});
                layout.setLayoutDirection(direction);
                layout.resize(390, 844);
                layout.setOptionalShown(true);
                layout.show();
                ASSERT_TRUE(QTest::qWaitForWindowExposed(&layout));
                EXPECT_TRUE(test::saveArtifact(
                    layout.grab().toImage(), QStringLiteral("register_mobile_%1.png").arg(look)));
            }
            {
                OtpFieldController controller;
                VerifyEmailMobileLayout layout(QStringLiteral("owner@example.com"), controller);
                layout.setActivity(false, false);
                layout.setRemaining(532);
                layout.setLayoutDirection(direction);
                layout.resize(390, 844);
                layout.show();
                ASSERT_TRUE(QTest::qWaitForWindowExposed(&layout));
                EXPECT_TRUE(test::saveArtifact(
                    layout.grab().toImage(), QStringLiteral("verify_mobile_%1.png").arg(look)));
            }
        }
    }
}

} // namespace register_verify_layouts_ui_test
} // namespace
