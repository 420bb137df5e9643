#include "design/components/korvo_controls.h"
#include "design/components/korvo_dialog.h"
#include "design/components/korvo_fields.h"
#include "design/components/korvo_search_menu.h"
#include "design/foundation/korvo_label.h"
#include "features/invoices/cart_ui_support.h"
#include "features/invoices/presentation/widgets/desktop/desktop_entity_selector.h"
#include "features/invoices/presentation/widgets/party/party_selector_dropdowns.h"

#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

namespace {
namespace party_selectors_ui_test {

using namespace korvo;

EntityPickerItem psItem(qint64 id, const QString &label, const QString &subtitle = {})
{
    EntityPickerItem item;
    item.id = id;
    item.label = label;
    item.subtitle = subtitle;
    return item;
}

QList<EntityPickerItem> psShop()
{
    return { psItem(1, QStringLiteral("Blue Store")),
        psItem(2, QStringLiteral("Salma"), QStringLiteral("0550123456")), psItem(3, QStringLiteral("Ahmed")),
        psItem(4, QString()) };
}

// The labels of the item rows a list shows (none, add-new and "no data" rows left out).
QStringList psItemLabels(const QList<QWidget *> &rows)
{
    QStringList labels;
    for (QWidget *row : rows) {
        if (!qobject_cast<KorvoMenuRow *>(row) || row->objectName() == QStringLiteral("noneEntry")
            || row->objectName() == QStringLiteral("addNewEntry")) {
            continue;
        }
        const auto texts = row->findChildren<KorvoLabel *>();
        labels.append(texts.isEmpty() ? QString() : texts.first()->text());
    }
    return labels;
}

bool psHasRow(const QList<QWidget *> &rows, const QString &name)
{
    return std::any_of(rows.begin(), rows.end(), [&](QWidget *row) { return row->objectName() == name; });
}

void psType(KorvoTextField *field, const QString &text)
{
    QLineEdit *line = field->lineEdit();
    line->setFocus();
    line->selectAll();
    QTest::keyClick(line, Qt::Key_Backspace);
    test::typeChars(line, text);
}

struct FilterCase {
    const char *title;
    QString search;
    QList<qint64> ids;
};

class EntityFilterTest : public ::testing::TestWithParam<FilterCase> { };

// Trimmed and lower-cased, against the label or the second line; digits compare as they are.
TEST_P(EntityFilterTest, KeepsMatchingItemsInOrder)
{
    QList<qint64> ids;
    for (const EntityPickerItem &item : filterEntityItems(psShop(), GetParam().search)) {
        ids.append(item.id);
    }
    EXPECT_EQ(ids, GetParam().ids);
}

INSTANTIATE_TEST_SUITE_P(Cases, EntityFilterTest,
    ::testing::Values(FilterCase { "Blank", QStringLiteral("  "), { 1, 2, 3, 4 } },
        FilterCase { "CapitalsWithSpaces", QStringLiteral(" BLUE "), { 1 } },
        FilterCase { "PartOfPhone", QStringLiteral("0123"), { 2 } },
        FilterCase { "ArabicDigitsAreNotLatin", QStringLiteral("٠١٢٣"), {} },
        FilterCase { "InsideWords", QStringLiteral("m"), { 2, 3 } }),
    [](const ::testing::TestParamInfo<FilterCase> &info) { return std::string(info.param.title); });

class EntitySelectorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        host.resize(900, 800);
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    }

    DesktopEntitySelector *makeSelector(QPoint at, DesktopEntitySelector::Options options)
    {
        options.onChanged = [this](std::optional<qint64> id) {
            choices.push_back(id);
            menuOpenAtChoice.push_back(selector && selector->isMenuOpen());
        };
        selector = new DesktopEntitySelector(options, &host);
        selector->setGeometry(QRect(at, QSize(300, 44)));
        selector->show();
        return selector;
    }

    static DesktopEntitySelector::Options shopOptions()
    {
        DesktopEntitySelector::Options options;
        options.list.items = psShop();
        options.list.selectedId = 2;
        options.list.allowNone = true;
        options.list.noneLabel = QStringLiteral("Walk-in");
        options.hint = QStringLiteral("Choose");
        return options;
    }

    test::TestRegistry registry;
    QWidget host;
    QPointer<DesktopEntitySelector> selector;
    std::vector<std::optional<qint64>> choices;
    std::vector<bool> menuOpenAtChoice;
};

// Under 300 px below the field the menu opens upwards, its bottom 6 px above the field; else
// its top is 6 px below it. It is as wide as the field and starts at its left edge, also when
// the window reads right to left.
TEST_F(EntitySelectorTest, OpensUpwardsNearTheBottom)
{
    struct Case {
        int y;
        Qt::LayoutDirection direction;
        bool up;
    };
    for (const Case c : { Case { 700, Qt::LeftToRight, true }, Case { 457, Qt::RightToLeft, true },
             Case { 455, Qt::LeftToRight, false }, Case { 100, Qt::RightToLeft, false } }) {
        host.setLayoutDirection(c.direction);
        makeSelector(QPoint(120, c.y), shopOptions());
        QTest::mouseClick(selector, Qt::LeftButton);
        ASSERT_TRUE(selector->isMenuOpen()) << c.y;
        EXPECT_EQ(selector->opensUp(), c.up) << c.y;
        const QRect panel = selector->floating()->panelGeometry();
        if (c.up) {
            EXPECT_EQ(panel.bottom() + 1, c.y - 6) << c.y;
        } else {
            EXPECT_EQ(panel.top(), c.y + 44 + 6) << c.y;
        }
        EXPECT_EQ(panel.left(), 120);
        EXPECT_EQ(panel.width(), 300);
        EXPECT_LE(panel.height(), 300);
        selector->closeMenu();
        delete selector;
    }
}

// `open` leaves an open menu open; a second click on the field closes it without a choice; a
// choice reports before the menu closes, the none entry as no id; the search starts empty at
// every opening.
TEST_F(EntitySelectorTest, OpensClosesAndPicks)
{
    makeSelector(QPoint(50, 50), shopOptions());
    EXPECT_EQ(selector->shownText(), QStringLiteral("Salma"));
    selector->open();
    ASSERT_TRUE(selector->isMenuOpen());
    selector->open();
    EXPECT_TRUE(selector->isMenuOpen());
    QTest::mouseClick(selector, Qt::LeftButton);
    EXPECT_FALSE(selector->isMenuOpen());
    EXPECT_TRUE(choices.empty());

    selector->open();
    KorvoSearchList *menu = selector->menu();
    psType(menu->searchField(), QStringLiteral("ahm"));
    EXPECT_EQ(psItemLabels(menu->rows()), QStringList { QStringLiteral("Ahmed") });
    auto *ahmed = qobject_cast<KorvoMenuRow *>(menu->rows().at(1));
    ASSERT_TRUE(ahmed);
    QTest::mouseClick(ahmed, Qt::LeftButton);
    ASSERT_EQ(choices.size(), 1u);
    EXPECT_EQ(choices[0], 3);
    EXPECT_TRUE(menuOpenAtChoice[0]);
    EXPECT_FALSE(selector->isMenuOpen());

    selector->open();
    EXPECT_TRUE(selector->menu()->searchText().isEmpty());
    // Escape from the search box closes the menu and gives the keyboard back to the field.
    QTest::keyClick(selector->menu()->searchField()->lineEdit(), Qt::Key_Escape);
    EXPECT_FALSE(selector->isMenuOpen());
    EXPECT_TRUE(selector->hasFocus());
    EXPECT_EQ(choices.size(), 1u);
    selector->open();
    EXPECT_EQ(psItemLabels(selector->menu()->rows()).size(), 4);
    auto *none = qobject_cast<KorvoMenuRow *>(selector->menu()->rows().at(0));
    ASSERT_EQ(none->objectName(), QStringLiteral("noneEntry"));
    EXPECT_FALSE(none->isHighlighted());
    QTest::mouseClick(none, Qt::LeftButton);
    ASSERT_EQ(choices.size(), 2u);
    EXPECT_EQ(choices[1], std::nullopt);

    // A selection no item has shows the hint and highlights nothing.
    DesktopEntitySelector::Options stale = shopOptions();
    stale.list.selectedId = 99;
    stale.onChanged = selector->options().onChanged;
    selector->setOptions(stale);
    EXPECT_TRUE(selector->showsHint());
    selector->open();
    for (QWidget *row : selector->menu()->rows()) {
        auto *menuRow = qobject_cast<KorvoMenuRow *>(row);
        EXPECT_FALSE(menuRow && menuRow->isHighlighted());
    }
}

// A long list makes its rows a page at a time, as they come near the view, and a search
// starts again from the top.
TEST_F(EntitySelectorTest, MakesRowsAsTheyComeIntoView)
{
    DesktopEntitySelector::Options options = shopOptions();
    options.list.items.clear();
    for (int i = 1; i <= 500; ++i) {
        options.list.items.append(psItem(i, QStringLiteral("Customer %1").arg(i)));
    }
    makeSelector(QPoint(50, 50), options);
    selector->open();
    KorvoSearchList *menu = selector->menu();
    EXPECT_EQ(menu->rowCount(), 501);
    QCoreApplication::processEvents();
    const qsizetype first = menu->rows().size();
    EXPECT_LT(first, 100);
    QScrollBar *bar = menu->scrollArea()->verticalScrollBar();
    bar->setValue(bar->maximum());
    EXPECT_GT(menu->rows().size(), first);

    psType(menu->searchField(), QStringLiteral("customer 499"));
    EXPECT_EQ(psItemLabels(menu->rows()), QStringList { QStringLiteral("Customer 499") });
    EXPECT_EQ(bar->value(), 0);
}

// With a callback and no label the menu still offers the add-new entry (icon only), which
// closes the menu before it runs; the dialog offers none. A search matching nothing leaves
// "no_data" under the entries that stay usable.
TEST_F(EntitySelectorTest, AddNewEntryAndNoData)
{
    bool menuOpenWhenAdding = true;
    int adds = 0;
    DesktopEntitySelector::Options options = shopOptions();
    options.list.onAddNew = [&] {
        ++adds;
        menuOpenWhenAdding = selector->isMenuOpen();
    };
    makeSelector(QPoint(50, 50), options);
    selector->open();
    KorvoSearchList *menu = selector->menu();
    psType(menu->searchField(), QStringLiteral("nobody"));
    EXPECT_TRUE(psHasRow(menu->rows(), QStringLiteral("addNewEntry")));
    EXPECT_TRUE(psHasRow(menu->rows(), QStringLiteral("noneEntry")));
    EXPECT_TRUE(psHasRow(menu->rows(), QStringLiteral("noData")));
    QTest::mouseClick(qobject_cast<QAbstractButton *>(menu->rows().at(0)), Qt::LeftButton);
    EXPECT_EQ(adds, 1);
    EXPECT_FALSE(menuOpenWhenAdding);

    EntityPickerDialog::Options dialogOptions;
    dialogOptions.list = options.list;
    QPointer<KorvoModal> modal = showDesktopEntityPickerDialog(&host, dialogOptions);
    ASSERT_TRUE(modal);
    auto *dialog = modal->findChild<EntityPickerDialog *>();
    EXPECT_FALSE(psHasRow(dialog->list()->rows(), QStringLiteral("addNewEntry")));
    modal->finish(std::nullopt);

    // And a label without a callback offers it nowhere.
    dialogOptions.list.onAddNew = {};
    dialogOptions.list.addNewLabel = QStringLiteral("New");
    modal = showDesktopEntityPickerDialog(&host, dialogOptions);
    EXPECT_FALSE(
        psHasRow(modal->findChild<EntityPickerDialog *>()->list()->rows(), QStringLiteral("addNewEntry")));
    modal->finish(std::nullopt);
}

// The dialog closes before it reports; its badges show the label's initial, "?" without one;
// the selected entry carries the highlight; the default accent is royal blue.
TEST_F(EntitySelectorTest, DialogClosesThenReports)
{
    bool shownAtChoice = true;
    std::vector<std::optional<qint64>> picked;
    QPointer<KorvoModal> modal;
    EntityPickerDialog::Options options;
    options.list.items = psShop();
    options.list.selectedId = 1;
    options.title = QStringLiteral("Customer");
    options.onSelected = [&](std::optional<qint64> id) {
        picked.push_back(id);
        shownAtChoice = modal && modal->isVisible();
    };
    modal = showDesktopEntityPickerDialog(&host, options);
    ASSERT_TRUE(modal);
    auto *dialog = modal->findChild<EntityPickerDialog *>();
    EXPECT_EQ(dialog->options().accent, QColor::fromRgba(0xFF4169E1));
    QStringList letters;
    for (KorvoAvatar *badge : dialog->findChildren<KorvoAvatar *>()) {
        letters.append(badge->letter());
    }
    EXPECT_EQ(letters,
        (QStringList { QStringLiteral("B"), QStringLiteral("S"), QStringLiteral("A"), QStringLiteral("?") }));
    const QList<QWidget *> rows = dialog->list()->rows();
    EXPECT_TRUE(qobject_cast<KorvoMenuRow *>(rows.at(0))->isHighlighted());
    QTest::mouseClick(qobject_cast<QAbstractButton *>(rows.at(2)), Qt::LeftButton);
    ASSERT_EQ(picked.size(), 1u);
    EXPECT_EQ(picked[0], 3);
    EXPECT_FALSE(shownAtChoice);
}

// Selector through the dialog: the field's click opens the picker dialog titled by the hint.
TEST_F(EntitySelectorTest, UseDialogOpensThePicker)
{
    DesktopEntitySelector::Options options = shopOptions();
    options.useDialog = true;
    makeSelector(QPoint(50, 50), options);
    QTest::mouseClick(selector, Qt::LeftButton);
    EXPECT_FALSE(selector->isMenuOpen());
    auto *dialog = host.findChild<EntityPickerDialog *>();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->options().title, QStringLiteral("Choose"));
    QTest::mouseClick(qobject_cast<QAbstractButton *>(dialog->list()->rows().at(0)), Qt::LeftButton);
    ASSERT_EQ(choices.size(), 1u);
    EXPECT_EQ(choices[0], std::nullopt);
}

std::vector<PartyChoiceRow> psParties()
{
    db::Customer salma;
    salma.id = 1;
    salma.name = QStringLiteral("Salma");
    salma.phone = QStringLiteral("0550 12");
    salma.balance = 150.5;
    db::Customer unnamed;
    unnamed.id = 2;
    unnamed.phone = QStringLiteral("0661");
    unnamed.balance = -12.5;
    db::Supplier atlas;
    atlas.id = 3;
    atlas.name = QStringLiteral("Nour");
    atlas.companyName = QStringLiteral("Atlas Trading");
    atlas.phone = QStringLiteral("021");
    return { PartyChoiceRow::of(salma), PartyChoiceRow::of(unnamed), PartyChoiceRow::of(atlas) };
}

// The drop-downs' match: name, then phone, then company name, lower-cased, the text as typed.
TEST(PartyMatchTest, MatchesNamePhoneAndCompany)
{
    struct Case {
        QVariant value;
        QString search;
        bool kept;
    };
    std::vector<PartyChoiceRow> parties = psParties();
    // A second row with a taken id never stands for the entry.
    db::Customer shadow;
    shadow.id = 1;
    shadow.name = QStringLiteral("Shadow");
    parties.push_back(PartyChoiceRow::of(shadow));
    const PartyChoiceIndex index(parties);
    for (const Case &c : std::vector<Case> {
             { QVariant(), QString(), true },
             { QVariant(), QStringLiteral("a"), false },
             { 1, QStringLiteral("shadow"), false },
             { 1, QStringLiteral("SAL"), true },
             { 1, QStringLiteral("05"), true },
             { 1, QStringLiteral("٠٥"), false },
             { 1, QStringLiteral("salma "), false },
             { 1, QStringLiteral("0550 "), true },
             { 2, QStringLiteral("066"), true },
             { 3, QStringLiteral("atlas"), true },
             { 3, QStringLiteral("021"), true },
             { 99, QStringLiteral("x"), false },
             { 99, QString(), true },
         }) {
        EXPECT_EQ(index.matches(c.value, c.search), c.kept)
            << c.value.toLongLong() << " " << c.search.toStdString();
    }
}

class PartyDropdownTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        host.resize(700, 700);
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    }

    PartySelectorDropdown::Options customerOptions(std::optional<qint64> selected)
    {
        PartySelectorDropdown::Options options;
        options.kind = PartySelectorDropdown::Kind::Customers;
        options.selectedId = selected;
        options.parties = psParties();
        options.onChanged = [this](std::optional<qint64> id) {
            events.append(id ? QStringLiteral("changed:%1").arg(*id) : QStringLiteral("changed:none"));
        };
        options.onRefresh = [this] { events.append(QStringLiteral("refresh")); };
        return options;
    }

    test::TestRegistry registry;
    QWidget host;
    QStringList events;
};

// Typing hides the all entry and clearing the text brings it back; the balance chip shows two
// decimals, red for what the customer owes and green for a credit, and nothing at 0 or none.
TEST_F(PartyDropdownTest, SearchAndBalanceChips)
{
    PartySelectorDropdown::Options options = customerOptions(std::nullopt);
    db::Customer zero;
    zero.id = 5;
    zero.name = QStringLiteral("Zero");
    zero.balance = 0.0;
    options.parties.push_back(PartyChoiceRow::of(zero));
    auto *dropdown = new PartySelectorDropdown(options, &host);
    dropdown->setGeometry(20, 20, 500, 80);
    dropdown->show();
    KorvoSearchableDropdown *button = dropdown->dropdown();
    ASSERT_TRUE(button);
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(button->isOpen());
    EXPECT_EQ(button->shownValues().size(), 5);
    EXPECT_FALSE(button->shownValues().first().isValid());

    QStringList chips;
    for (QWidget *row : button->menu()->rows()) {
        const auto *chip = row->findChild<QWidget *>(QStringLiteral("balanceChip"));
        chips.append(chip ? chip->accessibleName() : QStringLiteral("-"));
    }
    EXPECT_EQ(chips,
        (QStringList { QStringLiteral("-"), QStringLiteral("150.50"), QStringLiteral("-12.50"),
            QStringLiteral("-"), QStringLiteral("-") }));
    EXPECT_EQ(partyBalanceColor(150.5), QColor::fromRgba(0xFFFC1854));
    EXPECT_EQ(partyBalanceColor(-12.5), QColor::fromRgba(0xFF198754));

    psType(button->menu()->searchField(), QStringLiteral("06"));
    EXPECT_EQ(button->shownValues(), QList<QVariant> { QVariant(qint64(2)) });
    psType(button->menu()->searchField(), QString());
    EXPECT_EQ(button->shownValues().size(), 5);

    QTest::mouseClick(qobject_cast<QAbstractButton *>(button->menu()->rows().at(1)), Qt::LeftButton);
    EXPECT_EQ(events, QStringList { QStringLiteral("changed:1") });
    EXPECT_FALSE(button->isOpen());
}

// The refresh button clears the selection before the caller reloads; the search box's clear
// button shows only while a party is chosen; while loading only the loading row shows.
TEST_F(PartyDropdownTest, RefreshClearAndLoading)
{
    auto *dropdown = new PartySelectorDropdown(customerOptions(1), &host);
    dropdown->setGeometry(20, 20, 500, 80);
    dropdown->show();
    QTest::mouseClick(dropdown->refreshButton(), Qt::LeftButton);
    EXPECT_EQ(events, (QStringList { QStringLiteral("changed:none"), QStringLiteral("refresh") }));

    events.clear();
    dropdown->dropdown()->open();
    auto *clear = dropdown->dropdown()->menu()->findChild<QAbstractButton *>(QStringLiteral("menuClear"));
    ASSERT_TRUE(clear);
    QTest::mouseClick(clear, Qt::LeftButton);
    EXPECT_EQ(events, QStringList { QStringLiteral("changed:none") });

    dropdown->setOptions(customerOptions(std::nullopt));
    dropdown->dropdown()->open();
    EXPECT_FALSE(dropdown->dropdown()->menu()->findChild<QAbstractButton *>(QStringLiteral("menuClear")));
    dropdown->dropdown()->close();

    PartySelectorDropdown::Options loading = customerOptions(std::nullopt);
    loading.kind = PartySelectorDropdown::Kind::Suppliers;
    loading.isLoading = true;
    dropdown->setOptions(loading);
    EXPECT_TRUE(dropdown->showsLoadingRow());
    EXPECT_FALSE(dropdown->dropdown());
    auto *row = dropdown->findChild<KorvoLabel *>(QStringLiteral("loadingRow"));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->text(), QStringLiteral("loading_suppliers"));
}

// The selector with its menu open, the picker dialog, and the two drop-downs (open, and the
// supplier one loading) in every look.
TEST(PartySelectorLooks, Screenshots)
{
    const auto shoot = [](QWidget &host, const QString &stem, const test::CartLook &look) {
        QTest::qWait(30);
        EXPECT_TRUE(
            test::saveArtifact(host.grab().toImage(), QStringLiteral("%1_%2.png").arg(stem, look.name())));
    };
    for (const bool dark : { false, true }) {
        for (const bool rtl : { false, true }) {
            test::TestRegistry registry;
            test::CartLook look(registry, dark, rtl);
            QWidget host;
            host.setLayoutDirection(look.direction());
            host.resize(900, 640);
            host.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));

            DesktopEntitySelector::Options options;
            options.list.items = psShop();
            options.list.selectedId = 2;
            options.list.allowNone = true;
            options.list.noneLabel = QStringLiteral("Walk-in");
            options.list.onAddNew = [] {};
            options.list.addNewLabel = QStringLiteral("Add a customer");
            options.list.searchHint = QStringLiteral("Search");
            options.hint = QStringLiteral("Customer");
            options.icon = KorvoIcon::person;
            auto *selector = new DesktopEntitySelector(options, &host);
            selector->setGeometry(40, 40, 320, 44);
            selector->show();
            selector->open();
            shoot(host, QStringLiteral("entity_selector"), look);
            selector->closeMenu();

            EntityPickerDialog::Options dialogOptions;
            dialogOptions.list = options.list;
            dialogOptions.title = options.hint;
            QPointer<KorvoModal> modal = showDesktopEntityPickerDialog(&host, dialogOptions);
            shoot(host, QStringLiteral("entity_picker_dialog"), look);
            modal->finish(std::nullopt);
            delete selector;

            PartySelectorDropdown::Options customers;
            customers.parties = psParties();
            customers.selectedId = 1;
            auto *customerDropdown = new PartySelectorDropdown(customers, &host);
            customerDropdown->setGeometry(40, 40, 460, 80);
            customerDropdown->show();
            PartySelectorDropdown::Options suppliers;
            suppliers.kind = PartySelectorDropdown::Kind::Suppliers;
            suppliers.isLoading = true;
            auto *supplierDropdown = new PartySelectorDropdown(suppliers, &host);
            supplierDropdown->setGeometry(520, 40, 340, 80);
            supplierDropdown->show();
            customerDropdown->dropdown()->open();
            shoot(host, QStringLiteral("party_dropdowns"), look);
            customerDropdown->dropdown()->close();
            delete customerDropdown;
            delete supplierDropdown;
        }
    }
}

} // namespace party_selectors_ui_test
} // namespace
