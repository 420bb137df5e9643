#include "core/links/whatsapp_number.h"
#include "core/settings/preference_store.h"
#include "database/app_database.h"
#include "database/connection/connection.h"
#include "support/async.h"
#include "support/temp_files.h"

#include <gtest/gtest.h>

namespace korvo {
namespace {

TEST(CompanyDialCode, CompanyRowThenTheCountrySettingThenEgypt)
{
    test::TempFolder folder;
    std::unique_ptr<db::AppDatabase> database
        = db::AppDatabase::forTesting(folder.path(QStringLiteral("pos_db.sqlite")));
    MemoryPreferenceStore settings;
    auto script = [&](const char *sql) {
        test::await(database->run([sql](db::Connection &c) { c.executeScript(QString::fromLatin1(sql)); }));
    };
    script("DELETE FROM company_settings;");
    EXPECT_EQ(test::await(whatsapp_number::companyDialCode(*database, settings)), QStringLiteral("+20"));
    (void)settings.write(QStringLiteral("country"), QStringLiteral("fr"));
    EXPECT_EQ(test::await(whatsapp_number::companyDialCode(*database, settings)), QStringLiteral("+33"));
    script("INSERT INTO company_settings (id, country) VALUES (1, 'dz');");
    EXPECT_EQ(test::await(whatsapp_number::companyDialCode(*database, settings)), QStringLiteral("+213"));
    script("UPDATE company_settings SET country = ' ';");
    EXPECT_EQ(test::await(whatsapp_number::companyDialCode(*database, settings)), QStringLiteral("+33"));
}

} // namespace
} // namespace korvo
