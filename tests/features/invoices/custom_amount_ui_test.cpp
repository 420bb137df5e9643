#include "design/components/korvo_button.h"
#include "design/components/korvo_dialog.h"
#include "design/components/korvo_fields.h"
#include "features/invoices/cart_ui_support.h"
#include "features/invoices/presentation/widgets/custom_amount/custom_amount_entry.h"
#include "support/artifacts.h"

#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

namespace {
namespace custom_amount_ui_test {

using namespace korvo;

struct AmountCall {
    double amount;
    std::optional<QString> name;
    bool formStillShown;
};

class CustomAmountTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        host.resize(GetParam() ? 390 : 1000, 760);
        host.show();
        host.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
        modal = GetParam() ? CustomAmountSheet::show(&host, record())
                           : CustomAmountDialog::show(&host, record());
        ASSERT_TRUE(modal);
        entry = modal->findChild<CustomAmountEntry *>();
        ASSERT_TRUE(entry);
    }

    CustomAmountCallback record()
    {
        return [this](double amount, std::optional<QString> name) {
            calls.push_back({ amount, name, modal && modal->isVisible() });
        };
    }

    static void typeInto(KorvoTextField *field, const QString &text)
    {
        QLineEdit *line = field->lineEdit();
        line->setFocus();
        line->selectAll();
        QTest::keyClick(line, Qt::Key_Backspace);
        test::typeChars(line, text);
    }

    test::TestRegistry registry;
    QWidget host;
    QPointer<KorvoModal> modal;
    CustomAmountEntry *entry = nullptr;
    std::vector<AmountCall> calls;
};

// A refused amount keeps the form open with its texts and the error; the corrected one closes
// the form first, then hands the amount and the trimmed name over, once.
TEST_P(CustomAmountTest, RefusesThenAddsOnceAfterClosing)
{
    typeInto(entry->amountField(), QStringLiteral("0"));
    typeInto(entry->nameField(), QStringLiteral("  Delivery "));
    QTest::mouseClick(entry->addButton(), Qt::LeftButton);
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(modal);
    EXPECT_EQ(entry->errorText(), QStringLiteral("amount_must_be_greater_than_zero"));
    EXPECT_EQ(entry->nameField()->text(), QStringLiteral("  Delivery "));

    typeInto(entry->amountField(), QStringLiteral("1,000.50"));
    QTest::mouseClick(entry->addButton(), Qt::LeftButton);
    EXPECT_EQ(entry->errorText(), QStringLiteral("invalid_amount"));

    typeInto(entry->amountField(), QStringLiteral("12٫5"));
    QTest::mouseClick(entry->addButton(), Qt::LeftButton);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_DOUBLE_EQ(calls[0].amount, 12.5);
    EXPECT_EQ(calls[0].name, QStringLiteral("Delivery"));
    EXPECT_FALSE(calls[0].formStillShown);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !modal; }));
}

// Enter submits in the dialog; in the sheet it only moves to the name.
TEST_P(CustomAmountTest, EnterSubmitsOnlyInTheDialog)
{
    typeInto(entry->amountField(), QStringLiteral("12,5"));
    QTest::keyClick(entry->amountField()->lineEdit(), Qt::Key_Return);
    if (GetParam()) {
        EXPECT_TRUE(calls.empty());
        EXPECT_TRUE(entry->nameField()->lineEdit()->hasFocus());
        QTest::keyClick(entry->nameField()->lineEdit(), Qt::Key_Return);
        EXPECT_TRUE(calls.empty());
    } else {
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_DOUBLE_EQ(calls[0].amount, 12.5);
        EXPECT_EQ(calls[0].name, std::nullopt);
    }
}

// Closing without a valid add calls nothing.
TEST_P(CustomAmountTest, CancelCallsNothing)
{
    if (GetParam()) {
        // The sheet stays on the bottom edge when the window changes size.
        host.resize(390, 640);
        EXPECT_TRUE(QTest::qWaitFor([&] { return entry->geometry().bottom() == modal->height() - 1; }));
        EXPECT_EQ(modal->height(), 640);
    }
    typeInto(entry->amountField(), QStringLiteral("5"));
    QTest::mouseClick(entry->cancelButton(), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !modal; }));
    EXPECT_TRUE(calls.empty());
}

INSTANTIATE_TEST_SUITE_P(DialogAndSheet, CustomAmountTest, ::testing::Values(false, true),
    [](const ::testing::TestParamInfo<bool> &info) { return info.param ? "Sheet" : "Dialog"; });

// The form after a refused amount: the error under the field.
TEST(CustomAmountLooks, Screenshots)
{
    test::shootModals(QStringLiteral("custom_amount"), [](QWidget &host, bool sheet) {
        KorvoModal *modal = sheet ? CustomAmountSheet::show(&host, {}) : CustomAmountDialog::show(&host, {});
        auto *entry = modal->findChild<CustomAmountEntry *>();
        entry->amountField()->setText(QStringLiteral("0"));
        entry->submit();
        return modal;
    });
}

} // namespace custom_amount_ui_test
} // namespace
