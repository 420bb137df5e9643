#include "core/errors/user_facing_exception.h"
#include "core/sync/party_ref_guard.h"
#include "database/daos/sync/sync_dao_fixture.h"

#include <gtest/gtest.h>

namespace {
namespace party_ref_guard_test {

using korvo::UserFacingException;
using korvo::db::Connection;
using korvo::sync::PartyRefGuard;
using korvo::test::await;

class PartyRefGuardTest : public korvo::test::SyncDbFixture {
protected:
    PartyRefGuardTest()
    {
        sql(QStringLiteral("INSERT INTO customers (id, name) VALUES (5, 'Amal'), (812, 'Basma');"
                           "INSERT INTO suppliers (id, name) VALUES (9, 'Dar');"));
        // Customer 6 was deleted on this device after the invoice was written.
        invoice.id = QStringLiteral("a1");
        invoice.customerId = 6;
    }
    void queueCreate(const QString &entityType, const QString &localId)
    {
        queue(korvo::db::PendingSyncsCompanion::insert(entityType, localId, QStringLiteral("create"),
            QStringLiteral("{}"), QStringLiteral("/x"), QStringLiteral("POST"),
            QDateTime::fromSecsSinceEpoch(1), QDateTime::fromSecsSinceEpoch(1)));
    }
    // The id resolved, or the refusal's key.
    QString resolved(const QString &kind, std::optional<qint64> id, PartyRefGuard::Accepted accepted = {})
    {
        try {
            const auto result = await(guard.resolve(kind, id, std::move(accepted)));
            return result ? QString::number(*result) : QStringLiteral("none");
        } catch (const UserFacingException &e) {
            return e.key();
        }
    }
    PartyRefGuard::Accepted acceptedOf(const korvo::db::Invoice &inv)
    {
        return [this, inv] { return guard.acceptedPartyOf(inv, QStringLiteral("customer")); };
    }

    PartyRefGuard guard { *db };
    korvo::db::Invoice invoice {};
};

TEST_F(PartyRefGuardTest, APartyThatIsHereOrWasRenumberedIsKeptAndAGoneOneRefused)
{
    run([&](Connection &) {
        dao().notePromotion(QStringLiteral("customer"), QStringLiteral("1000000001"), QStringLiteral("812"));
        return 0;
    });
    struct Case {
        const char *kind;
        std::optional<qint64> id;
        const char *expected;
    };
    const Case cases[] = {
        { "customer", 5, "5" },
        { "customer", 1000000001, "812" },
        { "customer", 6, "customer_no_longer_exists" },
        { "supplier", 9, "9" },
        { "supplier", 5, "supplier_no_longer_exists" },
        { "customer", std::nullopt, "none" },
        // Only customers and suppliers are checked.
        { "employee", 77, "77" },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(resolved(QString::fromUtf8(c.kind), c.id), QString::fromUtf8(c.expected))
            << c.kind << " " << c.id.value_or(-1);
    }
}

// Once the server holds the invoice, it holds its customer too: an edit may keep a customer
// deleted here since. While the invoice's create still waits, nothing vouches for it.
TEST_F(PartyRefGuardTest, AGoneCustomerStaysOnAnInvoiceTheServerAlreadyHolds)
{
    EXPECT_EQ(resolved(QStringLiteral("customer"), 6, acceptedOf(invoice)), QStringLiteral("6"));
    EXPECT_EQ(await(guard.editablePartyOf(invoice, QStringLiteral("customer"))), std::optional<qint64>(6));

    queueCreate(QStringLiteral("invoice"), QStringLiteral("a1"));
    EXPECT_EQ(resolved(QStringLiteral("customer"), 6, acceptedOf(invoice)),
        QStringLiteral("customer_no_longer_exists"));
    EXPECT_EQ(await(guard.editablePartyOf(invoice, QStringLiteral("customer"))), std::nullopt);
    // Another invoice accepted with customer 6 does not vouch for a different id.
    EXPECT_EQ(resolved(QStringLiteral("customer"), 7, acceptedOf(invoice)),
        QStringLiteral("customer_no_longer_exists"));
}

TEST_F(PartyRefGuardTest, AReceiptsSourceCountsOnceTheServerHasTheReceipt)
{
    korvo::db::Receipt receipt {};
    receipt.id = 40;
    receipt.sourceType = QStringLiteral("customer");
    receipt.sourceId = 6;
    EXPECT_EQ(await(guard.acceptedSourceOf(receipt, QStringLiteral("customer"))), std::optional<qint64>(6));
    EXPECT_EQ(await(guard.acceptedSourceOf(receipt, QStringLiteral("supplier"))), std::nullopt);
    EXPECT_EQ(await(guard.acceptedSourceOf(std::nullopt, QStringLiteral("customer"))), std::nullopt);
    queueCreate(QStringLiteral("receipt"), QStringLiteral("40"));
    EXPECT_EQ(await(guard.acceptedSourceOf(receipt, QStringLiteral("customer"))), std::nullopt);
}

} // namespace party_ref_guard_test
} // namespace
