#include "features/invoices/presentation/cubit/custom_amount_form.h"

#include <gtest/gtest.h>

namespace {
namespace custom_amount_form_test {

using namespace korvo;

// The amount is read by the program's one number parser with a comma as the decimal mark.
TEST(CustomAmountForm, ReadsTheAmountOrNamesWhatIsWrong)
{
    struct Row {
        const char *text;
        std::optional<double> amount;
        const char *error;
    };
    for (const Row &r : {
             Row { "12,5", 12.5, nullptr },
             Row { "12٫5", 12.5, nullptr },
             Row { " 12.5 ", 12.5, nullptr },
             Row { "٣٫٥", 3.5, nullptr }, // Arabic-Indic digits read like Latin ones
             Row { "1,000.50", std::nullopt, "invalid_amount" }, // two decimal marks
             Row { "12a", std::nullopt, "invalid_amount" },
             Row { "nan", std::nullopt, "invalid_amount" },
             Row { "inf", std::nullopt, "invalid_amount" },
             Row { "1e3", std::nullopt, "invalid_amount" },
             Row { "0", std::nullopt, "amount_must_be_greater_than_zero" },
             Row { "-3", std::nullopt, "amount_must_be_greater_than_zero" },
             Row { "   ", std::nullopt, "please_enter_amount" },
             Row { "", std::nullopt, "please_enter_amount" },
         }) {
        CustomAmountForm form;
        form.setAmountText(QString::fromUtf8(r.text));
        EXPECT_EQ(form.validate(), r.amount) << r.text;
        EXPECT_EQ(
            form.errorKey(), r.error ? std::optional<QString>(QString::fromLatin1(r.error)) : std::nullopt)
            << r.text;
    }
}

// A corrected amount clears the error; the name is trimmed and a blank one is no name.
TEST(CustomAmountForm, ClearsTheErrorAndTrimsTheName)
{
    CustomAmountForm form;
    form.setAmountText(QStringLiteral("0"));
    EXPECT_FALSE(form.validate());
    EXPECT_TRUE(form.errorKey());
    form.setAmountText(QStringLiteral("4"));
    EXPECT_EQ(form.validate(), 4.0);
    EXPECT_FALSE(form.errorKey());
    EXPECT_EQ(form.name(), std::nullopt);
    form.setNameText(QStringLiteral("   "));
    EXPECT_EQ(form.name(), std::nullopt);
    form.setNameText(QStringLiteral("  Gift wrap "));
    EXPECT_EQ(form.name(), QStringLiteral("Gift wrap"));
}

} // namespace custom_amount_form_test
} // namespace
