#include "core/localisation/translator.h"
#include "features/invoices/presentation/widgets/selection/picker_controls.h"
#include "features/invoices/presentation/widgets/selection/selection_look.h"
#include "features/invoices/selection/selection_support.h"
#include "router/app_router.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace korvo {
namespace {
namespace picker_controls_ui_test {

TEST(BumpOnChange, BumpsOnceAChangeAndNeverForTheSameValue)
{
    ManualAnimationClock clock;
    BumpOnChange bump(2, 0, &clock);
    bump.setValue(3);
    EXPECT_EQ(bump.bumps(), 1);
    clock.advance(104); // 40 % in: the top of the bump
    EXPECT_NEAR(bump.scale(), 1.28, 1e-9);
    bump.setValue(3);
    EXPECT_EQ(bump.bumps(), 1);
    clock.advance(156);
    EXPECT_DOUBLE_EQ(bump.scale(), 1.0);
    EXPECT_FALSE(bump.running());
    // The clock is only asked for ticks while something moves.
    EXPECT_EQ(clock.holders(), 0);
}

TEST(BumpOnChange, ADelayedBumpFollowsTheLastChange)
{
    ManualAnimationClock clock;
    BumpOnChange bump(3, 430, &clock);
    bump.setValue(4);
    clock.advance(200);
    bump.setValue(5);
    clock.advance(429);
    EXPECT_EQ(bump.bumps(), 0);
    clock.advance(1); // 430 ms after the second change
    EXPECT_EQ(bump.bumps(), 1);
    clock.advance(300);
    EXPECT_EQ(bump.bumps(), 1);
    EXPECT_DOUBLE_EQ(bump.scale(), 1.0);
}

TEST(BumpOnChange, ABumpWhoseOwnerWentDoesNothing)
{
    ManualAnimationClock clock;
    {
        BumpOnChange bump(1, 430, &clock);
        bump.setValue(2);
        EXPECT_EQ(clock.holders(), 1);
    }
    EXPECT_EQ(clock.holders(), 0);
    clock.advance(500); // no owner left to tick
}

TEST(BumpOnChange, RisesStraightThenSettlesWithAnOvershoot)
{
    EXPECT_DOUBLE_EQ(BumpOnChange::scaleAt(0), 1.0);
    EXPECT_DOUBLE_EQ(BumpOnChange::scaleAt(0.2), 1.14);
    EXPECT_NEAR(BumpOnChange::scaleAt(0.4), 1.28, 1e-12);
    EXPECT_NEAR(BumpOnChange::scaleAt(1.0), 1.0, 1e-12);
    // The back curve dips below 1 before it settles.
    double lowest = 2;
    for (double t = 0.4; t <= 1.0; t += 0.01) {
        lowest = std::min(lowest, BumpOnChange::scaleAt(t));
    }
    EXPECT_LT(lowest, 1.0);
}

struct CountCase {
    double count;
    const char *shown;
};

class CartBarCount : public ::testing::TestWithParam<CountCase> { };

// Weighed goods make fractional counts; whole counts lose their decimals.
TEST_P(CartBarCount, ShowsTheFormattedCountInBadgeAndLine)
{
    test::TestRegistry registry;
    ManualAnimationClock clock;
    SelectionCartBar bar({ .count = 0, .total = 10, .actionLabel = QStringLiteral("Go") }, &clock);
    bar.setCount(GetParam().count);
    EXPECT_EQ(bar.badge()->text(), QString::fromUtf8(GetParam().shown));
    EXPECT_TRUE(bar.countLine().startsWith(QString::fromUtf8(GetParam().shown) + u' '));
    EXPECT_EQ(bar.bump()->bumps(), 1);
}

INSTANTIATE_TEST_SUITE_P(Counts, CartBarCount,
    ::testing::Values(CountCase { 1.5, "1.5" }, CountCase { 2.0, "2" }, CountCase { 0.125, "0.125" }));

TEST(SelectionCartBar, TheIconAndTheButtonBothLeadOn)
{
    test::TestRegistry registry;
    ManualAnimationClock clock;
    SelectionCartBar bar({ .count = 2, .total = 10, .actionLabel = QStringLiteral("Go") }, &clock);
    bar.resize(420, 90);
    bar.show();
    QSignalSpy taps(&bar, &SelectionCartBar::tapped);
    QTest::mouseClick(bar.cartAnchor(), Qt::LeftButton);
    QTest::mouseClick(bar.actionButton(), Qt::LeftButton);
    EXPECT_EQ(taps.count(), 2);
}

TEST(SelectionIconButton, ShowsABadgeOnlyAboveZero)
{
    test::TestRegistry registry;
    SelectionIconButton button({ .icon = KorvoIcon::cart, .circle = true, .size = 48, .badgeCount = 0 });
    EXPECT_EQ(button.badge(), nullptr);
    button.setBadgeCount(3);
    ASSERT_NE(button.badge(), nullptr);
    EXPECT_EQ(button.badge()->text(), QStringLiteral("3"));
    // The badge hangs 4 past the button's top-end corner, inside the widget.
    EXPECT_EQ(button.badge()->geometry().right(), button.width() - 1);
    button.setLayoutDirection(Qt::RightToLeft);
    button.setBadgeCount(4);
    EXPECT_EQ(button.badge()->geometry().left(), 0);
    button.setBadgeCount(0);
    EXPECT_EQ(button.badge(), nullptr);
}

TEST(SelectionSearchField, ClearsOnlyWithTextAndSelectsAllOnClick)
{
    test::TestRegistry registry;
    SelectionSearchField field;
    field.resize(320, 52);
    field.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&field));
    EXPECT_FALSE(field.clearButton()->isVisible());
    QSignalSpy edits(&field, &SelectionSearchField::changed);
    QTest::keyClicks(field.lineEdit(), QStringLiteral("milk"));
    EXPECT_EQ(edits.count(), 4);
    EXPECT_TRUE(field.clearButton()->isVisible());
    field.lineEdit()->deselect();
    QTest::mouseClick(field.lineEdit(), Qt::LeftButton);
    QTest::qWait(10);
    EXPECT_EQ(field.lineEdit()->selectedText(), QStringLiteral("milk"));
    QSignalSpy clears(&field, &SelectionSearchField::cleared);
    QTest::mouseClick(field.clearButton(), Qt::LeftButton);
    EXPECT_EQ(clears.count(), 1);
    field.lineEdit()->clear();
    EXPECT_FALSE(field.clearButton()->isVisible());
}

TEST(SelectionChip, SelectedVariantsFillDifferently)
{
    test::TestRegistry registry;
    const SelectionColors colours = SelectionColors::of(nullptr);
    SelectionChip solid(QStringLiteral("Drinks"), true, SelectionChipVariant::solid);
    SelectionChip soft(QStringLiteral("Main"), true, SelectionChipVariant::soft);
    SelectionChip off(QStringLiteral("All"), false, SelectionChipVariant::solid);
    EXPECT_EQ(solid.fillColor(), colours.accent);
    EXPECT_EQ(soft.fillColor(), colours.accentTint);
    EXPECT_EQ(off.fillColor(), colours.surface);
    EXPECT_GT(solid.sizeHint().height(), soft.sizeHint().height());
    QSignalSpy taps(&off, &QAbstractButton::clicked);
    off.resize(off.sizeHint());
    off.show();
    QTest::mouseClick(&off, Qt::LeftButton);
    EXPECT_EQ(taps.count(), 1);
}

struct PromptCase {
    const char *name;
    bool withAdd;
    const char *message;
    const char *button; // none when null
};

class AddProductPrompt : public ::testing::TestWithParam<PromptCase> { };

TEST_P(AddProductPrompt, OffersTheAddOnlyWithAnAction)
{
    test::TestRegistry registry;
    const PromptCase &c = GetParam();
    int added = 0;
    SelectionAddProductPrompt prompt(QString::fromUtf8(c.name),
        c.withAdd ? std::function<void()>([&] { ++added; }) : std::function<void()>());
    EXPECT_EQ(prompt.message(), l10n::text(QString::fromUtf8(c.message)));
    if (!c.button) {
        EXPECT_EQ(prompt.addButton(), nullptr);
        return;
    }
    ASSERT_NE(prompt.addButton(), nullptr);
    const QString expected = QString::fromUtf8(c.button) == u"add_new_product"
        ? l10n::text(u"add_new_product")
        : l10n::textNamed(
            QStringLiteral("add_as_new_product"), { { QStringLiteral("name"), QStringLiteral("Tea") } });
    EXPECT_EQ(prompt.addButton()->text(), expected);
    prompt.show();
    QTest::mouseClick(prompt.addButton(), Qt::LeftButton);
    EXPECT_EQ(added, 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, AddProductPrompt,
    ::testing::Values(PromptCase { "Tea", false, "no_matching_products", nullptr },
        PromptCase { "", false, "no_products", nullptr },
        PromptCase { "", true, "no_products", "add_new_product" },
        PromptCase { "  Tea ", true, "no_matching_products", "add_as_new_product" }));

TEST(AddProductPrompt, HasNoAddActionWithoutTheProductEditorRoute)
{
    const auto page = [](const router::RouterState &) -> QWidget * { return new QWidget; };
    router::AppRouter without(
        { router::GoRoute { QStringLiteral("/main"), QStringLiteral("main"), {}, {}, page } });
    EXPECT_FALSE(SelectionAddProductPrompt::addActionFor(without, [] {}));
    router::AppRouter with({ router::GoRoute {
                                 QStringLiteral("/main"), QStringLiteral("main"), {}, {}, page },
        router::GoRoute { QStringLiteral("/Add_products"), QStringLiteral("addProducts"), {}, {}, page } });
    EXPECT_TRUE(SelectionAddProductPrompt::addActionFor(with, [] {}));
}

TEST(PickerControls, LeaveScreenshots)
{
    test::TestRegistry registry;
    ManualAnimationClock clock;
    test::shootLooks(registry, QStringLiteral("picker_controls"), QSize(480, 560), [&](QWidget *host) {
        auto *page = new QWidget(host);
        auto *column = new QVBoxLayout(page);
        auto *chips = new QHBoxLayout;
        chips->addWidget(new SelectionChip(QStringLiteral("All"), true, SelectionChipVariant::solid, page));
        chips->addWidget(
            new SelectionChip(QStringLiteral("Drinks"), false, SelectionChipVariant::solid, page));
        chips->addWidget(
            new SelectionChip(QStringLiteral("Main store"), true, SelectionChipVariant::soft, page));
        chips->addStretch(1);
        column->addLayout(chips);
        auto *search = new QHBoxLayout;
        auto *field = new SelectionSearchField(52, page);
        field->lineEdit()->setText(QStringLiteral("6111"));
        search->addWidget(field, 1);
        search->addWidget(
            new SelectionIconButton({ .icon = KorvoIcon::search, .highlighted = true, .size = 52 }, page));
        search->addWidget(new SelectionIconButton(
            { .icon = KorvoIcon::cart, .circle = true, .size = 48, .badgeCount = 3 }, page));
        column->addLayout(search);
        column->addWidget(new SelectionAddProductPrompt(
                              QStringLiteral("Tea"), [] {}, page),
            1);
        column->addWidget(new InvoiceCreateFab(page), 0, Qt::AlignTrailing);
        column->addWidget(new SelectionCartBar(
            { .count = 1.5, .total = 1250.75, .actionLabel = QStringLiteral("Checkout") }, &clock, page));
        return page;
    });
}

} // namespace picker_controls_ui_test
} // namespace
} // namespace korvo
