#include "design/components/korvo_button.h"
#include "design/components/korvo_controls.h"
#include "design/components/korvo_dialog.h"
#include "design/components/korvo_fields.h"
#include "design_test_support.h"

#include <QCalendarWidget>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocument>
#include <functional>
#include <gtest/gtest.h>

namespace korvo {
namespace {

TEST(KorvoTextFieldTest, ClearButtonReplacesTheSuffixWhileThereIsText)
{
    KorvoTextField::Options o;
    o.suffixIcon = KorvoIcon::search;
    o.clearable = true;
    KorvoTextField field(o);
    QSignalSpy cleared(&field, &KorvoTextField::cleared);
    EXPECT_TRUE(field.suffixIconShown());
    EXPECT_FALSE(field.clearButtonShown());
    QTest::keyClicks(field.lineEdit(), QStringLiteral("a"));
    EXPECT_TRUE(field.clearButtonShown());
    EXPECT_FALSE(field.suffixIconShown());
    auto *clear = field.findChild<KorvoButton *>();
    ASSERT_NE(clear, nullptr);
    clear->click();
    EXPECT_TRUE(field.text().isEmpty());
    EXPECT_EQ(cleared.count(), 1);
    EXPECT_TRUE(field.suffixIconShown());
}

TEST(KorvoTextFieldTest, ObscuredFieldEditsOneLine)
{
    KorvoTextField::Options o;
    o.obscureText = true;
    o.maxLines = 3;
    KorvoTextField field(o);
    ASSERT_NE(field.lineEdit(), nullptr);
    EXPECT_EQ(field.textEdit(), nullptr);
    EXPECT_EQ(field.lineEdit()->echoMode(), QLineEdit::Password);
}

TEST(KorvoTextFieldTest, ErrorWinsOverHelpAndSuccess)
{
    KorvoTextField::Options o;
    o.errorText = QStringLiteral("required");
    o.helpText = QStringLiteral("help");
    o.success = true;
    KorvoTextField field(o);
    field.show();
    EXPECT_TRUE(field.errorLineShown());
    EXPECT_FALSE(field.helpLineShown());
    EXPECT_EQ(field.borderColor(), QColor::fromRgba(KorvoColors::danger));
    o.errorText.clear();
    field.setOptions(o);
    EXPECT_TRUE(field.helpLineShown());
    EXPECT_EQ(field.borderColor(), QColor::fromRgba(KorvoColors::success));
}

TEST(KorvoTextFieldTest, TabularFiguresStayRightInRightToLeft)
{
    KorvoTextField::Options o;
    o.tabular = true;
    KorvoTextField field(o);
    field.setLayoutDirection(Qt::RightToLeft);
    const Qt::Alignment a = field.lineEdit()->alignment();
    EXPECT_TRUE(a & Qt::AlignRight);
    EXPECT_TRUE(a & Qt::AlignAbsolute);
}

KorvoSelect::Options selectOptions()
{
    KorvoSelect::Options o;
    o.items = { { 1, QStringLiteral("One") }, { 2, QStringLiteral("Two") } };
    o.hintText = QStringLiteral("Pick");
    return o;
}

TEST(KorvoSelectTest, UnknownValueShowsThePlaceholderAndPickingReports)
{
    auto o = selectOptions();
    o.value = 9;
    KorvoSelect select(o);
    select.show();
    EXPECT_TRUE(select.showsPlaceholder());
    EXPECT_EQ(select.shownText(), QStringLiteral("Pick"));
    QSignalSpy spy(&select, &KorvoSelect::changed);
    QMenu *menu = select.open();
    ASSERT_NE(menu, nullptr);
    menu->actions().at(1)->trigger();
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toInt(), 2);
    menu->close();
}

TEST(KorvoSelectTest, EmptyDisabledOrHandlerlessSelectsDoNotOpen)
{
    auto empty = selectOptions();
    empty.items.clear();
    EXPECT_EQ(KorvoSelect(empty).open(), nullptr);
    auto disabled = selectOptions();
    disabled.enabled = false;
    disabled.value = 1;
    KorvoSelect select(disabled);
    EXPECT_EQ(select.shownText(), QStringLiteral("One"));
    EXPECT_EQ(select.open(), nullptr);
    auto noHandler = selectOptions();
    noHandler.interactive = false;
    EXPECT_EQ(KorvoSelect(noHandler).open(), nullptr);
}

// What a menu entry or a button label shows once Qt has read it: "&&" is one "&", a lone "&"
// marks the next letter and disappears.
QString shownAsLabel(const QString &text)
{
    QString shown;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == u'&' && i + 1 < text.size()) {
            ++i;
        }
        shown.append(text.at(i));
    }
    return shown;
}

// What a tooltip shows: Qt renders it as markup when it looks like markup.
QString shownAsTooltip(const QString &tip)
{
    if (!Qt::mightBeRichText(tip)) {
        return tip;
    }
    QTextDocument document;
    document.setHtml(tip);
    return document.toPlainText();
}

struct Shown {
    QString text;
    QKeySequence mnemonic;
};

struct DataTextCase {
    const char *name;
    std::function<Shown(const QString &data)> show;
};

void PrintTo(const DataTextCase &c, std::ostream *out)
{
    *out << c.name;
}

class DataTextTest : public ::testing::TestWithParam<DataTextCase> { };

// Names, notes and labels from the database are shown as they are written, never as markup or
// as an Alt shortcut.
TEST_P(DataTextTest, DataIsShownAsPlainText)
{
    for (const QString &data :
        { QStringLiteral("Salt & Pepper"), QStringLiteral("Tom&Jerry"), QStringLiteral("A && B"),
            QStringLiteral("<b>Bold</b> & <i>co</i>"), QStringLiteral("1 < 2 &amp; 3") }) {
        const Shown shown = GetParam().show(data);
        EXPECT_EQ(shown.text.toStdString(), data.toStdString());
        EXPECT_TRUE(shown.mnemonic.isEmpty()) << shown.mnemonic.toString().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Components, DataTextTest,
    ::testing::Values(DataTextCase { "select_item",
                          [](const QString &data) {
                              KorvoSelect::Options o;
                              o.items = { { 1, data } };
                              KorvoSelect select(o);
                              select.show();
                              QMenu *menu = select.open();
                              const QString text = menu ? menu->actions().at(0)->text() : QString();
                              if (menu) {
                                  menu->close();
                              }
                              return Shown { shownAsLabel(text), QKeySequence::mnemonic(text) };
                          } },
        DataTextCase { "tooltip",
            [](const QString &data) {
                QWidget widget;
                setKorvoTooltip(&widget, data);
                return Shown { shownAsTooltip(widget.toolTip()), {} };
            } },
        DataTextCase { "button_label",
            [](const QString &data) {
                KorvoButton button(data);
                return Shown { button.text(), button.shortcut() };
            } },
        DataTextCase { "snackbar_action",
            [](const QString &data) {
                QWidget window;
                window.resize(600, 400);
                KorvoSnackbar::show(&window, data, KorvoSnackbarKind::info, 2000, data, [] {});
                auto *action = window.findChild<KorvoButton *>();
                return action ? Shown { action->text(), action->shortcut() } : Shown {};
            } }),
    [](const auto &info) { return std::string(info.param.name); });

TEST(KorvoDataTextTest, EmptyTooltipStaysEmpty)
{
    QWidget widget;
    setKorvoTooltip(&widget, QString());
    EXPECT_TRUE(widget.toolTip().isEmpty());
}

TEST(KorvoDateFieldTest, PickerDefaultsAndFormat)
{
    KorvoDateField field({});
    EXPECT_EQ(field.pickerInitialDate(), QDate::currentDate());
    EXPECT_EQ(field.pickerFirstDate(), QDate(2015, 1, 1));
    EXPECT_EQ(field.pickerLastDate(), QDate(QDate::currentDate().year() + 5, 1, 1));
    EXPECT_EQ(KorvoDateField::formatDate(QDate(2025, 3, 5)), QStringLiteral("05/03/2025"));
    KorvoDateField disabled({ std::nullopt, {}, {}, {}, {}, false });
    EXPECT_EQ(disabled.openPicker(), nullptr);
}

TEST(KorvoDateRangeFieldTest, EveryPickReportsBothDates)
{
    const QDate from(2025, 1, 1);
    const QDate to(2025, 1, 31);
    KorvoDateRangeField range(from, to, QStringLiteral("from"), QStringLiteral("to"));
    QSignalSpy spy(&range, &KorvoDateRangeField::rangeChanged);
    QDialog *picker = range.toField()->openPicker();
    ASSERT_NE(picker, nullptr);
    Q_EMIT picker->findChild<QCalendarWidget *>()->activated(QDate(2025, 2, 10));
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).value<std::optional<QDate>>(), std::optional<QDate>(from));
    EXPECT_EQ(spy.at(0).at(1).value<std::optional<QDate>>(), std::optional<QDate>(QDate(2025, 2, 10)));
}

class ConfirmTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.resize(800, 600);
        window.show();
    }
    QWidget window;
};

TEST_F(ConfirmTest, ClosingWithoutAnswerGivesFalse)
{
    std::optional<bool> answer;
    KorvoModal *modal = showKorvoConfirm(
        &window, QStringLiteral("delete_vault"), QStringLiteral("3 selected"), QStringLiteral("delete"),
        QStringLiteral("cancel"), [&answer](bool yes) { answer = yes; }, true, KorvoIcon::deleteOutline);
    ASSERT_NE(modal, nullptr);
    auto *confirm = modal->findChild<KorvoButton *>(QStringLiteral("confirm"));
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(confirm->backgroundColor(), QColor::fromRgba(KorvoColors::danger));
    QTest::keyClick(modal, Qt::Key_Escape);
    ASSERT_TRUE(answer.has_value());
    EXPECT_FALSE(*answer);
}

TEST_F(ConfirmTest, ConfirmButtonGivesTrueOnce)
{
    int calls = 0;
    bool last = false;
    KorvoModal *modal = showKorvoConfirm(&window, QStringLiteral("approve_transfer"), QStringLiteral("?"),
        QStringLiteral("approve"), QStringLiteral("cancel"), [&](bool yes) {
            ++calls;
            last = yes;
        });
    auto *confirm = modal->findChild<KorvoButton *>(QStringLiteral("confirm"));
    EXPECT_EQ(confirm->backgroundColor(), QColor::fromRgba(KorvoColors::brand));
    confirm->click();
    modal->finish(0);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(last);
}

TEST_F(ConfirmTest, ActionsThatDoNotFitStackFirstAtTheBottom)
{
    QList<QWidget *> actions;
    for (const char *label : { "first action here", "second action here", "third action here" }) {
        actions.append(
            new KorvoButton(QString::fromLatin1(label), KorvoButtonVariant::outline, KorvoButtonSize::large));
    }
    KorvoDialogCard::Options o;
    o.title = QStringLiteral("t");
    o.actions = actions;
    o.maxWidth = 300;
    KorvoDialogCard card(o);
    card.resize(300, 400);
    card.show();
    test::waitMs(5);
    EXPECT_TRUE(card.actionsStacked());
    EXPECT_GT(actions.at(0)->y(), actions.at(2)->y());
}

TEST_F(ConfirmTest, DialogWithoutActionsHasNoActionRow)
{
    KorvoDialogCard::Options o;
    o.title = QStringLiteral("t");
    KorvoDialogCard card(o);
    EXPECT_EQ(card.actionsRow(), nullptr);
}

TEST_F(ConfirmTest, SnackbarsReplaceEachOtherAndActionNeedsBothParts)
{
    KorvoSnackbar *first = KorvoSnackbar::show(&window, QStringLiteral("one"));
    KorvoSnackbar *second = KorvoSnackbar::show(&window, QStringLiteral("two"), KorvoSnackbarKind::error);
    EXPECT_FALSE(first->isVisible());
    EXPECT_EQ(KorvoSnackbar::current(&window), second);
    EXPECT_EQ(second->background(), QColor::fromRgba(KorvoColors::danger));
    KorvoSnackbar *labelOnly = KorvoSnackbar::show(
        &window, QStringLiteral("three"), KorvoSnackbarKind::info, 2000, QStringLiteral("undo"));
    EXPECT_FALSE(labelOnly->hasAction());
    EXPECT_TRUE(labelOnly->closesByItself());
    KorvoSnackbar *withAction = KorvoSnackbar::show(
        &window, QStringLiteral("four"), KorvoSnackbarKind::info, 2000, QStringLiteral("undo"), [] {});
    EXPECT_TRUE(withAction->hasAction());
    EXPECT_FALSE(withAction->closesByItself());
}

TEST_F(ConfirmTest, NoticeAfterTheLastHasGone)
{
    // One closes by itself, one through its action: both leave nothing behind to replace.
    for (const bool withAction : { false, true }) {
        QPointer<KorvoSnackbar> first = withAction
            ? KorvoSnackbar::show(
                &window, QStringLiteral("one"), KorvoSnackbarKind::info, 2000, QStringLiteral("undo"), [] {})
            : KorvoSnackbar::show(&window, QStringLiteral("one"), KorvoSnackbarKind::success, 10);
        ASSERT_FALSE(first.isNull());
        if (withAction) {
            first->findChild<KorvoButton *>()->click();
        }
        ASSERT_TRUE(test::waitUntil([&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return first.isNull();
        }));
        EXPECT_EQ(KorvoSnackbar::current(&window), nullptr) << withAction;
        KorvoSnackbar *second = KorvoSnackbar::show(&window, QStringLiteral("two"));
        EXPECT_EQ(KorvoSnackbar::current(&window), second);
        EXPECT_TRUE(second->isVisible());
        delete second;
        EXPECT_EQ(KorvoSnackbar::current(&window), nullptr);
    }
}

TEST(KorvoMenuTest, DividersAreNotSelectable)
{
    bool deleted = false;
    KorvoMenuPanel panel(
        { KorvoMenuEntry::item(KorvoIcon::edit, QStringLiteral("edit"), [] {}), KorvoMenuEntry::separator(),
            KorvoMenuEntry::item(
                KorvoIcon::deleteOutline, QStringLiteral("delete"), [&deleted] { deleted = true; }, true) });
    panel.resize(panel.sizeHint());
    EXPECT_EQ(panel.entryAt(panel.entryRect(1).center()), -1);
    EXPECT_EQ(panel.entryAt(panel.entryRect(2).center()), 2);
}

TEST(KorvoMenuTest, TriggerOpensAndClosesAndItemsRun)
{
    bool edited = false;
    KorvoMenu menu(new QLabel(QStringLiteral("more")),
        { KorvoMenuEntry::item(KorvoIcon::edit, QStringLiteral("edit"), [&edited] { edited = true; }) });
    menu.resize(80, 30);
    menu.show();
    QTest::mouseClick(&menu, Qt::LeftButton);
    ASSERT_TRUE(menu.isOpen());
    auto *panel = menu.popup()->findChild<KorvoMenuPanel *>();
    QTest::mouseClick(panel, Qt::LeftButton, {}, panel->entryRect(0).center());
    EXPECT_TRUE(edited);
    EXPECT_FALSE(menu.isOpen());
    QTest::mouseClick(&menu, Qt::LeftButton);
    ASSERT_TRUE(menu.isOpen());
    menu.toggle();
    EXPECT_FALSE(menu.isOpen());
}

} // namespace
} // namespace korvo
