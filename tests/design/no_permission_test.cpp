#include "core/theme/appearance.h"
#include "design/components/korvo_button.h"
#include "design/components/korvo_dialog.h"
#include "design/widgets/no_permission.h"
#include "design_test_support.h"

#include <QAbstractButton>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

namespace korvo {
namespace {

// Only "ok" closes the dialog: clicks beside it and Escape leave it open.
TEST(NoPermissionDialogTest, ClosesOnlyByItsOkButton)
{
    test::TestRegistry registry;
    QWidget window;
    window.resize(900, 700);
    window.show();
    QPointer<KorvoModal> modal = NoPermissionDialog::show(&window);
    ASSERT_TRUE(modal);
    auto *dialog = modal->findChild<NoPermissionDialog *>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->background().rgba(), 0xFFE8EDFBu);

    int finished = 0;
    QObject::connect(modal, &KorvoModal::finished, [&finished] { ++finished; });
    const QRect card = dialog->geometry();
    for (const QPoint beside : { QPoint(4, 4), QPoint(card.left() - 10, card.center().y()),
             QPoint(card.center().x(), card.bottom() + 10) }) {
        QTest::mouseClick(modal, Qt::LeftButton, {}, beside);
    }
    QTest::keyClick(modal, Qt::Key_Escape);
    // A click on the card itself, away from the button, does nothing either.
    test::clickAt(dialog, QPoint(dialog->width() / 2, 30));
    EXPECT_EQ(finished, 0);
    EXPECT_TRUE(modal && modal->isVisible());

    QAbstractButton *ok = dialog->okButton();
    QTest::mouseClick(ok, Qt::LeftButton, {}, ok->rect().center());
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(modal->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(modal);
}

TEST(NoPermissionDialogTest, WithoutAWindowNothingIsShown)
{
    test::TestRegistry registry;
    EXPECT_EQ(NoPermissionDialog::show(nullptr), nullptr);
}

TEST(NoPermissionDialogTest, TakesTheOlderScreensDarkBackground)
{
    test::TestRegistry registry;
    registry.appearance().dark = true;
    NoPermissionDialog dialog;
    EXPECT_EQ(dialog.background().rgba(), 0xFF121212u);
}

TEST(NoPermissionPageTest, BackRunsTheGivenWayOut)
{
    test::TestRegistry registry;
    int backs = 0;
    NoPermissionPage page([&backs] { ++backs; });
    page.resize(800, 600);
    page.show();
    KorvoButton *back = page.backButton();
    ASSERT_TRUE(back->isVisible());
    QTest::mouseClick(back, Qt::LeftButton, {}, back->rect().center());
    EXPECT_EQ(backs, 1);
    back->setFocus();
    QTest::keyClick(back, Qt::Key_Space);
    EXPECT_EQ(backs, 2);
}

} // namespace
} // namespace korvo
