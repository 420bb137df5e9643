#include "core/theme/appearance.h"
#include "core/theme/window_metrics.h"
#include "features/auth/auth_ui_test_support.h"
#include "features/auth/presentation/widgets/auth_desktop_shell.h"
#include "features/auth/presentation/widgets/auth_form_controls.h"
#include "features/auth/presentation/widgets/auth_mobile_chrome.h"
#include "features/auth/presentation/widgets/auth_step_frames.h"
#include "support/artifacts.h"
#include "support/test_registry.h"
#include "support/tour_anchor_check.h"

#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <gtest/gtest.h>

namespace {
namespace auth_chrome_ui_test {

using namespace korvo;

void click(QAbstractButton *button, QPoint at = {})
{
    QTest::mouseClick(button, Qt::LeftButton, {}, at.isNull() ? button->rect().center() : at);
}

TEST(AuthBoxField, ObscuredIsOneLineAndTheActionNeedsBothIconAndAction)
{
    test::TestRegistry registry;
    AuthBoxField obscured({ .label = QStringLiteral("p"), .obscure = true, .maxLines = 3 });
    EXPECT_FALSE(obscured.isMultiLine());
    AuthBoxField address({ .label = QStringLiteral("a"), .maxLines = 2 });
    EXPECT_TRUE(address.isMultiLine());
    AuthBoxField iconOnly({ .label = QStringLiteral("x"), .actionIcon = KorvoIcon::visibility });
    EXPECT_FALSE(iconOnly.hasActionButton());
    AuthBoxField actionOnly({ .label = QStringLiteral("x"), .onAction = [] {} });
    EXPECT_FALSE(actionOnly.hasActionButton());
    int pressed = 0;
    AuthBoxField both({ .label = QStringLiteral("x"), .actionIcon = KorvoIcon::visibility, .onAction = [&] {
                           ++pressed;
                       } });
    EXPECT_TRUE(both.hasActionButton());

    // The rule's answer shows under the field, in the error colour, until the next check.
    AuthBoxField name(
        { .label = QStringLiteral("n"), .validator = [](const QString &t) -> std::optional<QString> {
             return t.isEmpty() ? std::optional<QString>(QStringLiteral("required")) : std::nullopt;
         } });
    EXPECT_FALSE(name.validate());
    EXPECT_EQ(name.errorText(), QStringLiteral("required"));
    EXPECT_EQ(name.borderColor(), QColor::fromRgba(0xFFFC1854));
    name.setText(QStringLiteral("abc"));
    EXPECT_EQ(name.errorText(), QStringLiteral("required"));
    EXPECT_TRUE(name.validate());
    EXPECT_TRUE(name.errorText().isEmpty());
}

TEST(AuthPrimaryButton, LoadingOrWithoutActionIsFadedAndTakesNoPress)
{
    test::TestRegistry registry;
    AuthPrimaryButton button(QStringLiteral("login"));
    button.resize(300, 70);
    button.show();
    QSignalSpy clicked(&button, &QAbstractButton::clicked);
    EXPECT_DOUBLE_EQ(button.paintOpacity(), 1.0);
    button.setLoading(true);
    EXPECT_DOUBLE_EQ(button.paintOpacity(), 0.55);
    click(&button);
    button.setFocus();
    QTest::keyClick(&button, Qt::Key_Return);
    QTest::keyClick(&button, Qt::Key_Space);
    EXPECT_EQ(clicked.size(), 0);
    button.setLoading(false);
    button.setHasAction(false);
    EXPECT_DOUBLE_EQ(button.paintOpacity(), 0.55);
    click(&button);
    EXPECT_EQ(clicked.size(), 0);
    button.setHasAction(true);
    click(&button);
    EXPECT_EQ(clicked.size(), 1);
}

TEST(AuthTermsAgreement, TheWordsToggleTheLinkDoesNotAndAnErrorOutlinesTheBox)
{
    test::TestRegistry registry;
    AuthTermsAgreement terms({ Qt::black, Qt::blue, Qt::red, 13 });
    terms.resize(500, 60);
    terms.show();
    QList<bool> changes;
    QObject::connect(&terms, &AuthTermsAgreement::changed, [&changes](bool v) { changes.append(v); });
    QSignalSpy openTerms(&terms, &AuthTermsAgreement::termsRequested);
    click(terms.agreeText());
    click(terms.termsLink());
    terms.setValue(true);
    click(terms.tickBox());
    EXPECT_EQ(changes, (QList<bool> { true, false }));
    EXPECT_EQ(openTerms.size(), 1);
    EXPECT_EQ(terms.tickBorderColor(), QColor(Qt::blue));
    terms.setErrorText(QStringLiteral("must_agree_to_terms"));
    EXPECT_EQ(terms.tickBorderColor(), QColor(Qt::red));
    EXPECT_DOUBLE_EQ(terms.errorFontSize(), 12);
}

TEST(AuthOptionalToggle, ATapAnywhereOnTheCardAsksForTheOtherValue)
{
    test::TestRegistry registry;
    AuthOptionalToggle toggle;
    toggle.resize(360, 64);
    toggle.show();
    QList<bool> asked;
    QObject::connect(&toggle, &AuthOptionalToggle::changeRequested, [&asked](bool v) { asked.append(v); });
    click(&toggle, QPoint(20, 20)); // on the icon, far from the switch
    toggle.setValue(true);
    click(&toggle, QPoint(toggle.width() / 2, 30));
    EXPECT_EQ(asked, (QList<bool> { true, false }));
}

TEST(AuthStepFrames, DotsBulletsAndConnectorsFollowTheStep)
{
    // Step 2: dot 1 narrow and full, dot 2 wide and full, dot 3 narrow and faded.
    EXPECT_EQ(AuthMobileStepScaffold::dotWidth(1, 2), 7);
    EXPECT_EQ(AuthMobileStepScaffold::dotWidth(2, 2), 20);
    EXPECT_EQ(AuthMobileStepScaffold::dotOpacity(1, 2), 1.0);
    EXPECT_EQ(AuthMobileStepScaffold::dotOpacity(3, 2), 0.22);
    using B = AuthStepHeader::Bullet;
    EXPECT_EQ(AuthStepHeader::bulletOf(1, 3), B::done);
    EXPECT_EQ(AuthStepHeader::bulletOf(2, 3), B::done);
    EXPECT_EQ(AuthStepHeader::bulletOf(3, 3), B::current);
    EXPECT_EQ(AuthStepHeader::bulletOf(3, 1), B::toCome);
    EXPECT_TRUE(AuthStepHeader::connectorLit(2, 3) && AuthStepHeader::connectorLit(3, 3));
    EXPECT_FALSE(AuthStepHeader::connectorLit(3, 2));

    test::TestRegistry registry;
    AuthStepHeader header(1);
    header.resize(400, 70);
    header.setLayoutDirection(Qt::RightToLeft);
    EXPECT_GT(header.bulletCentre(1).x(), header.bulletCentre(3).x());

    AuthMobileStepScaffold scaffold({ .step = 2,
        .icon = KorvoIcon::mail,
        .title = QStringLiteral("t"),
        .subtitle = QStringLiteral("s") });
    EXPECT_TRUE(scaffold.stepText().contains(QStringLiteral("current=2")))
        << scaffold.stepText().toStdString();
    EXPECT_TRUE(scaffold.stepText().contains(QStringLiteral("total=3")));
    EXPECT_FALSE(scaffold.hasFooter());
    QSignalSpy back(&scaffold, &AuthMobileStepScaffold::backRequested);
    scaffold.resize(390, 700);
    scaffold.show();
    click(scaffold.backButton());
    EXPECT_EQ(back.size(), 1);
}

TEST(AuthDesktopShell, TheCardWidensAtFormWidthPlus380)
{
    struct Case {
        double available;
        double formWidth;
        bool wide;
        double maxWidth;
    };
    for (const Case &c : { Case { 819, 440, false, 488 }, Case { 820, 440, true, 1032 },
             Case { 939, 560, false, 608 }, Case { 940, 560, true, 1152 } }) {
        EXPECT_EQ(AuthDesktopShell::isWideFor(c.available, c.formWidth), c.wide) << c.available;
        EXPECT_EQ(AuthDesktopShell::maxCardWidth(c.wide, c.formWidth), c.maxWidth) << c.available;
    }
    test::TestRegistry registry;
    for (const auto &[pageWidth, wide] : { std::pair { 867, false }, std::pair { 868, true } }) {
        AuthDesktopShell shell({ .title = QStringLiteral("t"),
            .subtitle = QStringLiteral("s"),
            .body = new QLabel(QStringLiteral("body")),
            .formWidth = 440 });
        shell.resize(pageWidth, 800);
        shell.show();
        EXPECT_EQ(shell.isWide(), wide) << pageWidth;
        EXPECT_EQ(shell.heroPanel()->isVisible(), wide) << pageWidth;
    }
}

// The card fades in over its first 60 %; the form side slides in from the left between 10 % and
// 75 %, the picture side from the right between 25 % and the end, in either reading direction.
TEST(AuthDesktopShell, TheEntranceRevealsTheFormThenThePictureFromFixedSides)
{
    test::TestRegistry registry;
    for (const Qt::LayoutDirection direction : { Qt::LeftToRight, Qt::RightToLeft }) {
        AuthDesktopShell shell({ .title = QStringLiteral("t"),
            .subtitle = QStringLiteral("s"),
            .body = new QLabel(QStringLiteral("body")),
            .formWidth = 440 });
        shell.setLayoutDirection(direction);
        shell.resize(1280, 800);
        shell.show();
        ASSERT_TRUE(shell.isWide());
        ASSERT_TRUE(shell.isEntering());
        auto *form = qobject_cast<AuthEntranceEffect *>(shell.formPanel()->graphicsEffect());
        auto *hero = qobject_cast<AuthEntranceEffect *>(shell.heroPanel()->graphicsEffect());
        ASSERT_TRUE(form && hero);
        EXPECT_EQ(shell.cardOpacity(), 0.0);
        EXPECT_DOUBLE_EQ(form->scale(), 0.97);
        EXPECT_EQ(form->shift(), -24.0);
        EXPECT_EQ(hero->shift(), 24.0);

        struct Moment {
            int ms;
            bool cardIn;
            bool formIn;
            bool heroStarted;
        };
        for (const Moment &m : { Moment { 80, false, false, false }, Moment { 200, false, false, false },
                 Moment { 480, true, false, true }, Moment { 600, true, true, true } }) {
            shell.entrance()->setCurrentTime(m.ms);
            const std::string at = std::to_string(m.ms) + (direction == Qt::RightToLeft ? " rtl" : " ltr");
            EXPECT_EQ(shell.cardOpacity() == 1.0, m.cardIn) << at;
            EXPECT_EQ(form->scale() == 1.0, m.cardIn) << at;
            EXPECT_EQ(form->shift() == 0.0 && form->opacity() == 1.0, m.formIn) << at;
            EXPECT_LE(form->shift(), 0.0) << at;
            EXPECT_EQ(hero->opacity() > 0.0, m.heroStarted) << at;
            EXPECT_GT(hero->shift(), 0.0) << at;
        }
        // Nothing before 10 % of the run, and the form moves before the picture does.
        shell.entrance()->setCurrentTime(80);
        EXPECT_EQ(form->opacity(), 0.0);
        shell.entrance()->setCurrentTime(300);
        EXPECT_GT(form->opacity(), 0.0);
        EXPECT_GT(hero->shift() / 24.0, -form->shift() / 24.0);

        shell.finishEntrance();
        EXPECT_FALSE(shell.isEntering());
        EXPECT_EQ(shell.formPanel()->graphicsEffect(), nullptr);
        EXPECT_EQ(shell.heroPanel()->graphicsEffect(), nullptr);
        EXPECT_EQ(shell.cardOpacity(), 1.0);
        // It runs once: showing the shell again does not replay it.
        shell.hide();
        shell.show();
        EXPECT_FALSE(shell.isEntering());
        EXPECT_EQ(shell.formPanel()->graphicsEffect(), nullptr);
    }
}

TEST(AuthLoginFooter, StacksBelow720AndMarksTheLanguagePicker)
{
    test::TestRegistry registry;
    AuthLoginFooter footer;
    footer.resize(719 + 48, 120);
    footer.show();
    EXPECT_FALSE(footer.isInline());
    footer.resize(720 + 48, 120);
    QCoreApplication::processEvents();
    EXPECT_TRUE(footer.isInline());
    test::expectTourAnchors(&footer, { QStringLiteral("auth.language") });
}

TEST(AuthMobileBackdrop, TheBlobsSwapSidesInRightToLeft)
{
    test::TestRegistry registry;
    AuthMobileBackdrop backdrop;
    backdrop.resize(400, 800);
    const double firstLtr = backdrop.firstBlobCentre().x();
    backdrop.setLayoutDirection(Qt::RightToLeft);
    EXPECT_GT(firstLtr, 200);
    EXPECT_LT(backdrop.firstBlobCentre().x(), 200);
    EXPECT_GT(backdrop.secondBlobCentre().x(), 200);
}

// The frames with a sample form, for review.
TEST(AuthChrome, Screenshots)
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
                auto *body = new QWidget;
                auto *column = new QVBoxLayout(body);
                column->addWidget(new AuthStepHeader(2));
                column->addWidget(new AuthBoxField({ .label = QStringLiteral("username"),
                    .hint = QStringLiteral("hint"),
                    .icon = KorvoIcon::person,
                    .required = true }));
                AuthDesktopShell shell({ .title = QStringLiteral("welcome_back"),
                    .subtitle = QStringLiteral("login_subtitle"),
                    .body = body,
                    .footer = new AuthLoginFooter,
                    .formWidth = 440 });
                shell.setLayoutDirection(direction);
                shell.resize(1280, 800);
                shell.show();
                ASSERT_TRUE(QTest::qWaitForWindowExposed(&shell));
                test::finishEntrances(&shell);
                EXPECT_TRUE(test::saveArtifact(
                    shell.grab().toImage(), QStringLiteral("auth_shell_%1.png").arg(look)));
            }
            {
                registry.registry().get<WindowMetrics>().record(390, 844);
                auto *body = new QWidget;
                auto *column = new QVBoxLayout(body);
                column->addWidget(
                    new AuthUnderlineField({ .label = QStringLiteral("pwreset_identifier_label"),
                        .hint = QStringLiteral("hint"),
                        .badgeIcon = KorvoIcon::atSign }));
                auto *toggle = new AuthOptionalToggle;
                toggle->setValue(true);
                column->addWidget(toggle);
                auto *terms
                    = new AuthTermsAgreement({ Qt::darkGray, QColor::fromRgba(0xFF4169E1), Qt::red, 13 });
                terms->setErrorText(QStringLiteral("must_agree_to_terms"));
                column->addWidget(terms);
                column->addWidget(
                    new AuthPrimaryButton(QStringLiteral("pwreset_send_code"), KorvoIcon::send));
                column->addWidget(new AuthSecureNote(true));
                AuthMobileStepScaffold scaffold({ .step = 2,
                    .icon = KorvoIcon::mail,
                    .title = QStringLiteral("pwreset_code_title"),
                    .subtitle = QStringLiteral("pwreset_code_subtitle"),
                    .body = body });
                scaffold.setLayoutDirection(direction);
                scaffold.resize(390, 844);
                scaffold.show();
                ASSERT_TRUE(QTest::qWaitForWindowExposed(&scaffold));
                EXPECT_TRUE(test::saveArtifact(
                    scaffold.grab().toImage(), QStringLiteral("auth_steps_%1.png").arg(look)));
            }
        }
    }
}

} // namespace auth_chrome_ui_test
} // namespace
