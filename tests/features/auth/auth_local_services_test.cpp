#include "core/activity/activity_logger.h"
#include "core/session/session_fixture.h"
#include "core/session/session_keys.h"
#include "core/utils/password_hasher.h"
#include "features/auth/data/biometric_auth_service.h"
#include "features/auth/data/pin_code_service.h"
#include "features/auth/data/session_data_service.h"
#include "features/auth/data/user_switch_service.h"

#include <QCoreApplication>

namespace korvo {
namespace {
namespace auth_local_services_test {

using test::await;

class PinCodeTest : public ::testing::Test {
protected:
    MemoryPreferenceStore store;
    PinCodeService pins { store };
};

TEST_F(PinCodeTest, OnlyFourAsciiDigitsAreAPin)
{
    const std::pair<QString, bool> cases[] = {
        { QStringLiteral("123"), false },
        { QStringLiteral("12345"), false },
        { QStringLiteral("12a4"), false },
        { QStringLiteral("12٣4"), false }, // an Arabic-Indic digit
        { QStringLiteral("0000"), true },
    };
    for (const auto &[pin, valid] : cases) {
        store.clear();
        EXPECT_EQ(await(pins.enablePinCode(pin)), valid) << pin.toStdString();
        EXPECT_EQ(store.read(PinCodeService::kHashKey).has_value(), valid) << pin.toStdString();
    }
    const QString stored = *store.getString(PinCodeService::kHashKey);
    EXPECT_TRUE(stored.startsWith(QStringLiteral("pbkdf2-sha256$100000$")));
    EXPECT_TRUE(await(pins.verifyPinCode(QStringLiteral("0000"))));
    EXPECT_FALSE(await(pins.verifyPinCode(QStringLiteral("0001"))));
}

TEST_F(PinCodeTest, ChangesDisablesAndRefusesWhileOff)
{
    ASSERT_TRUE(await(pins.enablePinCode(QStringLiteral("1234"))));
    EXPECT_FALSE(await(pins.changePinCode(QStringLiteral("9999"), QStringLiteral("5678"))));
    EXPECT_TRUE(await(pins.verifyPinCode(QStringLiteral("1234"))));
    EXPECT_FALSE(await(pins.changePinCode(QStringLiteral("1234"), QStringLiteral("56"))));
    EXPECT_TRUE(await(pins.changePinCode(QStringLiteral("1234"), QStringLiteral("5678"))));
    EXPECT_TRUE(await(pins.verifyPinCode(QStringLiteral("5678"))));

    await(store.setBool(PinCodeService::kEnabledKey, false));
    EXPECT_FALSE(await(pins.verifyPinCode(QStringLiteral("5678"))));
    EXPECT_TRUE(await(pins.disablePinCode()));
    EXPECT_FALSE(store.read(PinCodeService::kHashKey).has_value());
    EXPECT_FALSE(pins.isPinCodeEnabled());
}

TEST_F(PinCodeTest, AnOlderValueUnlocksOnceAndIsRewritten)
{
    const QString older = password_hasher::sha256Hex(QStringLiteral("2468"));
    await(store.setBool(PinCodeService::kEnabledKey, true));
    await(store.setString(PinCodeService::kHashKey, older));
    EXPECT_FALSE(await(pins.verifyPinCode(QStringLiteral("1357"))));
    EXPECT_EQ(store.getString(PinCodeService::kHashKey), older);
    EXPECT_TRUE(await(pins.verifyPinCode(QStringLiteral("2468"))));
    QCoreApplication::processEvents();
    EXPECT_TRUE(store.getString(PinCodeService::kHashKey)->startsWith(QStringLiteral("pbkdf2-sha256$")));
    EXPECT_TRUE(await(pins.verifyPinCode(QStringLiteral("2468"))));
    // A PIN kept as it stands is no stored form at all.
    await(store.setString(PinCodeService::kHashKey, QStringLiteral("2468")));
    EXPECT_FALSE(await(pins.verifyPinCode(QStringLiteral("2468"))));
}

TEST(BiometricAuth, UnavailableWhereThePlatformHasNone)
{
    MemoryPreferenceStore store;
    BiometricAuthService biometrics(store, std::make_shared<UnavailableLocalAuthentication>());
    EXPECT_TRUE(await(biometrics.setBiometricEnabled(true)));
    EXPECT_TRUE(biometrics.isBiometricEnabled());
    EXPECT_FALSE(await(biometrics.isBiometricAvailable()));
    EXPECT_FALSE(await(biometrics.authenticate(QStringLiteral("unlock"))));
}

class SessionDataTest : public test::SessionFixture {
protected:
    SessionDataService &sessionData()
    {
        if (!m_sessionData) {
            SessionDataService::Inputs in;
            in.strategy = [this]() -> std::shared_ptr<const sync::SyncStrategy> {
                return std::shared_ptr<const sync::SyncStrategy>(sync::strategyFor(*mode));
            };
            in.afterWipe = [this] { ++afterWipes; };
            m_sessionData = std::make_unique<SessionDataService>(*db, service(), store(), std::move(in));
        }
        return *m_sessionData;
    }
    void addBusinessRow()
    {
        exec(QStringLiteral("INSERT INTO categories (name, is_active) VALUES ('Tea', 1)"));
    }
    int afterWipes = 0;

private:
    std::unique_ptr<SessionDataService> m_sessionData;
};

TEST_F(SessionDataTest, ASignInWipesAnotherUsersDataOnlyWhenNothingIsUnsent)
{
    struct Case {
        const char *name;
        std::optional<qint64> owner;
        bool ownerFromSessionKey;
        sync::SyncMode mode;
        bool unsent;
        bool wipes;
        qint64 ownerAfter;
    };
    const Case cases[] = {
        { "first use", {}, false, sync::SyncMode::hybrid, false, false, 7 },
        { "same user", 7, false, sync::SyncMode::hybrid, true, false, 7 },
        { "another user, nothing unsent", 3, false, sync::SyncMode::hybrid, false, true, 7 },
        { "another user by the session key", 3, true, sync::SyncMode::hybrid, false, true, 7 },
        { "another user, work unsent", 3, false, sync::SyncMode::hybrid, true, false, 3 },
        { "another user, offline only", 3, false, sync::SyncMode::offlineOnly, false, false, 7 },
    };
    for (const Case &c : cases) {
        store().clear();
        exec(QStringLiteral("DELETE FROM categories; DELETE FROM pending_syncs;"));
        if (c.owner) {
            await(store().setInt(
                c.ownerFromSessionKey ? QStringLiteral("loggedInUserId") : SessionDataService::kOwnerKey,
                *c.owner));
        }
        addBusinessRow();
        if (c.unsent) {
            queue(QStringLiteral("customer"));
        }
        mode = c.mode;
        EXPECT_EQ(await(sessionData().wipeIfAnotherUser(c.mode, 7)), c.wipes) << c.name;
        EXPECT_EQ(
            scalar(QStringLiteral("SELECT count(*) FROM categories WHERE name = 'Tea'")), c.wipes ? 0 : 1)
            << c.name;
        EXPECT_EQ(store().getInt64(SessionDataService::kOwnerKey), c.ownerAfter) << c.name;
    }
}

TEST_F(SessionDataTest, ASignOutWipesUnlessTheDeviceHoldsTheOnlyCopy)
{
    addBusinessRow();
    queue(QStringLiteral("customer"));
    mode = sync::SyncMode::offlineOnly;
    EXPECT_EQ(await(sessionData().countUnsent()), 0);
    EXPECT_FALSE(await(sessionData().wipeOnLogout()));
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM categories WHERE name = 'Tea'")), 1);

    mode = sync::SyncMode::hybrid;
    EXPECT_EQ(await(sessionData().countUnsent()), 1);
    EXPECT_TRUE(await(sessionData().wipeOnLogout()));
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM categories WHERE name = 'Tea'")), 0);
    EXPECT_EQ(store().getBool(SessionDataService::kRewindKey), true);
    EXPECT_EQ(afterWipes, 1);
    // The next sign-in rewinds the pulls once.
    await(sessionData().wipeIfAnotherUser(sync::SyncMode::hybrid, 7));
    EXPECT_FALSE(store().read(SessionDataService::kRewindKey).has_value());
}

class Restarts : public AppRestarter {
public:
    QCoro::Task<bool> restart() override
    {
        ++count;
        co_return true;
    }
    int count = 0;
};

class UserSwitchTest : public test::SessionFixture {
protected:
    UserSwitchTest()
    {
        exec(QStringLiteral(
            "INSERT INTO roles (id, name, is_active, is_system_role) VALUES (1, 'Admin', 1, 1), (2, "
            "'Cashier', 1, 0);"
            "INSERT INTO role_permissions (role_id, permission_code) VALUES (2, 'invoices.add');"
            "INSERT INTO users (id, name, username, password, role_id, is_active) VALUES "
            "(1, 'Owner', 'owner', 'x', 1, 1), (2, 'Sara', 'sara', 'x', 2, 1), (3, 'Ghost', 'ghost', 'x', 9, "
            "1);"));
        await(store().setString(QStringLiteral("auth_token"), QStringLiteral("owner-token")));
        await(writeSessionKeys(store(), *db, SessionUser { 1, 1, QStringLiteral("Owner"), true }));
    }
    UserSwitchService &switcher()
    {
        if (!m_switcher) {
            UserSwitchService::Inputs in;
            in.logUserSwitch
                = [this](std::optional<qint64> id, std::optional<QString> name) -> QCoro::Task<void> {
                return logger.logUserSwitch(id, std::move(name));
            };
            in.restarter = restarts;
            m_switcher = std::make_unique<UserSwitchService>(*db, store(), *permissions, std::move(in));
        }
        return *m_switcher;
    }

    ActivityLogger logger { *db, store() };
    std::shared_ptr<Restarts> restarts = std::make_shared<Restarts>();

private:
    std::unique_ptr<UserSwitchService> m_switcher;
};

TEST_F(UserSwitchTest, SwitchesTheSessionKeysButNotTheToken)
{
    EXPECT_FALSE(await(switcher().switchBackTo(1)));
    EXPECT_FALSE(await(switcher().switchBackTo(44)));
    EXPECT_EQ(restarts->count, 0);

    ASSERT_TRUE(await(switcher().switchBackTo(2)));
    EXPECT_EQ(restarts->count, 1);
    EXPECT_EQ(store().getInt64(QStringLiteral("loggedInUserId")), 2);
    EXPECT_EQ(store().getString(QStringLiteral("userName")), QStringLiteral("Sara"));
    EXPECT_EQ(store().getBool(QStringLiteral("isAdmin")), false);
    EXPECT_EQ(permissions->permissions(), QStringList { QStringLiteral("invoices.add") });
    EXPECT_EQ(store().getString(QStringLiteral("auth_token")), QStringLiteral("owner-token"));
    // The activity row names the user who was left.
    const QStringList details = rows(QStringLiteral("SELECT action, details FROM user_activities"));
    ASSERT_EQ(details.size(), 1);
    EXPECT_TRUE(details.front().startsWith(QStringLiteral("user_switch|")));
    EXPECT_TRUE(details.front().contains(QStringLiteral("\"from_user_id\":1")));
    EXPECT_TRUE(details.front().contains(QStringLiteral("Owner")));

    // A user whose role row is missing is no administrator.
    ASSERT_TRUE(
        await(switcher().switchTo(SwitchUser { 3, QStringLiteral("Ghost"), QStringLiteral("ghost"), 9 })));
    EXPECT_EQ(store().getBool(QStringLiteral("isAdmin")), false);
    EXPECT_FALSE(await(switcher().switchTo(SwitchUser { std::nullopt, QStringLiteral("Nobody"), {}, 1 })));
}

TEST_F(UserSwitchTest, AFailedReadLeavesThePreviousUserWhole)
{
    exec(QStringLiteral("DROP TABLE role_permissions"));
    EXPECT_THROW(await(switcher().switchBackTo(2)), std::exception);
    EXPECT_EQ(store().getInt64(QStringLiteral("loggedInUserId")), 1);
    EXPECT_EQ(store().getInt64(QStringLiteral("roleId")), 1);
    EXPECT_EQ(store().getBool(QStringLiteral("isAdmin")), true);
    EXPECT_EQ(restarts->count, 0);
}

} // namespace auth_local_services_test
} // namespace
} // namespace korvo
