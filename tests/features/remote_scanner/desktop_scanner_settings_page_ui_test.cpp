#include "core/barcode/barcode_ingest.h"
#include "core/links/link_policy.h"
#include "core/localisation/app_locales.h"
#include "core/localisation/translation_tables.h"
#include "core/theme/appearance.h"
#include "core/theme/korvo_palette.h"
#include "design/components/korvo_button.h"
#include "design/components/korvo_controls.h"
#include "design/foundation/korvo_label.h"
#include "features/remote_scanner/presentation/cubit/desktop_scanner_cubit.h"
#include "features/remote_scanner/presentation/cubit/scanner_firewall_cubit.h"
#include "features/remote_scanner/presentation/mixins/remote_scan_target.h"
#include "features/remote_scanner/presentation/pages/desktop_scanner_settings_page.h"
#include "features/remote_scanner/presentation/widgets/focused_text_injector.h"
#include "features/remote_scanner/presentation/widgets/scanner_firewall_card.h"
#include "remote_scanner_fixture.h"
#include "support/artifacts.h"
#include "support/eventually.h"
#include "support/test_registry.h"
#include "support/tour_anchor_check.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <chrono>

namespace korvo::test {
namespace {

using namespace std::chrono_literals;

class RsUiFirewall : public ScannerFirewall {
public:
    QCoro::Task<ScannerFirewallStatus> check() override { co_return status; }
    QCoro::Task<ScannerFirewallFixResult> allow() override { co_return ScannerFirewallFixResult::cancelled; }
    ScannerFirewallStatus status = ScannerFirewallStatus::blocked;
};

class RsUiLauncher : public UrlLauncher {
public:
    bool open(const QUrl &url) override
    {
        opened.append(url);
        return true;
    }
    QList<QUrl> opened;
};

class RsPageTest : public RsHostFixture {
protected:
    RsPageTest()
    {
        cubit = std::make_shared<DesktopScannerCubit>(*host, bus, clock, [this] { return currentTime(); });
        DesktopScannerSettingsPage::Inputs inputs;
        inputs.launcher = &launcher;
        inputs.firewall = [this] { return std::make_unique<ScannerFirewallCubit>(firewall); };
        page = std::make_unique<DesktopScannerSettingsPage>(cubit, inputs);
        cubit->load();
        page->resize(1100, 1400);
        page->show();
    }
    ~RsPageTest() override
    {
        page.reset();
        cubit->close();
    }

    void useLanguage(const QString &language)
    {
        if (!registry.registry().isRegistered<Translator>()) {
            registry.registry().registerLazySingleton<Translator>(
                [this] { return std::make_shared<TableTranslator>(registry.locale()); });
        }
        registry.locale().switchTo(AppLocale { language, {} });
    }

    KorvoButton *buttonWithText(QWidget *root, const QString &text)
    {
        for (KorvoButton *b : root->findChildren<KorvoButton *>()) {
            if (b->text() == text && b->isVisible()) {
                return b;
            }
        }
        return nullptr;
    }

    TestRegistry registry;
    RsUiFirewall firewall;
    RsUiLauncher launcher;
    std::shared_ptr<DesktopScannerCubit> cubit;
    std::unique_ptr<DesktopScannerSettingsPage> page;
};

TEST(RsPageFormat, MinutesAndTwoDigitSeconds)
{
    const std::vector<std::pair<int, const char *>> cases
        = { { 120, "2:00" }, { 119, "1:59" }, { 5, "0:05" }, { 0, "0:00" } };
    for (const auto &[seconds, text] : cases) {
        EXPECT_EQ(remote_scanner_page::formatted(seconds), QString::fromLatin1(text));
    }
}

TEST_F(RsPageTest, ShowQrStartsTheHostCountsDownAndTurnsRedAtThirty)
{
    ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
    expectTourAnchors(page.get(),
        { QStringLiteral("x.rs.enable"), QStringLiteral("x.rs.app"), QStringLiteral("x.rs.pair"),
            QStringLiteral("x.rs.devices"), QStringLiteral("x.rs.test") });
    EXPECT_EQ(page->statusLine()->text(), QStringLiteral("remote_scanner.enable_hint"));
    EXPECT_FALSE(page->testButton()->isEnabled()) << "no phone connected";
    EXPECT_EQ(page->firewallCard(), nullptr) << "the firewall card shows only while switched on";

    QTest::mouseClick(page->showQrButton(), Qt::LeftButton);
    TRY_ASSERT_TRUE(page->qrCard()->isVisible());
    EXPECT_FALSE(page->pairCard()->isVisible());
    EXPECT_FALSE(page->enableSwitch()->value()) << "the switch stays off";
    EXPECT_TRUE(host->isRunning());
    EXPECT_TRUE(page->qrView()->isDrawable());
    EXPECT_TRUE(page->expiryLabel()->text().startsWith(QStringLiteral("remote_scanner.pair_expires_in")));

    const QColor danger = QColor::fromRgba(KorvoColors::danger);
    offsetMs = 88'500; // 31.5 s left
    clock->advance(1s);
    TRY_ASSERT_EQ(cubit->state().pairingSecondsLeft, 31);
    EXPECT_NE(page->expiryLabel()->style().qcolor(), danger);
    offsetMs = 89'500;
    clock->advance(1s);
    TRY_ASSERT_EQ(cubit->state().pairingSecondsLeft, 30);
    EXPECT_EQ(page->expiryLabel()->style().qcolor(), danger);

    offsetMs = 120'000;
    clock->advance(1s);
    TRY_ASSERT_TRUE(page->pairCard()->isVisible());
    EXPECT_FALSE(host->hasPendingPairing());
}

TEST_F(RsPageTest, TilesTestPanelAndRemoval)
{
    await(host->start());
    RsPhone named(port());
    ASSERT_FALSE(pairPhone(named, QStringLiteral("phone-1"), QStringLiteral("Pixel")).isEmpty());
    PairedDevice stranger;
    stranger.id = QStringLiteral("phone-2");
    stranger.platform = QStringLiteral("ios");
    stranger.pairedAt = base;
    await(devices.upsert(stranger));
    cubit->load();
    TRY_ASSERT_EQ(page->devicesList()->findChildren<QWidget *>(QStringLiteral("PairedDeviceTile")).size(), 2);
    QStringList texts;
    for (KorvoLabel *label : page->devicesList()->findChildren<KorvoLabel *>()) {
        texts.append(label->text());
    }
    EXPECT_TRUE(texts.contains(QStringLiteral("remote_scanner.unknown_device")));
    EXPECT_TRUE(texts.contains(QStringLiteral("remote_scanner.never_connected")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Pixel")));

    TRY_ASSERT_TRUE(page->testButton()->isEnabled());
    QTest::mouseClick(page->testButton(), Qt::LeftButton);
    ASSERT_TRUE(cubit->isTesting());
    named.send({ { "type", "barcode" }, { "barcode", "4006381333931" } });
    TRY_ASSERT_TRUE(page->testResult()->isVisible());
    EXPECT_EQ(page->testCode()->text(), QStringLiteral("4006381333931"));
    EXPECT_TRUE(typed.isEmpty()) << "in test mode no other screen nor field gets it";

    QWidget *tile = nullptr;
    for (QWidget *t : page->devicesList()->findChildren<QWidget *>(QStringLiteral("PairedDeviceTile"))) {
        if (t->property("deviceId").toString() == u"phone-1") {
            tile = t;
        }
    }
    ASSERT_NE(tile, nullptr);
    QTest::mouseClick(tile->findChild<KorvoButton *>(QStringLiteral("RemoveDeviceButton")), Qt::LeftButton);
    KorvoButton *confirm = nullptr;
    TRY_ASSERT_TRUE((confirm = buttonWithText(page.get(), QStringLiteral("delete"))) != nullptr);
    QTest::mouseClick(confirm, Qt::LeftButton);
    ASSERT_TRUE(named.waitClosed());
    EXPECT_EQ(named.closeCode, 4403);
    TRY_ASSERT_EQ(page->devicesList()->findChildren<QWidget *>(QStringLiteral("PairedDeviceTile")).size(), 1);
}

TEST_F(RsPageTest, SwitchingOnShowsTheFirewallCardWhenBlocked)
{
    ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
    QTest::mouseClick(page->enableSwitch(), Qt::LeftButton);
    TRY_ASSERT_TRUE(cubit->state().running);
    EXPECT_TRUE(config.isEnabled());
    EXPECT_EQ(page->statusLine()->text(), QStringLiteral("remote_scanner.server_ready"));
    TRY_ASSERT_TRUE(page->firewallCard() != nullptr && page->firewallCard()->isVisible());
    QTest::mouseClick(page->enableSwitch(), Qt::LeftButton);
    TRY_ASSERT_TRUE(page->firewallCard() == nullptr);
    EXPECT_FALSE(host->isRunning());
}

// The pairing QR as the phone's camera sees it: read back from the page's own picture.
TEST_F(RsPageTest, ScreenshotsAndTheQrCodeReadsBack)
{
    await(host->start());
    RsPhone phone(port());
    ASSERT_FALSE(pairPhone(phone, QStringLiteral("phone-1"), QStringLiteral("Caisse 2")).isEmpty());
    PairedDevice other;
    other.id = QStringLiteral("phone-2");
    other.name = QStringLiteral("iPhone 13");
    other.model = QStringLiteral("iPhone14,5");
    other.platform = QStringLiteral("ios");
    other.pairedAt = base;
    other.lastConnectedAt = base.addDays(-2);
    await(devices.upsert(other));
    await(cubit->setEnabled(true));
    await(cubit->startPairing());
    ASSERT_TRUE(cubit->state().pairing.has_value());
    const QString payload = cubit->state().pairing->encode();

    struct Look {
        bool dark;
        Qt::LayoutDirection direction;
        const char *language;
        const char *file;
    };
    const std::vector<Look> looks = {
        { false, Qt::LeftToRight, "en", "remote_scanner_light_ltr.png" },
        { true, Qt::LeftToRight, "fr", "remote_scanner_dark_ltr.png" },
        { false, Qt::RightToLeft, "ar", "remote_scanner_light_rtl.png" },
        { true, Qt::RightToLeft, "ar", "remote_scanner_dark_rtl.png" },
    };
    QTemporaryDir dir;
    bool checkedQr = false;
    for (const Look &look : looks) {
        registry.appearance().dark = look.dark;
        useLanguage(QString::fromLatin1(look.language));
        cubit->close();
        cubit = std::make_shared<DesktopScannerCubit>(*host, bus, clock, [this] { return currentTime(); });
        DesktopScannerSettingsPage::Inputs inputs;
        inputs.launcher = &launcher;
        inputs.firewall = [this] { return std::make_unique<ScannerFirewallCubit>(firewall); };
        page = std::make_unique<DesktopScannerSettingsPage>(cubit, inputs);
        page->setLayoutDirection(look.direction);
        cubit->load();
        await(cubit->startPairing());
        page->resize(1100, 1500);
        page->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
        TRY_ASSERT_TRUE(page->firewallCard() != nullptr && page->firewallCard()->isVisible());
        QTest::qWait(50);
        const QImage shot = page->grab().toImage();
        EXPECT_TRUE(saveArtifact(shot, QString::fromLatin1(look.file)));
        if (!checkedQr) {
            const QString file = dir.filePath(QStringLiteral("page.png"));
            ASSERT_TRUE(shot.save(file));
            QProcess zbar;
            zbar.start(QStringLiteral("zbarimg"), { QStringLiteral("--raw"), QStringLiteral("-q"), file });
            if (!zbar.waitForStarted(5000)) {
                GTEST_SKIP() << "zbarimg is not installed (zbar-tools)";
            }
            ASSERT_TRUE(zbar.waitForFinished(20'000));
            EXPECT_EQ(
                QString::fromUtf8(zbar.readAllStandardOutput()).trimmed(), cubit->state().pairing->encode());
            EXPECT_NE(cubit->state().pairing->encode(), payload) << "each QR code is a new pairing";
            checkedQr = true;
        }
    }
}

TEST(RsFocusedField, TypesIntoTheFocusedFieldReplacingItsSelection)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *line = new QLineEdit(QStringLiteral("abXYcd"));
    auto *password = new QLineEdit;
    password->setEchoMode(QLineEdit::Password);
    auto *readOnly = new QLineEdit(QStringLiteral("fixed"));
    readOnly->setReadOnly(true);
    auto *notes = new QPlainTextEdit;
    layout->addWidget(line);
    layout->addWidget(password);
    layout->addWidget(readOnly);
    layout->addWidget(notes);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();

    QSignalSpy edited(line, &QLineEdit::textEdited);
    line->setFocus();
    line->setSelection(2, 2);
    TRY_ASSERT_TRUE(line->hasFocus());
    EXPECT_TRUE(FocusedTextInjector::inject(QStringLiteral("123")));
    EXPECT_EQ(line->text(), QStringLiteral("ab123cd"));
    EXPECT_EQ(line->cursorPosition(), 5);
    EXPECT_EQ(edited.count(), 1) << "the field reacts as to typing";

    for (QLineEdit *refused : { password, readOnly }) {
        refused->setFocus();
        TRY_ASSERT_TRUE(refused->hasFocus());
        const QString before = refused->text();
        EXPECT_FALSE(FocusedTextInjector::hasFocusedField());
        EXPECT_FALSE(FocusedTextInjector::inject(QStringLiteral("999")));
        EXPECT_EQ(refused->text(), before);
    }
    notes->setFocus();
    TRY_ASSERT_TRUE(notes->hasFocus());
    EXPECT_TRUE(FocusedTextInjector::inject(QStringLiteral("555")));
    EXPECT_EQ(notes->toPlainText(), QStringLiteral("555"));
}

TEST(RsScanTarget, FrontScreenFirstHiddenOnesDeclineTypingWins)
{
    ScannerBarcodeBus bus([](const QString &code) { return FocusedTextInjector::inject(code); });
    BarcodeIngest ingest;
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *older = new QWidget;
    auto *newer = new QWidget;
    auto *search = new QLineEdit;
    // Only a click or the test gives it the focus, not the window's first activation.
    search->setFocusPolicy(Qt::ClickFocus);
    layout->addWidget(older);
    layout->addWidget(newer);
    layout->addWidget(search);
    QStringList got;
    new RemoteScanTarget(older, bus, ingest,
        [&](const ScannedCode &c) {
            got.append(u"older:" + c.lookupKey());
            EXPECT_EQ(c.source, BarcodeSource::remote);
            EXPECT_EQ(c.symbology, BarcodeSymbology::ean13);
            return true;
        },
        {});
    RemoteScanTarget::Options listOptions;
    listOptions.declineWhileTyping = true;
    new RemoteScanTarget(
        newer, bus, ingest,
        [&](const ScannedCode &c) {
            got.append(u"newer:" + c.lookupKey());
            return true;
        },
        listOptions);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();

    ScannedBarcode barcode;
    barcode.code = QStringLiteral("4006381333931");
    barcode.format = QStringLiteral("EAN13");
    bus.dispatch(barcode);
    EXPECT_EQ(got, QStringList { QStringLiteral("newer:4006381333931") });

    newer->hide();
    bus.dispatch(barcode);
    EXPECT_EQ(got.last(), QStringLiteral("older:4006381333931")) << "a hidden screen declines";

    newer->show();
    older->hide();
    search->setFocus();
    TRY_ASSERT_TRUE(search->hasFocus());
    got.clear();
    bus.dispatch(barcode);
    EXPECT_TRUE(got.isEmpty());
    EXPECT_EQ(search->text(), QStringLiteral("4006381333931"))
        << "a list with a focused field lets it be typed";

    delete newer;
    delete older;
    EXPECT_EQ(bus.sinkCount(), 0) << "a screen's sink goes with it";
}

} // namespace
} // namespace korvo::test
