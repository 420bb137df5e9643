#include "core/errors/user_facing_exception.h"
#include "core/permissions/permission_service.h"
#include "design/components/korvo_button.h"
#include "design/components/korvo_dialog.h"
#include "design/components/korvo_fields.h"
#include "features/invoices/cart_ui_support.h"
#include "features/invoices/presentation/widgets/party/add_party_dialogs.h"

#include <QPointer>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <qcoro/qcorosignal.h>

namespace {
namespace add_party_dialogs_ui_test {

using namespace korvo;

void apType(KorvoTextField *field, const QString &text)
{
    field->setText(text);
}

QString apError(KorvoTextField *field)
{
    return field->options().errorText;
}

QString apNotice(QWidget &host)
{
    KorvoSnackbar *bar = KorvoSnackbar::current(&host);
    return bar ? bar->message() : QString();
}

// true: the desktop dialog; false: the checkout page's.
class AddCustomerDialogTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        host.resize(GetParam() ? 1200 : 420, 800);
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
        gate.setSingleShot(true);
        StoreNewCustomer store = [this](NewCustomerFields fields) -> QCoro::Task<void> {
            ++calls;
            if (holdNext) {
                holdNext = false;
                co_await qCoro(&gate, &QTimer::timeout);
            }
            if (failNext) {
                failNext = false;
                throw UserFacingException(QStringLiteral("customer_phone_taken"));
            }
            stored.push_back(fields);
        };
        modal = GetParam() ? showDesktopAddCustomerDialog(&host, store) : showAddCustomerDialog(&host, store);
        ASSERT_TRUE(modal);
        QObject::connect(modal, &KorvoModal::finished, &host,
            [this](std::optional<int> result) { results.push_back(result); });
        form = modal->findChild<AddPartyForm *>();
        ASSERT_TRUE(form);
    }

    test::TestRegistry registry;
    QWidget host;
    QPointer<KorvoModal> modal;
    AddPartyForm *form = nullptr;
    QTimer gate;
    int calls = 0;
    bool holdNext = false;
    bool failNext = false;
    std::vector<NewCustomerFields> stored;
    std::vector<std::optional<int>> results;
};

// Blank fields are refused under the fields without a store; a failed store keeps the dialog
// and its texts under a red notice with the failure's message; "add" is inert while a store
// runs; the corrected form stores once, closes with a result and says so in green.
TEST_P(AddCustomerDialogTest, RefusesFailsThenStoresOnce)
{
    EXPECT_TRUE(form->nameField()->lineEdit()->hasFocus());
    EXPECT_FALSE(form->companyField());
    apType(form->nameField(), QStringLiteral("   "));
    QTest::mouseClick(form->addButton(), Qt::LeftButton);
    EXPECT_EQ(apError(form->nameField()), QStringLiteral("please_enter_customer_name"));
    EXPECT_EQ(apError(form->phoneField()), QStringLiteral("please_enter_phone"));
    EXPECT_EQ(calls, 0);

    apType(form->nameField(), QStringLiteral(" Salma "));
    apType(form->phoneField(), QStringLiteral("0550"));
    apType(form->addressField(), QStringLiteral("  "));
    failNext = true;
    holdNext = true;
    QTest::mouseClick(form->addButton(), Qt::LeftButton);
    EXPECT_TRUE(form->addButton()->isLoading());
    form->submit();
    QTest::mouseClick(form->addButton(), Qt::LeftButton);
    EXPECT_EQ(calls, 1);
    gate.start(0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form->isBusy(); }));
    EXPECT_EQ(apNotice(host), QStringLiteral("customer_phone_taken"));
    ASSERT_TRUE(modal);
    EXPECT_TRUE(modal->isVisible());
    EXPECT_EQ(form->nameField()->text(), QStringLiteral(" Salma "));
    EXPECT_TRUE(apError(form->nameField()).isEmpty());

    apType(form->phoneField(), QStringLiteral("0551 "));
    QTest::mouseClick(form->addButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !modal; }));
    EXPECT_EQ(calls, 2);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].name, QStringLiteral("Salma"));
    EXPECT_EQ(stored[0].phone, QStringLiteral("0551"));
    EXPECT_EQ(stored[0].address, std::nullopt);
    EXPECT_EQ(results, std::vector<std::optional<int>> { 1 });
    EXPECT_EQ(apNotice(host), QStringLiteral("customer_added_successfully"));
}

// Cancel stores nothing and gives no result.
TEST_P(AddCustomerDialogTest, CancelStoresNothing)
{
    apType(form->nameField(), QStringLiteral("Salma"));
    apType(form->phoneField(), QStringLiteral("0550"));
    QTest::mouseClick(form->cancelButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !modal; }));
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(results, std::vector<std::optional<int>> { std::nullopt });
}

INSTANTIATE_TEST_SUITE_P(PageAndDesktop, AddCustomerDialogTest, ::testing::Values(false, true),
    [](const ::testing::TestParamInfo<bool> &info) { return info.param ? "Desktop" : "Page"; });

// A failed supplier store reads "failed_to_add_supplier" on the checkout page and the failure's
// own message on the desktop; a blank company name is stored as none.
TEST(AddSupplierDialogTest, FailureWordingAndBlankCompany)
{
    for (const bool desktop : { false, true }) {
        test::TestRegistry registry;
        QWidget host;
        host.resize(1000, 800);
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
        bool fail = true;
        std::vector<NewSupplierFields> stored;
        StoreNewSupplier store = [&](NewSupplierFields fields) -> QCoro::Task<void> {
            if (fail) {
                throw UserFacingException(QStringLiteral("no_permission_message"));
            }
            stored.push_back(fields);
            co_return;
        };
        QPointer<KorvoModal> modal
            = desktop ? showDesktopAddSupplierDialog(&host, store) : showAddSupplierDialog(&host, store);
        ASSERT_TRUE(modal);
        auto *form = modal->findChild<AddPartyForm *>();
        QTest::mouseClick(form->addButton(), Qt::LeftButton);
        EXPECT_EQ(apError(form->nameField()), QStringLiteral("please_enter_supplier_name"));
        apType(form->nameField(), QStringLiteral("Nour"));
        apType(form->companyField(), QStringLiteral("   "));
        apType(form->phoneField(), QStringLiteral("021"));
        QTest::mouseClick(form->addButton(), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !form->isBusy(); }));
        EXPECT_EQ(apNotice(host),
            desktop ? QStringLiteral("no_permission_message") : QStringLiteral("failed_to_add_supplier"));
        EXPECT_EQ(form->companyField()->text(), QStringLiteral("   "));
        fail = false;
        QTest::mouseClick(form->addButton(), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !modal; }));
        ASSERT_EQ(stored.size(), 1u);
        EXPECT_EQ(stored[0].companyName, std::nullopt);
        EXPECT_EQ(apNotice(host), QStringLiteral("supplier_added_successfully"));
    }
}

// The dialogs after a refused "add", in every look: the checkout page's over a phone window,
// the desktop one over a desktop window.
TEST(AddPartyDialogLooks, Screenshots)
{
    for (const bool customer : { true, false }) {
        test::shootModals(customer ? QStringLiteral("add_customer") : QStringLiteral("add_supplier"),
            [customer](QWidget &host, bool phone) {
                KorvoModal *modal = nullptr;
                if (customer) {
                    StoreNewCustomer store = [](NewCustomerFields) -> QCoro::Task<void> { co_return; };
                    modal = phone ? showAddCustomerDialog(&host, store)
                                  : showDesktopAddCustomerDialog(&host, store);
                } else {
                    StoreNewSupplier store = [](NewSupplierFields) -> QCoro::Task<void> { co_return; };
                    modal = phone ? showAddSupplierDialog(&host, store)
                                  : showDesktopAddSupplierDialog(&host, store);
                }
                auto *form = modal->findChild<AddPartyForm *>();
                form->nameField()->setText(QStringLiteral("Salma"));
                form->submit();
                return modal;
            });
    }
}

} // namespace add_party_dialogs_ui_test
} // namespace
