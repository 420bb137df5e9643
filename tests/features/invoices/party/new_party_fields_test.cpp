#include "features/invoices/presentation/cubit/new_party_fields.h"

#include <gtest/gtest.h>

namespace {
namespace new_party_fields_test {

using namespace korvo;

struct CheckCase {
    const char *title;
    NewPartyKind kind;
    QString name;
    QString phone;
    std::optional<QString> nameKey;
    std::optional<QString> phoneKey;
};

class NewPartyCheckTest : public ::testing::TestWithParam<CheckCase> { };

// A name or phone of spaces only is as missing as an empty one; each kind names its own
// missing name; the company name and the address are never required.
TEST_P(NewPartyCheckTest, RefusesBlankNameAndPhone)
{
    const CheckCase &c = GetParam();
    NewPartyInput input;
    input.name = c.name;
    input.phone = c.phone;
    const NewPartyErrors errors = checkNewParty(c.kind, input);
    EXPECT_EQ(errors.name, c.nameKey);
    EXPECT_EQ(errors.phone, c.phoneKey);
    EXPECT_EQ(errors.ok(), !c.nameKey && !c.phoneKey);
}

INSTANTIATE_TEST_SUITE_P(Cases, NewPartyCheckTest,
    ::testing::Values(
        CheckCase { "BothEmptyCustomer", NewPartyKind::Customer, {}, {},
            QStringLiteral("please_enter_customer_name"), QStringLiteral("please_enter_phone") },
        CheckCase { "SpacesNameSupplier", NewPartyKind::Supplier, QStringLiteral("   "),
            QStringLiteral("0550"), QStringLiteral("please_enter_supplier_name"), std::nullopt },
        CheckCase { "SpacesPhone", NewPartyKind::Customer, QStringLiteral("Ali"), QStringLiteral(" \t"),
            std::nullopt, QStringLiteral("please_enter_phone") },
        CheckCase { "Complete", NewPartyKind::Supplier, QStringLiteral("Nour"), QStringLiteral("021 55"),
            std::nullopt, std::nullopt }),
    [](const ::testing::TestParamInfo<CheckCase> &info) { return std::string(info.param.title); });

// What reaches the store: every text trimmed, a blank company name or address absent rather
// than spaces.
TEST(NewPartyFieldsTest, TrimsAndDropsBlankOptionalTexts)
{
    NewPartyInput input;
    input.name = QStringLiteral("  Nour Trading ");
    input.phone = QStringLiteral(" 0550 12 ");
    input.companyName = QStringLiteral("   ");
    input.address = QStringLiteral("  Oran\n ");
    const NewSupplierFields supplier = newSupplierFields(input);
    EXPECT_EQ(supplier.name, QStringLiteral("Nour Trading"));
    EXPECT_EQ(supplier.phone, QStringLiteral("0550 12"));
    EXPECT_EQ(supplier.companyName, std::nullopt);
    EXPECT_EQ(supplier.address, QStringLiteral("Oran"));

    input.address = QStringLiteral(" ");
    const NewCustomerFields customer = newCustomerFields(input);
    EXPECT_EQ(customer.name, QStringLiteral("Nour Trading"));
    EXPECT_EQ(customer.address, std::nullopt);
}

} // namespace new_party_fields_test
} // namespace
