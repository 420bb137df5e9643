#include "core/barcode/barcode_normalizer.h"
#include "core/links/link_policy.h"
#include "core/links/share_origin.h"
#include "core/links/web_links.h"
#include "core/links/whatsapp_number.h"
#include "core/settings/preference_store.h"
#include "core/utils/safe_file_name.h"

#include <gtest/gtest.h>

namespace {

using namespace korvo;

struct ChatCase {
    const char *phone;
    const char *dial;
    const char *expected;
};

class WhatsAppNumber : public ::testing::TestWithParam<ChatCase> { };

TEST_P(WhatsAppNumber, Digits)
{
    const ChatCase &c = GetParam();
    EXPECT_EQ(whatsapp_number::whatsAppNumber(QString::fromUtf8(c.phone), QString::fromUtf8(c.dial)),
        QString::fromUtf8(c.expected));
}

INSTANTIATE_TEST_SUITE_P(Cases, WhatsAppNumber,
    ::testing::Values(ChatCase { "0551 23 45 67", "+213", "213551234567" },
        ChatCase { "+213 551 23 45 67", "+213", "213551234567" },
        ChatCase { "00213551234567", "+20", "213551234567" },
        ChatCase { "٠٥٥١٢٣٤٥٦٧", "+213", "213551234567" }, // Arabic-Indic digits
        ChatCase { "۰۵۵۱۲۳۴۵۶۷", "+213", "213551234567" }, // extended Arabic-Indic digits
        ChatCase { "0551\u200B234567", "+213", "213551234567" },
        ChatCase { "00551234567", "", "551234567" }, // "00" is international: its own country code
        ChatCase { "0551234567", "", "0551234567" }, // no dial code keeps the zeros
        ChatCase { "0551-234-567", "n/a", "0551234567" }, ChatCase { "phone", "+213", "" },
        ChatCase { "", "+213", "" }));

TEST(DialCode, LooksUpTheFirstBlankFallsBack)
{
    using whatsapp_number::dialCodeFor;
    EXPECT_EQ(dialCodeFor(std::nullopt, std::nullopt), QStringLiteral("+20"));
    EXPECT_EQ(dialCodeFor(QStringLiteral("  "), QStringLiteral("")), QStringLiteral("+20"));
    EXPECT_EQ(dialCodeFor(QStringLiteral(" dz "), std::nullopt), QStringLiteral("+213"));
    EXPECT_EQ(dialCodeFor(QString(), QStringLiteral("fr")), QStringLiteral("+33"));
    EXPECT_EQ(dialCodeFor(QStringLiteral("ZZ"), QStringLiteral("DZ")), QString());
    EXPECT_EQ(dialCodeFor(QStringLiteral("CA"), std::nullopt), QStringLiteral("+1"));
}

TEST(BarcodeNormalizer, DropsControlsAndMakesDigitsLatin)
{
    EXPECT_EQ(
        BarcodeNormalizer::normalize(QStringLiteral("\t 12\u200F3\u007F٤۵ab\n")), QStringLiteral("12345ab"));
}

TEST(WebLinks, LanguageSegmentOnlyForEnglishAndFrench)
{
    const WebLinks links(QStringLiteral("http://127.0.0.1:8080/"));
    EXPECT_EQ(links.terms(QStringLiteral("fr-DZ")), QStringLiteral("http://127.0.0.1:8080/fr/terms"));
    EXPECT_EQ(links.terms(QStringLiteral("FR_fr")), QStringLiteral("http://127.0.0.1:8080/fr/terms"));
    EXPECT_EQ(links.terms(QStringLiteral("ar")), QStringLiteral("http://127.0.0.1:8080/terms"));
    EXPECT_EQ(links.privacy(QStringLiteral("ar-DZ")), QStringLiteral("http://127.0.0.1:8080/privacy"));
    EXPECT_EQ(links.home(QStringLiteral("en_US")), QStringLiteral("http://127.0.0.1:8080/en"));
    EXPECT_EQ(links.home(QStringLiteral("de")), QStringLiteral("http://127.0.0.1:8080"));
}

TEST(WebLinks, BaseFromSettingsOnlyWhenSafe)
{
    MemoryPreferenceStore store;
    EXPECT_EQ(WebLinks::fromSettings(store).home(QStringLiteral("ar")), WebLinks::defaultBase());
    (void)store.write(WebLinks::settingKey, QStringLiteral("http://example.com"));
    EXPECT_EQ(WebLinks::fromSettings(store).home(QStringLiteral("ar")), WebLinks::defaultBase());
    (void)store.write(WebLinks::settingKey, QStringLiteral("http://127.0.0.1:9"));
    EXPECT_EQ(WebLinks::fromSettings(store).home(QStringLiteral("ar")), QStringLiteral("http://127.0.0.1:9"));
}

TEST(ShareOrigin, VisiblePartOrScreenCentre)
{
    using share_origin::resolveShareOrigin;
    const QSizeF screen(400, 300);
    EXPECT_EQ(resolveShareOrigin(QRectF(350, 250, 100, 100), screen), QRectF(350, 250, 50, 50));
    EXPECT_EQ(resolveShareOrigin(QRectF(500, 10, 20, 20), screen), QRectF(199.5, 149.5, 1, 1));
    EXPECT_EQ(resolveShareOrigin(std::nullopt, screen), QRectF(199.5, 149.5, 1, 1));
    EXPECT_EQ(resolveShareOrigin(QRectF(0, 0, 10, 10), QSizeF()), QRectF(0, 0, 1, 1));
}

TEST(LinkPolicy, OnlyWebPhoneMailAndKnownDataTypes)
{
    for (const char *ok : { "https://korvo.app/terms", "http://127.0.0.1/x", "tel:+213551234567",
             "mailto:a@b.dz", "data:application/pdf;base64,JVBE", "data:image/png;base64,iVBO" }) {
        EXPECT_TRUE(isExternalLinkAllowed(QUrl(QString::fromUtf8(ok)))) << ok;
    }
    for (const char *refused : { "file:///etc/passwd", "javascript:alert(1)", "smb://host/share",
             "data:text/html;base64,PHNjcmlwdD4=", "data:,hello", "https://", "ftp://host/a" }) {
        EXPECT_FALSE(isExternalLinkAllowed(QUrl(QString::fromUtf8(refused)))) << refused;
    }
}

TEST(LinkPolicy, RefusedLinkNeverReachesTheLauncher)
{
    struct Recorder : UrlLauncher {
        QList<QUrl> opened;
        bool open(const QUrl &url) override
        {
            opened.append(url);
            return true;
        }
    } launcher;
    EXPECT_FALSE(openExternalLink(launcher, QUrl(QStringLiteral("file:///tmp/x"))));
    EXPECT_TRUE(openExternalLink(launcher, QUrl(QStringLiteral("tel:0551"))));
    EXPECT_EQ(launcher.opened, QList<QUrl> { QUrl(QStringLiteral("tel:0551")) });
}

TEST(SafeFileName, KeepsLettersDigitsDashUnderscore)
{
    using safe_file_name::fileName;
    EXPECT_EQ(fileName(QStringLiteral("Sales: May 2024.pdf")), QStringLiteral("Sales_May_2024.pdf"));
    EXPECT_EQ(fileName(QStringLiteral("../../etc/passwd")), QStringLiteral("etc_passwd"));
    EXPECT_EQ(fileName(QStringLiteral("فاتورة 12/3.pdf")), QStringLiteral("فاتورة_12_3.pdf"));
    EXPECT_EQ(fileName(QStringLiteral("INV-0001_a.p/df")), QStringLiteral("INV-0001_a_p_df"));
    EXPECT_EQ(fileName(QStringLiteral("???.xlsx")), QStringLiteral("export.xlsx"));
    EXPECT_EQ(fileName(QString()), QStringLiteral("export"));
}

} // namespace
