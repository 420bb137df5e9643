#include "database/daos/dao_fixture.h"
#include "database/daos/money/user_cash_vaults_dao.h"

namespace {

using namespace korvo::db;

class UserCashVaultsDaoTest : public korvo::test::DaoFixture {
protected:
    struct Link {
        qint64 vault;
        QString role;
        bool isDefault;
        bool operator==(const Link &) const = default;
    };
    std::vector<Link> links(qint64 userId)
    {
        const auto roles
            = run([&](AppDatabase &d) { return d.userCashVaultsDao().getUserCashVaultRoles(userId); });
        std::vector<Link> out;
        for (const auto &row :
            run([&](AppDatabase &d) { return d.userCashVaultsDao().getUserCashVaultsWithDetails(userId); })) {
            const UserCashVault &v = row.userCashVault;
            out.push_back(Link { v.cashVaultId, roles.value(v.cashVaultId), v.isDefault });
        }
        return out;
    }
    void update(
        qint64 userId, std::vector<qint64> vaults, QHash<qint64, QString> roles, std::optional<qint64> def)
    {
        run([&](AppDatabase &d) {
            d.userCashVaultsDao().updateUserCashVaults(userId, vaults, roles, def);
            return 0;
        });
    }
};

TEST_F(UserCashVaultsDaoTest, UpdateReplacesTheUsersAssignments)
{
    const QString cashier = QStringLiteral("cashier");
    const QString manager = QStringLiteral("manager");
    update(5, { 1, 2, 3 }, {}, 1);
    update(6, { 4 }, { { 4, manager } }, std::nullopt); // another user stays untouched

    update(5, { 4, 9 }, { { 9, manager } }, 9);
    EXPECT_EQ(links(5), (std::vector<Link> { { 4, cashier, false }, { 9, manager, true } }));
    EXPECT_EQ(run([](AppDatabase &d) { return d.userCashVaultsDao().getUserCashVaultIds(5); }),
        (std::vector<qint64> { 4, 9 }));

    update(5, { 4, 9 }, {}, 7); // a default that is not listed marks nothing
    EXPECT_EQ(links(5), (std::vector<Link> { { 4, cashier, false }, { 9, cashier, false } }));

    update(5, {}, {}, std::nullopt);
    EXPECT_TRUE(links(5).empty());
    EXPECT_TRUE(run([](AppDatabase &d) { return d.userCashVaultsDao().getUserCashVaultRoles(5); }).isEmpty());
    EXPECT_TRUE(run([](AppDatabase &d) { return d.userCashVaultsDao().getUserCashVaultIds(5); }).empty());
    EXPECT_EQ(links(6), (std::vector<Link> { { 4, manager, false } }));
    EXPECT_EQ(run([](AppDatabase &d) { return d.userCashVaultsDao().deleteUserCashVaults(6); }), 1);
}

TEST_F(UserCashVaultsDaoTest, AFailingReplacementKeepsTheOldAssignments)
{
    update(5, { 1, 2 }, { { 2, QStringLiteral("viewer") } }, 2);
    // A trigger refuses vault 3, so the replacement fails after its delete and first insert.
    sql(QStringLiteral(
        "CREATE TRIGGER refuse_vault_3 BEFORE INSERT ON user_cash_vaults WHEN NEW.cash_vault_id = 3 "
        "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    EXPECT_ANY_THROW(update(5, { 4, 3 }, {}, std::nullopt));
    EXPECT_EQ(links(5),
        (std::vector<Link> {
            { 1, QStringLiteral("cashier"), false }, { 2, QStringLiteral("viewer"), true } }));
}

TEST_F(UserCashVaultsDaoTest, AssignmentsOfDeletedVaultsAreStillListed)
{
    sql(QStringLiteral("INSERT INTO cash_vaults (id, name) VALUES (77, 'Gone soon')"));
    update(5, { 77, 78 }, {}, std::nullopt);
    sql(QStringLiteral("DELETE FROM cash_vaults WHERE id = 77"));
    EXPECT_EQ(
        run([](AppDatabase &d) { return d.userCashVaultsDao().getUserCashVaultsWithDetails(5); }).size(), 2U);
    EXPECT_EQ(run([](AppDatabase &d) { return d.userCashVaultsDao().getUserCashVaultIds(5); }),
        (std::vector<qint64> { 77, 78 }));
}

} // namespace
