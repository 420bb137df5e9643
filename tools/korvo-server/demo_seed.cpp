#include "demo_seed.h"

#include "credentials.h"
#include "record_store.h"
#include "resource_service.h"

#include <stdexcept>

namespace korvo::server::demo_seed {
namespace {
namespace demo_seed_impl {

constexpr std::int64_t kCompanyId = 1;

Json create(ResourceService &resources, const char *path, Json body, const QDateTime &now)
{
    const ResourceSpec *spec = resources.catalog().resource(QString::fromLatin1(path));
    ApiResponse answer = resources.create(kCompanyId, *spec, body, now);
    if (answer.status != 201) {
        throw std::runtime_error(std::string("seeding ") + path + " failed: " + answer.body.dump());
    }
    return answer.body["data"];
}

Json permission(int id, const char *name, const char *code)
{
    return Json { { "id", id }, { "name", name }, { "permission_code", code } };
}

Json product(const char *name, const char *sku, const char *barcode, double cost, double price, double qty)
{
    return Json { { "name", name }, { "sku", sku }, { "barcode", barcode }, { "category_id", 1 },
        { "unit_id", 1 }, { "purchase_price", cost }, { "selling_price", price }, { "quantity", qty },
        { "warehouse_id", 1 }, { "is_active", true } };
}

} // namespace demo_seed_impl
} // namespace

void seed(RecordStore &store, ResourceService &resources, const QString &password, const QDateTime &now)
{
    using namespace demo_seed_impl;
    store.begin();
    try {
        if (!store.hasCompany()) {
            Json company { { "id", kCompanyId }, { "name", kCompanyName.toStdString() },
                { "email", "demo@korvo.invalid" }, { "phone", "+10000000000" },
                { "address", "1 Demo Street" }, { "tax_number", nullptr }, { "currency", "US Dollar" },
                { "currency_code", "USD" }, { "country", "US" }, { "requested_country", nullptr },
                { "logo_url", nullptr }, { "sync_mode", "hybrid" }, { "fresh_start_at", nullptr },
                { "company_settings",
                    { { "allow_negative_sales", false }, { "show_purchase_price", true },
                        { "invoice_save_option", "save_and_print" }, { "product_display_mode", "grid" } } } };
            store.putCompany(kCompanyId, company);
            create(resources, "roles",
                { { "name", "Administrator" }, { "description", "Every right in the company" },
                    { "is_system_role", true }, { "is_active", true },
                    { "permissions",
                        Json::array({ permission(1, "Add invoices", "invoices.add"),
                            permission(2, "Transfer stock", "stock.transfer"),
                            permission(3, "Edit vault balances", "cash_vaults.edit_balance") }) } },
                now);
            const Json admin = create(resources, "users",
                { { "name", "Demo Administrator" }, { "username", kUsername.toStdString() },
                    { "email", "admin@korvo.invalid" }, { "phone", nullptr }, { "role_id", 1 },
                    { "is_active", true } },
                now);
            store.putCredential(admin["id"].get<std::int64_t>(), kCompanyId, kUsername, QString());
            create(resources, "warehouses",
                { { "name", "Main Warehouse" }, { "location", "1 Demo Street" }, { "is_active", true } },
                now);
            create(resources, "cash-vaults",
                { { "name", "Main Cash Vault" }, { "current_balance", 0.0 }, { "opening_balance", 0.0 },
                    { "is_active", true } },
                now);
            create(resources, "categories",
                { { "name", "General" }, { "description", nullptr }, { "is_active", true } }, now);
            create(resources, "units",
                { { "name", "Piece" }, { "abbreviation", "pc" }, { "description", nullptr },
                    { "is_active", true } },
                now);
            create(resources, "products",
                product("Espresso beans 1 kg", "DEMO-001", "2000000000015", 8.5, 12.0, 40.0), now);
            create(resources, "products",
                product("Paper cups (50)", "DEMO-002", "2000000000022", 1.2, 2.5, 120.0), now);
            create(resources, "products",
                product("Cane sugar 500 g", "DEMO-003", "2000000000039", 0.9, 1.75, 60.0), now);
        }
        // Referral codes of the partner programme: one in force, one suspended.
        store.putPartnerCode(kPartnerCode, QStringLiteral("active"));
        store.putPartnerCode(kSuspendedPartnerCode, QStringLiteral("suspended"));
        // The demo password is a setting: whatever it is now is what signs in.
        if (const auto credential = store.credential(kUsername)) {
            store.putCredential(
                credential->userId, credential->companyId, kUsername, credentials::hashPassword(password));
        }
        store.commit();
    } catch (...) {
        store.rollback();
        throw;
    }
}

} // namespace korvo::server::demo_seed
