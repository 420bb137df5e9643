#include "core/localisation/app_locales.h"
#include "core/localisation/latin_digits.h"
#include "core/localisation/translation_tables.h"
#include "support/log_capture.h"
#include "support/temp_files.h"

#include <QDirIterator>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QSettings>
#include <gtest/gtest.h>

namespace {
namespace translations_test {

using namespace korvo;
using json = nlohmann::ordered_json;

const AppLocale ar { QStringLiteral("ar"), {} };
const AppLocale arDz { QStringLiteral("ar"), QStringLiteral("DZ") };
const AppLocale fr { QStringLiteral("fr"), {} };

struct NormalCase {
    const char *stored;
    const char *code;
};

class NormalisedCode : public ::testing::TestWithParam<NormalCase> { };

// The stored choice becomes the current code; what does not normalise keeps "ar".
TEST_P(NormalisedCode, LoadsFromTheStoredLocale)
{
    test::TempFolder folder;
    QSettings preferences(folder.path(QStringLiteral("prefs.ini")), QSettings::IniFormat);
    if (GetParam().stored) {
        preferences.setValue(QStringLiteral("locale"), QString::fromUtf8(GetParam().stored));
    }
    CurrentLocale current;
    EXPECT_EQ(AppLanguage::loadFromStorage(current, preferences), QString::fromUtf8(GetParam().code));
    EXPECT_EQ(current.languageCode(), QString::fromUtf8(GetParam().code));
}

INSTANTIATE_TEST_SUITE_P(Cases, NormalisedCode,
    ::testing::Values(NormalCase { "ar_DZ", "ar-DZ" }, NormalCase { "FR", "fr" },
        NormalCase { "en_us", "en-US" }, NormalCase { " fr-ca-x ", "fr-CA" }, NormalCase { "en_", "en" },
        NormalCase { "", "ar" }, NormalCase { "  ", "ar" }, NormalCase { "_DZ", "ar" },
        NormalCase { nullptr, "ar" }));

TEST(AppLanguageSwitch, ResolvesUnderTheCountryAndKeepsTheChoice)
{
    test::TempFolder folder;
    QSettings preferences(folder.path(QStringLiteral("prefs.ini")), QSettings::IniFormat);
    CurrentLocale current;
    current.switchTo(fr);
    current.setCountry(QStringLiteral("DZ"));
    AppLanguageSwitch::setLanguage(current, preferences, QStringLiteral("ar"));
    EXPECT_EQ(current.locale(), arDz);
    EXPECT_EQ(preferences.value(QStringLiteral("locale")).toString(), QStringLiteral("ar_DZ"));
    AppLanguageSwitch::setLanguage(current, preferences, QStringLiteral("fr"));
    EXPECT_EQ(current.locale(), fr);

    // The next start begins where the menu left off.
    CurrentLocale next;
    AppLanguageSwitch::setLanguage(current, preferences, QStringLiteral("ar"));
    EXPECT_EQ(AppLanguage::loadFromStorage(next, preferences), QStringLiteral("ar-DZ"));
}

TEST(FreshTranslationsLoader, ARegionalTableReplacesOnlyTheTextsItHolds)
{
    const json base = FreshTranslationsLoader::parseTable(
        QStringLiteral("home.title = Home\nhome.subtitle = Welcome\ncancel = Cancel\n"));
    const json regional
        = FreshTranslationsLoader::parseTable(QStringLiteral("# only what differs\nhome.title = Accueil\n"));
    const json merged = FreshTranslationsLoader::mergeTranslations(base, regional);
    EXPECT_EQ(merged, json::parse(R"({"home":{"title":"Accueil","subtitle":"Welcome"},"cancel":"Cancel"})"));
    // A text over a nested table, and a table over a text, replace it whole.
    EXPECT_EQ(FreshTranslationsLoader::mergeTranslations(
                  base, json::parse(R"({"home":"flat","cancel":{"a":"b"}})")),
        json::parse(R"({"home":"flat","cancel":{"a":"b"}})"));
}

TEST(FreshTranslationsLoader, UsesTheBaseWhenTheRegionalTableIsMissing)
{
    test::TempFolder folder;
    QFile file(folder.path(QStringLiteral("ar.txt")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("cancel = \xd8\xa5\xd9\x84\xd8\xba\xd8\xa7\xd8\xa1\nmulti = a\\nb\n");
    file.close();
    const FreshTranslationsLoader loader(folder.root());
    test::LogCapture log;
    const std::optional<json> table = loader.load(AppLocale { QStringLiteral("ar"), QStringLiteral("SA") });
    ASSERT_TRUE(table);
    EXPECT_EQ(flattenTranslations(*table).value(QStringLiteral("cancel")), QStringLiteral("إلغاء"));
    EXPECT_EQ(flattenTranslations(*table).value(QStringLiteral("multi")), QStringLiteral("a\nb"));
    EXPECT_EQ(
        log.linesStartingWith(QStringLiteral("Regional translations ar_SA missing, using base: ")).size(), 1);
    EXPECT_FALSE(loader.load(fr));
}

TEST(TableTranslator, FollowsTheInterfaceLocaleOverTheProgramsTables)
{
    CurrentLocale current;
    TableTranslator translator(current);
    EXPECT_EQ(
        translator.translate(QStringLiteral("no_internet"), {}), QStringLiteral("لا يوجد اتصال بالإنترنت"));
    current.switchTo(arDz);
    // The Algerian table overrides this text and inherits the rest from Arabic.
    EXPECT_EQ(
        translator.translate(QStringLiteral("no_internet"), {}), QStringLiteral("ماكانش اتصال بالإنترنت"));
    EXPECT_EQ(translator.translate(QStringLiteral("cancel"), {}), QStringLiteral("إلغاء"));
    current.switchTo(fr);
    EXPECT_EQ(translator.translate(QStringLiteral("mixed_units"),
                  { QStringLiteral("2"), QStringLiteral("cartons"), QStringLiteral("3"),
                      QStringLiteral("pièces") }),
        QStringLiteral("2 cartons et 3 pièces"));
    EXPECT_EQ(translator.translateNamed(QStringLiteral("product_import.reference.selling_column"),
                  { { QStringLiteral("column"), QStringLiteral("Prix") } }),
        QStringLiteral("Les prix de vente sont lus dans la colonne « Prix »"));
    EXPECT_EQ(translator.translate(QStringLiteral("no.such.key"), {}), QStringLiteral("no.such.key"));
}

TEST(LatinDigits, NumbersFormattedByTheDefaultLocaleUseLatinDigits)
{
    const QLocale before;
    QLocale::setDefault(QLocale(QStringLiteral("ar_EG")));
    latin_digits::enforceLatinDigits();
    EXPECT_EQ(QLocale().toString(1234567), QStringLiteral("1,234,567"));
    QLocale::setDefault(before);
}

// Every key the program's sources name literally must have a text in Arabic, French and English.
TEST(TranslationTables, HoldEveryKeyTheSourcesUse)
{
    const QList<QRegularExpression> patterns {
        QRegularExpression(
            QStringLiteral(R"re(l10n::text(?:Named)?\(\s*(?:QStringLiteral\(|u)"([a-z][a-z0-9_.]*)")re")),
        QRegularExpression(
            QStringLiteral(R"re((?:Exception|Refusal)\(\s*QStringLiteral\("([a-z][a-z0-9_.]*)"\))re")),
    };
    QMap<QString, QString> used; // key -> first file naming it
    QDirIterator files(QStringLiteral(KORVO_SOURCE_DIR "/app"),
        { QStringLiteral("*.cpp"), QStringLiteral("*.h") }, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        for (const QRegularExpression &pattern : patterns) {
            for (auto it = pattern.globalMatch(text); it.hasNext();) {
                used.insert(it.next().captured(1), path.mid(int(strlen(KORVO_SOURCE_DIR)) + 1));
            }
        }
    }
    ASSERT_GT(used.size(), 20);
    const FreshTranslationsLoader loader;
    for (const char *language : { "ar", "fr", "en" }) {
        const std::optional<json> table = loader.load(AppLocale { QString::fromLatin1(language), {} });
        ASSERT_TRUE(table) << language;
        const QHash<QString, QString> texts = flattenTranslations(*table);
        QStringList missing;
        for (auto it = used.cbegin(); it != used.cend(); ++it) {
            if (texts.value(it.key()).isEmpty()) {
                missing.append(it.key() + QStringLiteral(" (") + it.value() + u')');
            }
        }
        EXPECT_TRUE(missing.isEmpty())
            << language << " lacks: " << missing.join(QStringLiteral(", ")).toStdString();
    }
}

} // namespace translations_test
} // namespace
