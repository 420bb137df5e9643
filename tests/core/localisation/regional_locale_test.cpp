#include "core/localisation/app_locales.h"
#include "core/localisation/company_country_source.h"
#include "core/localisation/regional_locale_sync.h"
#include "core/settings/preference_store.h"
#include "database/app_database.h"
#include "database/daos/people/company_settings_dao.h"
#include "support/async.h"
#include "support/temp_files.h"

#include <QCoreApplication>
#include <gtest/gtest.h>
#include <vector>

namespace {

using namespace korvo;

struct ResolveCase {
    const char *country;
    const char *code;
    AppLocale current;
    AppLocale expected;
};

class AppLocalesResolve : public ::testing::TestWithParam<ResolveCase> { };

TEST_P(AppLocalesResolve, ArabicFollowsTheCompanyCountry)
{
    CurrentLocale locale;
    locale.switchTo(GetParam().current);
    locale.setCountry(QString::fromLatin1(GetParam().country));
    EXPECT_EQ(locale.resolve(QString::fromLatin1(GetParam().code)), GetParam().expected);
}

const AppLocale ar { QStringLiteral("ar"), {} };
const AppLocale arDz { QStringLiteral("ar"), QStringLiteral("DZ") };
const AppLocale fr { QStringLiteral("fr"), {} };

INSTANTIATE_TEST_SUITE_P(Cases, AppLocalesResolve,
    ::testing::Values(ResolveCase { " dz ", "ar", ar, arDz }, ResolveCase { "FR", "ar", arDz, ar },
        ResolveCase { "", "ar", arDz, arDz }, ResolveCase { "", "ar", fr, ar },
        ResolveCase { "DZ", "fr", arDz, fr },
        ResolveCase { "DZ", "en", ar, AppLocale { QStringLiteral("en"), {} } }));

TEST(AppLanguage, CodeCarriesTheCountryInUpperCase)
{
    CurrentLocale locale;
    EXPECT_EQ(locale.languageCode(), QStringLiteral("ar"));
    locale.switchTo({ QStringLiteral("ar"), QStringLiteral("dz") });
    EXPECT_EQ(locale.languageCode(), QStringLiteral("ar-DZ"));
    locale.switchTo({ QStringLiteral("iw"), {} });
    EXPECT_EQ(locale.languageCode(), QStringLiteral("he"));
    locale.switchTo({ QString(), {} }); // an empty result keeps the previous code
    EXPECT_EQ(locale.languageCode(), QStringLiteral("he"));
}

// A company settings watch the test drives by hand.
struct FakeCountrySource {
    std::function<void(std::optional<QString>)> deliver;
    int subscriptions = 0;
    RegionalLocaleSync::CountrySource source()
    {
        return [this](QObject *, std::function<void(std::optional<QString>)> onCountry) {
            ++subscriptions;
            deliver = std::move(onCountry);
            return std::make_shared<QObject>();
        };
    }
};

class RegionalLocaleSyncTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QObject::connect(&current, &CurrentLocale::localeChanged, &probe, [this] { ++switches; });
    }
    CurrentLocale current;
    QObject probe;
    int switches = 0;
    MemoryPreferenceStore store;
};

TEST_F(RegionalLocaleSyncTest, ArabicSwitchesToAlgerianAndBack)
{
    FakeCountrySource fake;
    RegionalLocaleSync sync(fake.source(), current, &store);
    ASSERT_EQ(fake.subscriptions, 1);
    fake.deliver(QStringLiteral("DZ"));
    EXPECT_EQ(current.locale(), arDz);
    fake.deliver(QStringLiteral("DZ")); // repeated: nothing
    EXPECT_EQ(switches, 1);
    fake.deliver(QStringLiteral("MA"));
    EXPECT_EQ(current.locale(), ar);
    EXPECT_EQ(switches, 2);
    fake.deliver(QStringLiteral("   ")); // blank: applies nothing
    EXPECT_EQ(current.locale(), ar);
    EXPECT_EQ(current.country(), QStringLiteral("MA"));
}

TEST_F(RegionalLocaleSyncTest, FrenchIsLeftAloneButTheCountryIsKept)
{
    current.switchTo(fr);
    FakeCountrySource fake;
    RegionalLocaleSync sync(fake.source(), current, &store);
    fake.deliver(QStringLiteral("DZ"));
    EXPECT_EQ(current.locale(), fr);
    EXPECT_EQ(current.country(), QStringLiteral("DZ"));
}

TEST_F(RegionalLocaleSyncTest, WithoutCompanyCountryTheStoredChoiceCountsOnlyOnADeviceWithoutCompanyData)
{
    auto task = store.write(QStringLiteral("country"), QStringLiteral("DZ"));
    EXPECT_EQ(RegionalLocaleSync::countryOf(std::nullopt, &store), QStringLiteral("DZ"));
    EXPECT_EQ(RegionalLocaleSync::countryOf(QString(), &store), QStringLiteral("DZ"));
    EXPECT_EQ(RegionalLocaleSync::countryOf(QStringLiteral("TN"), &store), QStringLiteral("TN"));
    EXPECT_EQ(RegionalLocaleSync::countryOf(std::nullopt, nullptr), std::nullopt);
    auto task2 = store.write(QStringLiteral("local_data_company_id"), 12);
    EXPECT_EQ(RegionalLocaleSync::countryOf(std::nullopt, &store), std::nullopt);
}

TEST_F(RegionalLocaleSyncTest, NoDatabaseWatchesNothing)
{
    RegionalLocaleSync sync({}, current, &store);
    EXPECT_EQ(current.locale(), ar);
    EXPECT_EQ(switches, 0);
}

TEST_F(RegionalLocaleSyncTest, FollowsTheCompanyRowOfTheDatabase)
{
    using namespace korvo::db;
    korvo::test::TempFolder folder;
    auto database = AppDatabase::forTesting(folder.path(QStringLiteral("pos_db.sqlite")));
    const auto settle = [&] {
        for (int i = 0; i < 2; ++i) {
            korvo::test::await(database->run([](Connection &) {}));
            QCoreApplication::processEvents();
        }
    };
    RegionalLocaleSync sync(companyCountrySource(*database), current, &store);
    settle(); // no company row yet: nothing applied
    EXPECT_EQ(switches, 0);

    const qint64 id = korvo::test::await(database->run([&](Connection &) {
        return database->companySettingsDao().insert(
            CompanySettingsCompanion { .name = QStringLiteral("Shop"), .country = QStringLiteral("DZ") });
    }));
    settle();
    EXPECT_EQ(current.locale(), arDz);

    korvo::test::await(database->run([&](Connection &) {
        return database->companySettingsDao().insertOrUpdate(
            CompanySettingsCompanion { .id = id, .country = QStringLiteral("TN") });
    }));
    settle();
    EXPECT_EQ(current.locale(), ar);
    EXPECT_EQ(switches, 2);
}

} // namespace
