#include "core/errors/korvo_exception.h"
#include "core/session/company_money_settings.h"
#include "core/session/currency_service.h"
#include "core/utils/password_hasher.h"
#include "database/daos/money/current_actor.h"
#include "session_fixture.h"

#include <QVariant>
#include <nlohmann/json.hpp>

namespace {
namespace company_settings_service_test {

using korvo::AuthDataModel;
using korvo::CompanySettingsService;
using korvo::test::await;
using Json = nlohmann::ordered_json;

Json loginReply(int companyId, const char *companyName)
{
    return Json { { "token", "t" },
        { "user",
            { { "id", 7 }, { "company_id", companyId }, { "name", "Nadia" }, { "username", "nadia" },
                { "role_id", 3 }, { "is_active", true }, { "email", "nadia@shop.test" },
                { "phone", "0550" } } },
        { "company",
            { { "id", companyId }, { "name", companyName }, { "phone", nullptr }, { "email", nullptr },
                { "address", "Rue 1" }, { "tax_number", nullptr }, { "currency", "DZD" },
                { "currency_code", "DZD" }, { "country", "DZ" }, { "requested_country", nullptr },
                { "logo_url", nullptr }, { "sync_mode", "hybrid" } } },
        { "role",
            { { "id", 3 }, { "name", "Cashier" }, { "is_system_role", false },
                { "permissions",
                    Json::array({ { { "id", 1 }, { "permission_code", "invoices.add" } },
                        { { "id", 2 }, { "code", "receipts.add" } }, { { "id", 3 } },
                        "not an object" }) } } },
        { "permissions", Json::array({ "invoices.add", "receipts.add", 12 }) } };
}

class SignIn : public korvo::test::SessionFixture {
protected:
    void signIn(const Json &reply, const QString &password = QStringLiteral("s3cret"))
    {
        await(service().updateCompanyDataFromAuth(AuthDataModel::fromJson(reply), password));
    }
};

TEST_F(SignIn, WritesTheSessionKeysAndOneCompanyRoleAndUser)
{
    signIn(loginReply(8, "Shop A"));

    EXPECT_EQ(store().getBool(QStringLiteral("isUserLoggedIn")), true);
    EXPECT_EQ(store().getInt(QStringLiteral("loggedInUserId")), 7);
    EXPECT_EQ(store().getInt(QStringLiteral("roleId")), 3);
    EXPECT_EQ(store().getString(QStringLiteral("userName")), QStringLiteral("Nadia"));
    EXPECT_EQ(store().getBool(QStringLiteral("isAdmin")), false);
    EXPECT_EQ(store().read(QStringLiteral("permissions"))->toStringList(),
        (QStringList {
            QStringLiteral("invoices.add"), QStringLiteral("receipts.add"), QStringLiteral("12") }));
    EXPECT_TRUE(permissions->has(QStringLiteral("receipts.add")));
    EXPECT_EQ(korvo::db::current_actor::idOf(*db), 7);

    // The company's missing phone falls back to the user's; its e-mail stays the company's own.
    EXPECT_EQ(
        rows(QStringLiteral("SELECT name, phone, email, address, currency, country FROM company_settings")),
        QStringList { QStringLiteral("Shop A|0550|nadia@shop.test|Rue 1|DZD|DZ") });
    EXPECT_EQ(rows(QStringLiteral("SELECT id, name, description, is_system_role FROM roles")),
        QStringList { QStringLiteral("3|Cashier||0") });
    // An entry with only "code" uses it; one with neither gives an empty code.
    EXPECT_EQ(rows(QStringLiteral("SELECT role_id, permission_code FROM role_permissions ORDER BY id")),
        (QStringList {
            QStringLiteral("3|invoices.add"), QStringLiteral("3|receipts.add"), QStringLiteral("3|") }));
    const QStringList user = rows(QStringLiteral("SELECT id, username, role_id, password FROM users"));
    ASSERT_EQ(user.size(), 1);
    EXPECT_TRUE(user.front().startsWith(QStringLiteral("7|nadia|3|pbkdf2-sha256$")));
    const QString hash = user.front().section(u'|', 3);
    EXPECT_TRUE(korvo::password_hasher::verifyUserPassword(QStringLiteral("s3cret"), hash).matches);

    const auto cached = await(service().getCompanySettings());
    ASSERT_TRUE(cached.has_value());
    EXPECT_EQ(cached->name, QStringLiteral("Shop A"));
}

TEST_F(SignIn, AnotherCompanyUpdatesTheRowInPlaceKeepingItsLogo)
{
    signIn(loginReply(8, "Shop A"));
    exec(QStringLiteral("UPDATE company_settings SET logo_url = 'logo.png'"));
    Json other = loginReply(9, "Shop B");
    other["company"]["email"] = "b@shop.test";
    other["role"]["permissions"] = Json::array({ { { "permission_code", "taxes.add" } } });
    signIn(other);

    EXPECT_EQ(rows(QStringLiteral("SELECT name, email, logo_url FROM company_settings")),
        QStringList { QStringLiteral("Shop B|b@shop.test|logo.png") });
    EXPECT_EQ(rows(QStringLiteral("SELECT permission_code FROM role_permissions")),
        QStringList { QStringLiteral("taxes.add") });
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM users")), 1);
}

TEST_F(SignIn, AFailedRowLeavesNoneOfTheOthers)
{
    // Another local role already holds the name, so the role row cannot be written.
    exec(QStringLiteral(
        "INSERT INTO roles (id, name, is_active, is_system_role) VALUES (99, 'Cashier', 1, 0)"));
    EXPECT_THROW(signIn(loginReply(8, "Shop A")), std::exception);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM company_settings")), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM role_permissions")), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM users")), 0);
}

TEST(AuthDataModel, MissingFieldsReadAsTheirDefaults)
{
    const AuthDataModel empty
        = AuthDataModel::fromJson(Json { { "permissions", "invoices.add" }, { "user", 5 } });
    EXPECT_EQ(empty.user.id, 0);
    EXPECT_EQ(empty.user.roleId, 0);
    EXPECT_TRUE(empty.user.name.isEmpty());
    EXPECT_EQ(empty.user.email, std::nullopt);
    EXPECT_EQ(empty.company.syncMode, korvo::sync::SyncMode::hybrid);
    EXPECT_FALSE(empty.role.isSystemRole);
    EXPECT_TRUE(empty.role.permissions.empty());
    EXPECT_TRUE(empty.permissions.isEmpty()); // not a list

    const AuthDataModel offline
        = AuthDataModel::fromJson(Json { { "company", { { "sync_mode", "offline_only" } } } });
    EXPECT_EQ(offline.company.syncMode, korvo::sync::SyncMode::offlineOnly);
}

struct FlagCase {
    const char *name;
    Json value;
    bool admin;
};

class AdminFlag : public SignIn, public ::testing::WithParamInterface<FlagCase> { };

TEST_P(AdminFlag, IsReadLeniently)
{
    Json reply = loginReply(8, "Shop A");
    reply["role"]["is_system_role"] = GetParam().value;
    signIn(reply);
    EXPECT_EQ(store().getBool(QStringLiteral("isAdmin")), GetParam().admin);
    EXPECT_EQ(scalar(QStringLiteral("SELECT is_system_role FROM roles")), GetParam().admin ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(CompanySettingsService, AdminFlag,
    ::testing::Values(FlagCase { "UpperTrue", "TRUE", true }, FlagCase { "One", "1", true },
        FlagCase { "Five", 5, true }, FlagCase { "Bool", true, true }, FlagCase { "Yes", "yes", false },
        FlagCase { "Zero", 0, false }, FlagCase { "Null", nullptr, false }, FlagCase { "Real", 1.0, false }),
    [](const auto &info) { return std::string(info.param.name); });

struct CurrencyCase {
    const char *name;
    bool row;
    std::optional<QString> currency;
    std::optional<QString> code;
    std::optional<QString> country;
    std::optional<QString> storedCountry;
    QString expected;
};

class MainCurrency : public ::testing::TestWithParam<CurrencyCase> { };

TEST_P(MainCurrency, FirstNonEmptyOfCurrencyCodeAndCountry)
{
    const CurrencyCase &c = GetParam();
    std::optional<korvo::db::CompanySetting> row;
    if (c.row) {
        row.emplace();
        row->currency = c.currency;
        row->currencyCode = c.code;
        row->country = c.country;
    }
    EXPECT_EQ(CompanySettingsService::mainCurrencyOf(row, c.storedCountry), c.expected);
}

INSTANTIATE_TEST_SUITE_P(CompanySettingsService, MainCurrency,
    ::testing::Values(CurrencyCase { "BlankCurrencyTakesCode", true, QStringLiteral("  "),
                          QStringLiteral("DZD"), std::nullopt, std::nullopt, QStringLiteral("DZD") },
        CurrencyCase { "CurrencyTrimmed", true, QStringLiteral(" dinar "), QStringLiteral("DZD"),
            std::nullopt, std::nullopt, QStringLiteral("dinar") },
        CurrencyCase { "BothBlankTakesCountry", true, QStringLiteral(" "), QStringLiteral(""),
            QStringLiteral("SA"), QStringLiteral("FR"), QStringLiteral("SAR") },
        CurrencyCase { "RowWithoutCountryTakesStored", true, std::nullopt, std::nullopt, std::nullopt,
            QStringLiteral("FR"), QStringLiteral("EUR") },
        CurrencyCase { "NoRowStoredCountry", false, {}, {}, {}, QStringLiteral("DZ"), QStringLiteral("DZD") },
        CurrencyCase { "NothingAtAll", false, {}, {}, {}, std::nullopt, QStringLiteral("USD") },
        CurrencyCase { "UnknownCountry", false, {}, {}, {}, QStringLiteral("XX"), QStringLiteral("USD") }),
    [](const auto &info) { return std::string(info.param.name); });

struct FormatCase {
    const char *name;
    std::optional<int> decimals;
    double amount;
    bool showSymbol;
    QString expected;
};

class Format : public korvo::test::SessionFixture, public ::testing::WithParamInterface<FormatCase> { };

TEST_P(Format, UsesTheCompanyDecimalsAndCurrency)
{
    const FormatCase &c = GetParam();
    exec(QStringLiteral("INSERT INTO company_settings (name, currency) VALUES ('Shop', 'DZD')"));
    if (c.decimals) {
        await(store().write(QStringLiteral("decimal_numbers"), *c.decimals));
    }
    EXPECT_EQ(await(service().formatAmountWithCurrency(c.amount, c.showSymbol)), c.expected);
}

INSTANTIATE_TEST_SUITE_P(CompanySettingsService, Format,
    ::testing::Values(FormatCase { "TwoDecimals", 2, 3, true, QStringLiteral("3.00 DZD") },
        FormatCase { "ZeroDecimalsWhole", 0, 3, true, QStringLiteral("3 DZD") },
        FormatCase { "ZeroDecimalsFraction", 0, 3.25, true, QStringLiteral("3.25 DZD") },
        FormatCase { "NoSymbolNoBlank", 2, 3, false, QStringLiteral("3.00") },
        FormatCase { "UnsetIsOne", std::nullopt, 2.25, true, QStringLiteral("2.3 DZD") }),
    [](const auto &info) { return std::string(info.param.name); });

class ServerCompany : public korvo::test::SessionFixture {
protected:
    void SetUp() override
    {
        exec(QStringLiteral("INSERT INTO company_settings (name, currency, currency_code, country) "
                            "VALUES ('Shop', 'DZD', 'DZD', 'DZ')"));
    }
    korvo::CompanyApiModel record()
    {
        return korvo::CompanyApiModel::fromJson(
            Json { { "id", 8 }, { "currency", "EUR" }, { "currency_code", "EUR" }, { "country", "FR" } });
    }
    QStringList row()
    {
        return rows(QStringLiteral("SELECT currency, currency_code, country FROM company_settings"));
    }
};

TEST_F(ServerCompany, SyncingDeviceTakesCountryAndCurrency)
{
    await(service().getCompanySettings());
    await(service().applyServerCurrencyAndCountry(record()));
    EXPECT_EQ(row(), QStringList { QStringLiteral("EUR|EUR|FR") });
    EXPECT_EQ(await(service().getMainCurrency()), QStringLiteral("EUR")); // the cache was emptied
}

TEST_F(ServerCompany, OfflineOnlyDeviceTakesOnlyTheCountry)
{
    mode = korvo::sync::SyncMode::offlineOnly;
    await(service().applyServerCurrencyAndCountry(record()));
    EXPECT_EQ(row(), QStringList { QStringLiteral("DZD|DZD|FR") });
}

TEST_F(ServerCompany, AnUnsentLocalChangeWins)
{
    queue(QStringLiteral("company"));
    await(service().applyServerCurrencyAndCountry(record()));
    EXPECT_EQ(row(), QStringList { QStringLiteral("DZD|DZD|DZ") });
}

class CompanyRow : public korvo::test::SessionFixture { };

TEST_F(CompanyRow, EmptyTableGivesNoRowAndCurrencyServiceFollowsTheStoredCountry)
{
    EXPECT_FALSE(await(service().getCompanySettings()).has_value());
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM company_settings")), 0);

    // Two rows cannot be read as the company: the currency service falls back to the country.
    exec(QStringLiteral("INSERT INTO company_settings (name, currency) VALUES ('A', 'DZD'), ('B', 'EUR')"));
    await(store().write(QStringLiteral("country"), QStringLiteral("SA")));
    korvo::CurrencyService currency(*db, store());
    EXPECT_EQ(await(currency.getMainCurrency()), QStringLiteral("SAR"));
    EXPECT_EQ(await(service().getMainCurrency()), QStringLiteral("DZD")); // the first row
}

TEST_F(CompanyRow, MoneyTextsFollowTheCompanyRow)
{
    korvo::CompanyMoneySettings money(service(), store());
    EXPECT_EQ(await(money.mainCurrency()), QStringLiteral("USD"));
    EXPECT_EQ(await(money.decimalNumbers()), 1);
    exec(QStringLiteral("INSERT INTO company_settings (name, currency_code) VALUES ('Shop', 'TND')"));
    await(service().refreshSettings());
    EXPECT_EQ(await(money.mainCurrency()), QStringLiteral("TND"));
}

} // namespace company_settings_service_test
} // namespace
