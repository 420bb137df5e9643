#include "core/localisation/translator.h"
#include "core/permissions/permission_service.h"
#include "core/settings/preference_store.h"
#include "database/daos/stock/stock_fixture.h"
#include "design/components/korvo_dialog.h"
#include "design/components/korvo_fields.h"
#include "design/foundation/korvo_label.h"
#include "design/widgets/currency_text.h"
#include "features/customers/data/repositories/customer_repository.h"
#include "features/invoices/cart_ui_support.h"
#include "features/invoices/customer_picker_support.h"
#include "features/invoices/presentation/cubit/customer_picker_cubit.h"
#include "features/invoices/presentation/widgets/customer_picker/customer_picker_add_form.h"
#include "features/invoices/presentation/widgets/customer_picker/customer_picker_content.h"
#include "features/invoices/presentation/widgets/customer_picker/customer_picker_sheet.h"
#include "features/invoices/presentation/widgets/customer_picker/customer_picker_views.h"
#include "features/invoices/presentation/widgets/customer_picker/locked_customer_card.h"
#include "support/eventually.h"
#include "support/manual_delay.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

namespace korvo {
namespace {
namespace customer_picker_ui_test {

// The picker over a real database: 70 active customers "C01".."C70", the real repository and
// a search pause that ends at once; the picker's state holder comes from the registry.
class CustomerPickerUi : public test::StockFixture {
protected:
    CustomerPickerUi()
    {
        registry.registry().registerSingleton<PermissionService>(permissions);
        sql(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 70) "
                           "INSERT INTO customers (id, name, phone, balance) SELECT i, printf('C%02d', i), "
                           "printf('0550%04d', i), 0 FROM n"));
        sql(QStringLiteral("UPDATE customers SET barcode = 'CARD-9', balance = 42.5 WHERE id = 9"));
        sql(QStringLiteral("UPDATE customers SET balance = -25 WHERE id = 1"));
        test::registerCustomerPicker(registry, *database, delay);
        host.resize(390, 844);
        host.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&host));
    }

    // Opens the sheet (or the dialog) and waits for its first page.
    CustomerPickerContent *open(bool sheet = true, CustomerPickerSheetOptions options = {})
    {
        const CustomerPicked done = [this](std::optional<db::Customer> customer) {
            ++answers;
            result = std::move(customer);
        };
        modal = sheet ? openCustomerPickerSheet(&host, std::move(options), done)
                      : openCustomerPickerDialog(&host, std::nullopt, std::nullopt, done);
        EXPECT_TRUE(modal);
        auto *content = modal ? modal->findChild<CustomerPickerContent *>() : nullptr;
        EXPECT_TRUE(content);
        if (content) {
            EXPECT_TRUE(QTest::qWaitFor([content] { return content->rows().size() == 30; }));
        }
        return content;
    }
    static CustomerPickerRow *rowOf(CustomerPickerContent *content, qint64 id)
    {
        for (CustomerPickerRow *row : content->rows()) {
            if (row->customer().id == id) {
                return row;
            }
        }
        return nullptr;
    }
    qint64 count(const QString &where = QStringLiteral("1"))
    {
        return std::get<qint64>(scalar(QStringLiteral("SELECT COUNT(*) FROM customers WHERE ") + where));
    }

    test::TestRegistry registry;
    std::shared_ptr<PermissionService> permissions = std::make_shared<PermissionService>(registry.store());
    std::shared_ptr<test::ManualDelay> delay = std::make_shared<test::ManualDelay>();
    QWidget host;
    QPointer<KorvoModal> modal;
    int answers = 0;
    std::optional<db::Customer> result;
};

TEST_F(CustomerPickerUi, ASearchNarrowsTheListAndATapPicksTheCustomer)
{
    CustomerPickerContent *content = open();
    ASSERT_TRUE(content);
    EXPECT_EQ(content->header()->title(), l10n::text(u"choose_customer_first"));
    EXPECT_EQ(content->searchField()->scanButton(), nullptr);
    EXPECT_TRUE(content->moreRow()->isVisible());

    QTest::keyClicks(content->searchField()->lineEdit(), QStringLiteral("c1"));
    TRY_ASSERT_EQ(content->rows().size(), size_t(10));
    EXPECT_EQ(content->rows().front()->nameText(), QStringLiteral("C10"));
    EXPECT_FALSE(content->moreRow()->isVisible());

    CustomerPickerRow *row = rowOf(content, 13);
    ASSERT_TRUE(row);
    QTest::mouseClick(row, Qt::LeftButton);
    TRY_ASSERT_TRUE(!modal);
    EXPECT_EQ(answers, 1);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->id, 13);

    // The keyboard alone: Down from the search to the rows, Enter picks.
    content = open();
    QTest::keyClicks(content->searchField()->lineEdit(), QStringLiteral("c2"));
    TRY_ASSERT_EQ(content->rows().size(), size_t(10));
    // New rows are shown by the next turn of the event loop.
    TRY_ASSERT_TRUE(content->rows().front()->isVisible());
    QTest::keyClick(content->searchField()->lineEdit(), Qt::Key_Down);
    ASSERT_EQ(host.focusWidget(), content->rows().front());
    QTest::keyClick(host.focusWidget(), Qt::Key_Down);
    ASSERT_EQ(host.focusWidget(), content->rows()[1]);
    QTest::keyClick(host.focusWidget(), Qt::Key_Return);
    TRY_ASSERT_TRUE(!modal);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->id, 21);

    // A search that finds nobody says so.
    content = open();
    QTest::keyClicks(content->searchField()->lineEdit(), QStringLiteral("nobody"));
    TRY_ASSERT_EQ(content->shownResult(), static_cast<QWidget *>(content->emptyView()));
    EXPECT_EQ(content->emptyView()->message(), l10n::text(u"no_customers_match"));
}

TEST_F(CustomerPickerUi, ScrollingNearTheEndLoadsTheNextPagesUntilTheLast)
{
    CustomerPickerContent *content = open();
    ASSERT_TRUE(content);
    QScrollBar *bar = content->list()->verticalScrollBar();
    TRY_ASSERT_TRUE(bar->maximum() > 400);
    // Far from the end nothing more is read.
    bar->setValue(10);
    QTest::qWait(20);
    EXPECT_EQ(content->rows().size(), size_t(30));
    for (const size_t expected : { size_t(60), size_t(70) }) {
        const int before = bar->maximum();
        bar->setValue(bar->maximum());
        TRY_ASSERT_EQ(content->rows().size(), expected);
        // The next pull to the end needs the new rows laid out.
        TRY_ASSERT_TRUE(bar->maximum() > before);
    }
    EXPECT_FALSE(content->moreRow()->isVisible());
    EXPECT_EQ(content->rows().back()->nameText(), QStringLiteral("C70"));
}

TEST_F(CustomerPickerUi, AQuickAddPicksTheNewCustomerAndAFailedOneKeepsTheForm)
{
    CustomerPickerContent *content = open();
    ASSERT_TRUE(content);
    // Without the right there is nothing to add with.
    EXPECT_EQ(content->addButton(), nullptr);

    permissions->setPermissions({ QStringLiteral("customers.add") });
    content = open();
    ASSERT_TRUE(content && content->addButton());
    QTest::mouseClick(content->addButton(), Qt::LeftButton);
    CustomerPickerAddForm *form = content->addForm();
    ASSERT_TRUE(form);
    EXPECT_EQ(content->addButton(), nullptr);

    // A blank name adds nothing.
    const qint64 before = count();
    form->nameField()->setText(QStringLiteral("   "));
    form->submit();
    QTest::qWait(20);
    EXPECT_FALSE(form->isBusy());
    EXPECT_EQ(count(), before);

    // A phone another customer has: refused, the typing stays, the buttons work again.
    form->nameField()->setText(QStringLiteral("Rania"));
    form->phoneField()->setText(QStringLiteral("05500012"));
    QTest::keyClick(form->phoneField()->lineEdit(), Qt::Key_Return);
    TRY_ASSERT_TRUE(KorvoSnackbar::current(&host) != nullptr);
    TRY_ASSERT_TRUE(!form->isBusy());
    EXPECT_TRUE(form->addButton()->isEnabled());
    EXPECT_TRUE(form->cancelButton()->isEnabled());
    EXPECT_EQ(form->nameField()->text(), QStringLiteral("Rania"));
    EXPECT_EQ(count(), before);
    EXPECT_TRUE(modal);

    // Without a phone it is stored and becomes the choice, by the id its insert gave.
    form->phoneField()->setText(QStringLiteral("  "));
    QTest::mouseClick(form->addButton(), Qt::LeftButton);
    TRY_ASSERT_TRUE(!modal);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->name, QStringLiteral("Rania"));
    EXPECT_EQ(result->phone.value_or(QStringLiteral("-")), QString());
    EXPECT_EQ(count(QStringLiteral("name = 'Rania' AND id = %1").arg(result->id)), 1);

    // Cancel brings the add button back.
    content = open();
    QTest::mouseClick(content->addButton(), Qt::LeftButton);
    QTest::mouseClick(content->addForm()->cancelButton(), Qt::LeftButton);
    EXPECT_EQ(content->addForm(), nullptr);
    EXPECT_NE(content->addButton(), nullptr);
}

TEST_F(CustomerPickerUi, TheDialogOffersNeitherAddNorScanAndATapOutsideGivesNone)
{
    permissions->setPermissions({ QStringLiteral("customers.add") });
    host.resize(1000, 760);
    CustomerPickerContent *content = open(false);
    ASSERT_TRUE(content);
    EXPECT_EQ(content->addButton(), nullptr);
    EXPECT_EQ(content->searchField()->scanButton(), nullptr);
    EXPECT_EQ(modal->content()->size(), QSize(520, 680));
    QTest::mouseClick(modal, Qt::LeftButton, {}, QPoint(5, 5));
    TRY_ASSERT_TRUE(!modal);
    EXPECT_EQ(answers, 1);
    EXPECT_FALSE(result.has_value());

    // The sheet stays under a tap outside; its close button gives none.
    content = open(true);
    QTest::mouseClick(modal, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(modal);
    QTest::mouseClick(content->header()->closeButton(), Qt::LeftButton);
    TRY_ASSERT_TRUE(!modal);
    EXPECT_EQ(answers, 2);
    EXPECT_FALSE(result.has_value());
}

TEST_F(CustomerPickerUi, AScannedCardPicksItsCustomerOrSaysNoneHasIt)
{
    std::optional<db::Customer> picked;
    QString next;
    CustomerPickerContent::Options options;
    options.onPicked = [&picked](const db::Customer &customer) { picked = customer; };
    options.onScan = [&next]() -> QCoro::Task<std::optional<QString>> { co_return next; };
    auto cubit = std::shared_ptr<CustomerPickerCubit>(registry.registry().make<CustomerPickerCubit>());
    auto *content = new CustomerPickerContent(cubit, std::move(options), &host);
    content->setGeometry(host.rect());
    content->show();
    ASSERT_TRUE(content->searchField()->scanButton());

    next = QStringLiteral("nope");
    QTest::mouseClick(content->searchField()->scanButton(), Qt::LeftButton);
    TRY_ASSERT_TRUE(KorvoSnackbar::current(&host) != nullptr);
    EXPECT_EQ(KorvoSnackbar::current(&host)->message(), l10n::text(u"no_customer_for_barcode"));
    EXPECT_FALSE(picked.has_value());

    next = QStringLiteral(" card-9 ");
    QTest::mouseClick(content->searchField()->scanButton(), Qt::LeftButton);
    TRY_ASSERT_TRUE(picked.has_value());
    EXPECT_EQ(picked->id, 9);
}

TEST_F(CustomerPickerUi, RowsAndTheLockedCardShowNameBalanceAndTheirAbsence)
{
    db::Customer unnamed;
    unnamed.id = 1;
    CustomerPickerRow plain(unnamed, {});
    EXPECT_EQ(plain.nameText(), l10n::text(u"unnamed_customer"));
    EXPECT_EQ(plain.avatar()->letter(), QString());
    EXPECT_EQ(plain.balancePill(), nullptr);
    EXPECT_EQ(plain.phone(), nullptr);

    db::Customer credit;
    credit.id = 2;
    credit.name = QStringLiteral("\U0001F44D\U0001F3FD Noor");
    credit.phone = QStringLiteral("0550");
    credit.balance = -25;
    CustomerPickerRow row(credit, {});
    ASSERT_TRUE(row.balancePill());
    EXPECT_EQ(row.balancePill()->label(), l10n::text(u"customer_credit"));
    EXPECT_FALSE(row.balancePill()->owes());
    row.show();
    TRY_ASSERT_TRUE(!row.balancePill()->amount()->text().isEmpty());
    EXPECT_FALSE(row.balancePill()->amount()->text().contains(QLatin1Char('-')));
    EXPECT_TRUE(row.balancePill()->amount()->text().contains(QStringLiteral("25")));
    // The whole thumbs-up with its skin tone.
    EXPECT_EQ(row.avatar()->letter(), QStringLiteral("\U0001F44D\U0001F3FD"));

    db::Customer owes = credit;
    owes.balance = 42.5;
    EXPECT_EQ(CustomerPickerRow(owes, {}).balancePill()->label(), l10n::text(u"customer_owes"));

    // One colour pair per name, whatever the surrounding spaces, and fixed across runs.
    EXPECT_EQ(CustomerPickerAvatar::pairIndex(QStringLiteral("  Salma ")),
        CustomerPickerAvatar::pairIndex(QStringLiteral("Salma")));
    EXPECT_EQ(CustomerPickerAvatar::pairIndex(std::nullopt), CustomerPickerAvatar::pairIndex(QString()));
    EXPECT_EQ(CustomerPickerAvatar::pairIndex(QStringLiteral("Salma")), 5);

    LockedCustomerCard walkIn(std::nullopt);
    EXPECT_EQ(walkIn.nameText(), l10n::text(u"walk_in_customer"));
    EXPECT_EQ(walkIn.phone(), nullptr);
    EXPECT_EQ(walkIn.balance(), nullptr);
    EXPECT_EQ(walkIn.hintText(), l10n::text(u"customer_locked_hint"));
    LockedCustomerCard locked(credit);
    locked.show();
    ASSERT_TRUE(locked.balance());
    TRY_ASSERT_TRUE(locked.balance()->text().contains(QLatin1Char('-')));
    db::Customer zero = credit;
    zero.balance = 0;
    EXPECT_EQ(LockedCustomerCard(zero).balance(), nullptr);
}

TEST_F(CustomerPickerUi, IsShotAsSheetAndDialogInEachLook)
{
    permissions->setPermissions({ QStringLiteral("customers.add") });
    for (const bool dark : { false, true }) {
        for (const bool rtl : { false, true }) {
            test::CartLook look(registry, dark, rtl);
            for (const bool sheet : { true, false }) {
                QWidget window;
                window.setLayoutDirection(look.direction());
                window.resize(sheet ? 390 : 1000, sheet ? 844 : 760);
                window.show();
                ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
                KorvoModal *shown = sheet ? openCustomerPickerSheet(&window, {}, {})
                                          : openCustomerPickerDialog(&window, std::nullopt, std::nullopt, {});
                ASSERT_TRUE(shown);
                auto *content = shown->findChild<CustomerPickerContent *>();
                ASSERT_TRUE(QTest::qWaitFor([content] { return content->rows().size() == 30; }));
                if (sheet) {
                    QTest::mouseClick(content->addButton(), Qt::LeftButton);
                }
                QTest::qWait(60);
                EXPECT_TRUE(test::saveArtifact(window.grab().toImage(),
                    QStringLiteral("customer_picker_%1_%2.png")
                        .arg(sheet ? QStringLiteral("sheet") : QStringLiteral("dialog"), look.name())));
                shown->finish(std::nullopt);
            }
            QWidget cardHost;
            cardHost.setLayoutDirection(look.direction());
            auto *card = new LockedCustomerCard(
                test::await(registry.registry().get<CustomerRepository>().getCustomerById(9)), &cardHost);
            cardHost.resize(390, card->sizeHint().height() + 24);
            card->setGeometry(12, 12, 366, card->sizeHint().height());
            cardHost.show();
            QTest::qWait(60);
            EXPECT_TRUE(test::saveArtifact(
                cardHost.grab().toImage(), QStringLiteral("locked_customer_card_%1.png").arg(look.name())));
        }
    }
}

} // namespace customer_picker_ui_test
} // namespace
} // namespace korvo
