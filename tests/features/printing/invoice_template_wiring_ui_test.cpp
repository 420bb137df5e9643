#include "core/settings/preference_store.h"
#include "di/modules/printing/printing_wiring.h"
#include "features/printing/data/invoice_template_store.h"
#include "support/async.h"
#include "support/test_registry.h"

#include <gtest/gtest.h>

namespace {
namespace invoice_template_wiring_ui_test {

using namespace korvo;
using namespace korvo::printing;

TEST(InvoiceTemplateWiring, TheStoredTemplatesServeAsTheInvoiceServicesStore)
{
    test::TestRegistry scope;
    di::ServiceRegistry &registry = scope.registry();
    di::printing_wiring::registerTemplates(registry);
    InvoiceTemplateStore &store = registry.get<InvoiceTemplateStore>();
    EXPECT_EQ(&store, static_cast<InvoiceTemplateStore *>(&registry.get<InvoiceTemplateService>()));
    test::await(store.load());
    EXPECT_EQ(store.defaultTemplate().name, QStringLiteral("invoice_preset_receipt"));
    EXPECT_TRUE(scope.store().getString(InvoiceTemplateService::templatesKey).has_value());
}

} // namespace invoice_template_wiring_ui_test
} // namespace
