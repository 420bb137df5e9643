#include "core/errors/user_facing_exception.h"
#include "core/permissions/permission_service.h"
#include "core/permissions/user_access_scope.h"
#include "features/cash_vaults/data/repositories/cash_vaults_repository.h"
#include "features/customers/data/repositories/customer_repository.h"
#include "features/invoices/invoice_fixture.h"
#include "features/suppliers/data/repositories/supplier_repository.h"
#include "support/row_text.h"
#include "support/test_registry.h"

#include <QRegularExpression>

namespace {
namespace party_repositories_test {

using namespace korvo;

class PartyRepositories : public test::InvoiceFixture {
protected:
    PartyRepositories()
    {
        registry.registry().registerSingleton<PermissionService>(permissions);
        permissions->setPermissions({ QStringLiteral("customers.add"), QStringLiteral("suppliers.add") });
    }

    CustomerRepository customers()
    {
        CustomerRepository::Inputs in;
        in.database = database.get();
        in.registry = &registry.registry();
        in.writeGuard = [this] {
            if (offline) {
                throw UserFacingException(QStringLiteral("online_only_requires_internet"));
            }
        };
        in.startDrain = [this] { ++drains; };
        return CustomerRepository(std::move(in));
    }
    SupplierRepository suppliers()
    {
        SupplierRepository::Inputs in;
        in.database = database.get();
        in.registry = &registry.registry();
        in.startDrain = [this] { ++drains; };
        return SupplierRepository(std::move(in));
    }
    QStringList rows(const QString &query)
    {
        return inDb([&](db::AppDatabase &d) { return test::rowsAsText(d.connection(), query); });
    }
    qint64 count(const QString &table)
    {
        return std::get<qint64>(scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table));
    }
    QString refusalOf(const std::function<void()> &act)
    {
        try {
            act();
        } catch (const KorvoException &error) {
            return error.key();
        }
        return {};
    }

    test::TestRegistry registry;
    std::shared_ptr<PermissionService> permissions = std::make_shared<PermissionService>(registry.store());
    bool offline = false;
    int drains = 0;
};

TEST_F(PartyRepositories, ANewCustomerGetsACardCodeAndOneCreateRequestWithTheFieldsItHolds)
{
    CustomerRepository repository = customers();
    db::CustomersCompanion entry;
    entry.name = QStringLiteral("Rania");
    entry.phone = QStringLiteral("0550 12 34 56");
    const qint64 id = test::await(repository.insertCustomer(entry));

    const std::optional<db::Customer> row = test::await(repository.getCustomerById(id));
    ASSERT_TRUE(row.has_value());
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^CUS\\d{9}$")).match(row->barcode.value_or(QString())).hasMatch());
    EXPECT_EQ(rows(QStringLiteral(
                  "SELECT endpoint, entity_type, http_method, local_id, operation FROM pending_syncs")),
        QStringList { QStringLiteral("/customers|customer|POST|%1|create").arg(id) });
    const QString body = std::get<QString>(scalar(QStringLiteral("SELECT payload FROM pending_syncs")));
    EXPECT_EQ(body,
        QStringLiteral(R"({"name":"Rania","phone":"0550 12 34 56","barcode":"%1"})").arg(*row->barcode));
    EXPECT_EQ(drains, 1);
}

TEST_F(PartyRepositories, RefusalsComeBeforeAnythingIsStored)
{
    // Customer 20 of the fixture gets a phone written with Arabic-Indic digits.
    sql(QStringLiteral("UPDATE customers SET phone = '٠٥٥٠١٢٣٤٥٦' WHERE id = 20"));
    struct Case {
        const char *name;
        QString phone;
        bool offline;
        QStringList rights;
        QString refusal;
    };
    const QString all[] = { QStringLiteral("customers.add") };
    const std::vector<Case> cases {
        { "same digits, other spelling", QStringLiteral("0550-123-456"), false, { all[0] },
            QStringLiteral("customer_phone_taken") },
        { "no right", QStringLiteral("0661"), false, {}, QStringLiteral("no_permission_message") },
        { "write guard", QStringLiteral("0661"), true, { all[0] },
            QStringLiteral("online_only_requires_internet") },
    };
    for (const Case &c : cases) {
        offline = c.offline;
        permissions->setPermissions(c.rights);
        CustomerRepository repository = customers();
        db::CustomersCompanion entry;
        entry.name = QStringLiteral("Karim");
        entry.phone = c.phone;
        EXPECT_EQ(refusalOf([&] { test::await(repository.insertCustomer(entry)); }), c.refusal) << c.name;
        EXPECT_EQ(count(QStringLiteral("customers")), 1) << c.name;
        EXPECT_EQ(count(QStringLiteral("pending_syncs")), 0) << c.name;
    }
    // A phone without digits never collides.
    offline = false;
    permissions->setPermissions({ all[0] });
    CustomerRepository repository = customers();
    db::CustomersCompanion entry;
    entry.phone = QStringLiteral("none");
    test::await(repository.insertCustomer(entry));
    test::await(repository.insertCustomer(entry));
    EXPECT_EQ(count(QStringLiteral("customers")), 3);
}

TEST_F(PartyRepositories, ATypedCardCodeIsKeptAndASupplierIsStoredWithItsRequest)
{
    CustomerRepository repository = customers();
    db::CustomersCompanion entry;
    entry.name = QStringLiteral("Walid");
    entry.barcode = QStringLiteral("CARD-7");
    const qint64 id = test::await(repository.insertCustomer(entry));
    EXPECT_EQ(test::await(repository.getByBarcodes({ QStringLiteral("CARD-7") })).front().id, id);

    SupplierRepository store = suppliers();
    db::SuppliersCompanion supplier;
    supplier.name = QStringLiteral("Atlas");
    supplier.companyName = QStringLiteral("Atlas SARL");
    supplier.address = db::Value<QString>::null();
    const qint64 supplierId = test::await(store.insertSupplier(supplier));
    EXPECT_EQ(test::await(store.getSupplierById(supplierId))->companyName, QStringLiteral("Atlas SARL"));
    EXPECT_EQ(
        rows(QStringLiteral("SELECT endpoint, payload FROM pending_syncs WHERE entity_type = 'supplier'")),
        QStringList {
            QStringLiteral(R"(/suppliers|{"name":"Atlas","company_name":"Atlas SARL","address":null})") });

    permissions->setPermissions({});
    EXPECT_EQ(refusalOf([&] { test::await(store.insertSupplier(supplier)); }),
        QStringLiteral("no_permission_message"));
}

TEST_F(PartyRepositories, VaultsFollowTheUsersScope)
{
    sql(QStringLiteral("INSERT INTO user_cash_vaults (user_id, cash_vault_id) VALUES (2, 8)"));
    test::await(registry.store().write(QStringLiteral("loggedInUserId"), qint64(2)));
    test::await(registry.store().write(QStringLiteral("isAdmin"), false));
    UserAccessScope scope { *database, registry.store(), *permissions };
    test::await(scope.refresh());
    CashVaultsRepository vaults(*database, scope);
    const std::vector<db::CashVault> seen = test::await(vaults.getAllCashVaults());
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen.front().id, Safe);
}

} // namespace party_repositories_test
} // namespace
