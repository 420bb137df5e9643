#include "core/settings/preference_store.h"
#include "features/remote_scanner/data/models/paired_device.h"
#include "features/remote_scanner/data/repositories/paired_device_repository.h"
#include "features/remote_scanner/data/repositories/scanner_config_repository.h"
#include "features/remote_scanner/data/services/lan_address_resolver.h"
#include "features/remote_scanner/data/services/scanner_barcode_bus.h"
#include "features/remote_scanner/data/services/scanner_credentials.h"
#include "support/async.h"

#include <QRegularExpression>
#include <gtest/gtest.h>
#include <stdexcept>

namespace korvo::test {
namespace {

TEST(RsCredentials, TokensAreUrlSafeRandomAndComparedByDigest)
{
    const QString a = ScannerCredentials::generateToken();
    const QString b = ScannerCredentials::generateToken();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[A-Za-z0-9_-]{43}$")).match(a).hasMatch())
        << a.toStdString();
    EXPECT_NE(a, b);
    const QString digest = ScannerCredentials::digest(a);
    EXPECT_EQ(digest, digest.toLower());
    EXPECT_EQ(digest.size(), 64);
    EXPECT_TRUE(ScannerCredentials::matches(a, digest));
    EXPECT_FALSE(ScannerCredentials::matches(b, digest));
    EXPECT_FALSE(ScannerCredentials::matches(a, digest.left(63)));
    EXPECT_FALSE(ScannerCredentials::matches(a, digest.toUpper())) << "the stored form is lower-case";
}

TEST(RsLanAddresses, PrivateIPv4Only)
{
    const std::vector<std::pair<const char *, bool>> cases = {
        { "10.1.2.3", true },
        { "172.16.0.1", true },
        { "172.31.255.1", true },
        { "192.168.0.1", true },
        { "172.15.0.1", false },
        { "172.32.0.1", false },
        { "127.0.0.1", false },
        { "169.254.1.1", false },
        { "8.8.8.8", false },
        { "fe80::1", false },
        { "10.1.2", false },
        { "x.1.2.3", false },
    };
    for (const auto &[address, expected] : cases) {
        EXPECT_EQ(LanAddressResolver::isPrivateIPv4(QString::fromLatin1(address)), expected) << address;
    }
}

TEST(RsLanAddresses, WirelessFirstVirtualLastNothingDropped)
{
    EXPECT_EQ(LanAddressResolver::score(QStringLiteral("Wi-Fi"), QStringLiteral("192.168.1.20")), 100);
    EXPECT_EQ(LanAddressResolver::score(QStringLiteral("Ethernet"), QStringLiteral("10.0.0.5")), 80);
    EXPECT_EQ(
        LanAddressResolver::score(QStringLiteral("vEthernet (WSL)"), QStringLiteral("172.17.0.1")), -270);
    const QStringList ranked = LanAddressResolver::rank({
        { QStringLiteral("docker0"), QStringLiteral("172.18.0.1") },
        { QStringLiteral("eno1"), QStringLiteral("10.0.0.7") },
        { QStringLiteral("Ethernet"), QStringLiteral("10.0.0.5") },
        { QStringLiteral("Wi-Fi"), QStringLiteral("192.168.1.20") },
        { QStringLiteral("lo"), QStringLiteral("127.0.0.1") },
        { QStringLiteral("Ethernet 2"), QStringLiteral("10.0.0.6") },
    });
    EXPECT_EQ(ranked,
        (QStringList { QStringLiteral("192.168.1.20"), QStringLiteral("10.0.0.5"), QStringLiteral("10.0.0.6"),
            QStringLiteral("10.0.0.7"), QStringLiteral("172.18.0.1") }));
}

TEST(RsPairedDevices, StoredListReadsByItsRules)
{
    MemoryPreferenceStore store;
    PairedDeviceRepository repository(store);
    const QString key = QStringLiteral("remote_scanner_paired_devices");
    struct Case {
        const char *stored;
        QStringList ids;
    };
    const std::vector<Case> cases = {
        { "", {} },
        { "not json", {} },
        { R"({"id":"a"})", {} },
        { R"([{"id":"a"},5,{"id":""},{"name":"x"},{"id":"b"}])",
            { QStringLiteral("a"), QStringLiteral("b") } },
        { R"([{"id":"a"},{"id":"b","name":7}])", {} },
        { R"([{"id":"a","scan_count":"3"}])", {} },
    };
    for (const Case &c : cases) {
        (void)await(store.setString(key, QString::fromUtf8(c.stored)));
        QStringList ids;
        for (const PairedDevice &d : repository.getAll()) {
            ids.append(d.id);
        }
        EXPECT_EQ(ids, c.ids) << c.stored;
    }
    (void)await(
        store.setString(key, QStringLiteral(R"([{"id":"a","scan_count":4.9,"paired_at":"garbage"}])")));
    const PairedDevice read = repository.getAll().front();
    EXPECT_EQ(read.scanCount, 4);
    EXPECT_EQ(read.pairedAt, QDateTime::fromMSecsSinceEpoch(0, Qt::UTC));
    EXPECT_FALSE(read.lastConnectedAt.has_value());
}

TEST(RsPairedDevices, WritesKeepKeyOrderAndMoveTheUpdatedPhoneLast)
{
    MemoryPreferenceStore store;
    PairedDeviceRepository repository(store);
    PairedDevice a;
    a.id = QStringLiteral("a");
    a.tokenHash = QString(64, QLatin1Char('0'));
    a.pairedAt = QDateTime(QDate(2026, 3, 1), QTime(10, 20, 30, 5));
    PairedDevice b = a;
    b.id = QStringLiteral("b");
    await(repository.upsert(a));
    await(repository.upsert(b));
    PairedDeviceRepository::Touch touch;
    touch.barcodeAt = QDateTime(QDate(2026, 3, 2), QTime(8, 0));
    touch.incrementScans = true;
    await(repository.touch(QStringLiteral("a"), touch));
    await(repository.touch(QStringLiteral("nobody"), touch));

    const QList<PairedDevice> all = repository.getAll();
    ASSERT_EQ(all.size(), 2);
    EXPECT_EQ(all[0].id, QStringLiteral("b"));
    EXPECT_EQ(all[1].scanCount, 1);
    EXPECT_EQ(all[1].lastBarcodeAt, touch.barcodeAt);
    const QString stored = *store.getString(QStringLiteral("remote_scanner_paired_devices"));
    EXPECT_TRUE(
        stored.startsWith(QStringLiteral(R"([{"id":"b","name":"","model":"","platform":"","token_hash":")")))
        << stored.toStdString();
    EXPECT_TRUE(stored.contains(QStringLiteral(
        R"("paired_at":"2026-03-01T10:20:30.005","last_connected_at":null,"last_barcode_at":null,"scan_count":0})")))
        << stored.toStdString();

    await(repository.remove(QStringLiteral("b")));
    EXPECT_EQ(repository.getAll().size(), 1);
}

TEST(RsScannerConfig, DesktopIdIsMadeOnceAndRemadeWhenDeleted)
{
    MemoryPreferenceStore store;
    ScannerConfigRepository config(store);
    EXPECT_EQ(config.preferredPort(), 47653);
    EXPECT_FALSE(config.isEnabled());
    const QString id = config.desktopId();
    EXPECT_EQ(id.size(), 36);
    EXPECT_EQ(ScannerConfigRepository(store).desktopId(), id) << "the same across restarts";
    (void)await(store.remove(QStringLiteral("remote_scanner_desktop_id")));
    EXPECT_NE(config.desktopId(), id);
}

TEST(RsBarcodeBus, NewestSinkFirstThenOlderThenTheFocusedField)
{
    QStringList typed;
    QStringList seen;
    ScannerBarcodeBus bus([&](const QString &code) {
        typed.append(code);
        return true;
    });
    bool olderTakes = false;
    auto removeOlder = bus.registerSink([&](const ScannedBarcode &b) {
        seen.append(u"older:" + b.code);
        return olderTakes;
    });
    auto removeThrowing = bus.registerSink([&](const ScannedBarcode &) -> bool {
        seen.append(QStringLiteral("throwing"));
        throw std::runtime_error("boom");
    });
    std::function<void()> removeLate;
    auto removeNewer = bus.registerSink([&](const ScannedBarcode &b) {
        seen.append(u"newer:" + b.code);
        // A screen opened while a barcode is offered waits for the next one.
        if (!removeLate) {
            removeLate = bus.registerSink([&](const ScannedBarcode &) {
                seen.append(QStringLiteral("late"));
                return true;
            });
        }
        return false;
    });
    ScannedBarcode barcode;
    barcode.code = QStringLiteral("1");
    bus.dispatch(barcode);
    EXPECT_EQ(seen,
        (QStringList { QStringLiteral("newer:1"), QStringLiteral("throwing"), QStringLiteral("older:1") }));
    EXPECT_EQ(typed, QStringList { QStringLiteral("1") });

    seen.clear();
    removeLate();
    removeLate();
    removeThrowing();
    olderTakes = true;
    barcode.code = QStringLiteral("2");
    bus.dispatch(barcode);
    EXPECT_EQ(seen, (QStringList { QStringLiteral("newer:2"), QStringLiteral("older:2") }));
    EXPECT_EQ(typed, QStringList { QStringLiteral("1") }) << "a taken barcode is not typed";
    removeNewer();
    removeOlder();
    EXPECT_EQ(bus.sinkCount(), 0);
}

} // namespace
} // namespace korvo::test
