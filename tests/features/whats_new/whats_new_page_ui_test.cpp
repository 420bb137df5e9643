#include "core/settings/preference_store.h"
#include "core/theme/appearance.h"
#include "fault_injector.h"
#include "features/auth/auth_ui_test_support.h"
#include "features/whats_new/data/whats_new_repository.h"
#include "features/whats_new/presentation/pages/whats_new_page.h"
#include "support/artifacts.h"
#include "support/async.h"
#include "support/demo_server_session.h"
#include "support/eventually.h"
#include "support/test_registry.h"

#include <QAbstractButton>
#include <QTest>
#include <gtest/gtest.h>

namespace korvo::whats_new {
namespace {

constexpr qint64 kWnpHour = 60LL * 60 * 1000;
constexpr qint64 kWnpNow = 1'800'000'000'000;

const char *kWnpCopy = R"([
    {"id": 2, "icon": "invoice", "color": "green", "title": {"ar": "فواتير أسرع", "en": "Faster invoices"},
     "body": {"en": "Save with Enter."}},
    {"id": 1, "icon": "unknown", "title": {"fr": "Seulement en français"}}
])";

class WhatsNewPageTest : public ::testing::Test, public test::DemoServerSession {
protected:
    WhatsNewPageTest()
    {
        start();
        repository = std::make_unique<WhatsNewRepository>(*client, store, [this] { return now; });
    }
    void storeCopy(qint64 age)
    {
        test::await(store.setString(WhatsNewRepository::kItemsKey, QString::fromUtf8(kWnpCopy)));
        test::await(store.setInt(WhatsNewRepository::kCachedAtKey, now - age));
    }
    void serverFails()
    {
        server::FaultRule rule;
        rule.path = QStringLiteral("/whats-new");
        rule.status = 503;
        api->faults().add(rule);
    }
    std::unique_ptr<WhatsNewPage> open(const QString &language = QStringLiteral("en"))
    {
        auto cubit = std::make_shared<WhatsNewCubit>(*repository);
        auto page = std::make_unique<WhatsNewPage>(cubit, language, [this] { ++backs; });
        page->resize(420, 800);
        page->show();
        test::await(cubit->load());
        return page;
    }

    test::TestRegistry registry;
    MemoryPreferenceStore store;
    qint64 now = kWnpNow;
    std::unique_ptr<WhatsNewRepository> repository;
    int backs = 0;
};

TEST_F(WhatsNewPageTest, FreshCopyShowsNumberedCardsInTheLanguageWithArabicFallback)
{
    storeCopy(5 * kWnpHour);
    auto page = open();
    EXPECT_EQ(page->shownBody(), QStringLiteral("cards"));
    EXPECT_FALSE(page->showsCachedNotice());
    // The second item has no English nor Arabic title: it shows an empty one.
    EXPECT_EQ(page->cardTitles(), QStringList({ QStringLiteral("Faster invoices"), QString() }));
    EXPECT_TRUE(page->findChild<QWidget *>(QStringLiteral("whatsNewCard2")));
    EXPECT_TRUE(page->findChild<QWidget *>(QStringLiteral("whatsNewFooter")));

    auto *back = page->findChild<QAbstractButton *>(QStringLiteral("whatsNewBack"));
    ASSERT_TRUE(back);
    back->click();
    EXPECT_EQ(backs, 1);
}

TEST_F(WhatsNewPageTest, StaleCopyStaysWithTheOfflineNoticeWhenTheServerFails)
{
    storeCopy(7 * kWnpHour);
    serverFails();
    auto page = open();
    TRY_ASSERT_EQ(page->shownBody(), QStringLiteral("cards"));
    EXPECT_TRUE(page->showsCachedNotice());
    EXPECT_EQ(page->cardTitles().size(), 2);
}

TEST_F(WhatsNewPageTest, NothingStoredAndNoServerGivesRetryWhichRecovers)
{
    serverFails();
    auto page = open();
    TRY_ASSERT_EQ(page->shownBody(), QStringLiteral("failure"));
    api->faults().clear();
    auto *retry = page->findChild<QAbstractButton *>(QStringLiteral("whatsNewRetry"));
    ASSERT_TRUE(retry);
    retry->click();
    TRY_ASSERT_EQ(page->shownBody(), QStringLiteral("cards"));
    EXPECT_FALSE(page->showsCachedNotice());
}

TEST_F(WhatsNewPageTest, Screenshots)
{
    storeCopy(7 * kWnpHour);
    serverFails();
    for (const bool dark : { false, true }) {
        for (const Qt::LayoutDirection direction : { Qt::LeftToRight, Qt::RightToLeft }) {
            registry.appearance().dark = dark;
            const bool rtl = direction == Qt::RightToLeft;
            test::useTranslations(registry, rtl ? QStringLiteral("ar") : QStringLiteral("en"));
            auto page = open(rtl ? QStringLiteral("ar") : QStringLiteral("en"));
            page->setLayoutDirection(direction);
            TRY_ASSERT_TRUE(page->showsCachedNotice());
            QCoreApplication::processEvents();
            EXPECT_TRUE(test::saveArtifact(page->grab().toImage(),
                QStringLiteral("whats_new_%1_%2.png")
                    .arg(dark ? QStringLiteral("dark") : QStringLiteral("light"),
                        rtl ? QStringLiteral("rtl") : QStringLiteral("ltr"))));
        }
    }
}

} // namespace
} // namespace korvo::whats_new
