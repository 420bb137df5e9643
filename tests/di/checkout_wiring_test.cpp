#include "di/injection_container.h"
#include "di/service_registry.h"
#include "features/invoices/presentation/cubit/checkout_submission.h"
#include "features/invoices/presentation/cubit/invoice_creation_cubit.h"
#include "support/async.h"

#include <QStandardPaths>
#include <gtest/gtest.h>

namespace {
namespace checkout_wiring_test {

using namespace korvo;

TEST(CheckoutWiring, TheCheckoutFormAndItsSaveComeFromTheRegistry)
{
    QStandardPaths::setTestModeEnabled(true);
    di::ScopedRegistry scope;
    di::ServiceRegistry &registry = scope.registry();
    test::await(di::injection_container::init(registry));

    std::unique_ptr<InvoiceCreationCubit> form = registry.make<InvoiceCreationCubit>();
    ASSERT_TRUE(form);
    test::await(form->loadAllData(QString(), InvoiceTypeModel::Sale, false));
    EXPECT_EQ(form->state().kind, InvoiceCreationState::Kind::DataLoaded)
        << form->state().message.toStdString();
    EXPECT_NE(registry.make<InvoiceCreationCubit>().get(), form.get());

    const CheckoutSubmissionInputs in = CheckoutSubmissionInputs::fromRegistry(registry);
    EXPECT_TRUE(in.service);
    EXPECT_TRUE(in.postSave);
    EXPECT_TRUE(in.cartRows);
}

} // namespace checkout_wiring_test
} // namespace
