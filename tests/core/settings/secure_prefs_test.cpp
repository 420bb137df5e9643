#include "core/settings/secure_prefs.h"
#include "core/settings/settings_file.h"
#include "support/async.h"
#include "support/log_capture.h"
#include "support/manual_delay.h"
#include "support/temp_files.h"

#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QTest>
#include <atomic>
#include <gtest/gtest.h>
#include <qcoro/qcorosignal.h>
#include <stdexcept>
#include <thread>

namespace {
namespace secure_prefs_test {

using korvo::SecurePrefs;
using korvo::SecureStorage;
using korvo::test::await;

// Storage in memory whose operations can be made to fail or to hang until released.
class ScriptedStorage : public QObject, public SecureStorage {
    Q_OBJECT
public:
    QCoro::Task<QHash<QString, QString>> readAll() override
    {
        if (failRead) {
            throw std::runtime_error("locked");
        }
        QHash<QString, QString> copy = entries;
        co_return copy;
    }
    QCoro::Task<void> write(QString key, QString text) override
    {
        const int index = operations++;
        if (index == stallAt) {
            co_await qCoro(this, &ScriptedStorage::released);
        }
        if (index == failAt) {
            throw std::runtime_error("disk full");
        }
        entries.insert(key, text);
    }
    QCoro::Task<void> remove(QString key) override
    {
        ++operations;
        entries.remove(key);
        co_return;
    }
    void release() { Q_EMIT released(); }

    QHash<QString, QString> entries;
    bool failRead = false;
    int failAt = -1;
    int stallAt = -1;
    int operations = 0;

Q_SIGNALS:
    void released();
};

// Walks every key, as a reader that lists the settings would.
void readEveryKey(const SecurePrefs &prefs)
{
    for (const QString &key : prefs.keys()) {
        if (!prefs.read(key)) {
            ADD_FAILURE() << "a listed key has no value";
        }
    }
}

struct Store {
    Store()
    {
        delay->holds = true; // no time-out unless a test releases it
    }
    std::shared_ptr<SecurePrefs> open() { return await(SecurePrefs::open(storage, delay)); }
    std::shared_ptr<ScriptedStorage> storage = std::make_shared<ScriptedStorage>();
    std::shared_ptr<korvo::test::ManualDelay> delay = std::make_shared<korvo::test::ManualDelay>();
};

struct DecodeCase {
    const char *stored;
    QVariant expected; // invalid: reads as absent
};

class StoredEntry : public ::testing::TestWithParam<DecodeCase> { };

TEST_P(StoredEntry, LoadsAsItsKindOrNotAtAll)
{
    Store store;
    store.storage->entries.insert(QStringLiteral("k"), QString::fromUtf8(GetParam().stored));
    const auto prefs = store.open();
    const std::optional<QVariant> value = prefs->read(QStringLiteral("k"));
    if (!GetParam().expected.isValid()) {
        EXPECT_FALSE(value.has_value());
        // Left alone in storage.
        EXPECT_EQ(store.storage->entries.value(QStringLiteral("k")), QString::fromUtf8(GetParam().stored));
        return;
    }
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(value->typeId(), GetParam().expected.typeId());
    EXPECT_EQ(*value, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, StoredEntry,
    ::testing::Values(DecodeCase { "Shello", QStringLiteral("hello") }, DecodeCase { "S", QString() },
        DecodeCase { "I-42", -42 }, DecodeCase { "I1733000000000", qlonglong(1733000000000) },
        DecodeCase { "I12x", {} }, DecodeCase { "D3.0", 3.0 }, DecodeCase { "D-0.25", -0.25 },
        DecodeCase { "Dabc", {} }, DecodeCase { "Btrue", true }, DecodeCase { "Byes", false },
        DecodeCase { "L[1,2]", QStringList { QStringLiteral("1"), QStringLiteral("2") } },
        DecodeCase { "L[\"a\",null]", QStringList { QStringLiteral("a"), QStringLiteral("null") } },
        DecodeCase { "L{\"a\":1}", {} }, DecodeCase { "Lnot json", {} }, DecodeCase { "", {} },
        DecodeCase { "X1", {} }));

TEST(SecurePrefs, WritesEachKindWithItsLetterAndKeepsKindsApart)
{
    Store store;
    const auto prefs = store.open();
    EXPECT_TRUE(await(prefs->setInt(QStringLiteral("int"), 3)));
    EXPECT_TRUE(await(prefs->setDouble(QStringLiteral("real"), 3.0)));
    EXPECT_TRUE(await(prefs->setBool(QStringLiteral("flag"), false)));
    EXPECT_TRUE(await(prefs->setString(QStringLiteral("text"), QStringLiteral("مرحبا"))));
    EXPECT_TRUE(await(prefs->setStringList(
        QStringLiteral("permissions"), { QStringLiteral("invoices.create"), QStringLiteral("a\"b") })));
    const QVariantList numbers { 1, 2.5 };
    EXPECT_TRUE(await(prefs->write(QStringLiteral("numbers"), numbers)));

    const auto &stored = store.storage->entries;
    EXPECT_EQ(stored.value(QStringLiteral("int")), QStringLiteral("I3"));
    EXPECT_EQ(stored.value(QStringLiteral("real")), QStringLiteral("D3.0"));
    EXPECT_EQ(stored.value(QStringLiteral("flag")), QStringLiteral("Bfalse"));
    EXPECT_EQ(stored.value(QStringLiteral("text")), QStringLiteral("Sمرحبا"));
    EXPECT_EQ(
        stored.value(QStringLiteral("permissions")), QStringLiteral("L[\"invoices.create\",\"a\\\"b\"]"));
    EXPECT_EQ(stored.value(QStringLiteral("numbers")), QStringLiteral("L[\"1\",\"2.5\"]"));

    EXPECT_FALSE(prefs->getDouble(QStringLiteral("int")));
    EXPECT_FALSE(prefs->getInt(QStringLiteral("real")));
    EXPECT_EQ(prefs->getDouble(QStringLiteral("real")), 3.0);
    // Memory keeps the list as it was given.
    EXPECT_EQ(prefs->read(QStringLiteral("numbers")), QVariant(numbers));
    EXPECT_EQ(prefs->keys().size(), 6);
}

TEST(SecurePrefs, RefusesAnUnsupportedKindAndChangesNothing)
{
    Store store;
    const auto prefs = store.open();
    await(prefs->setString(QStringLiteral("k"), QStringLiteral("kept")));
    try {
        auto task = prefs->write(QStringLiteral("k"), QDate(2026, 1, 1));
        FAIL() << "a date was taken";
    } catch (const std::invalid_argument &e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral("value: نوع غير مدعوم في SecurePrefs"));
    }
    EXPECT_EQ(prefs->getString(QStringLiteral("k")), QStringLiteral("kept"));
    EXPECT_EQ(store.storage->operations, 1);
}

TEST(SecurePrefs, AValueIsReadableBeforeItsStorageWriteEnds)
{
    Store store;
    store.storage->stallAt = 0;
    const auto prefs = store.open();
    auto pending = prefs->setString(QStringLiteral("auth_token"), QStringLiteral("t1"));
    EXPECT_EQ(prefs->getString(QStringLiteral("auth_token")), QStringLiteral("t1"));
    EXPECT_FALSE(store.storage->entries.contains(QStringLiteral("auth_token")));
    store.storage->release();
    EXPECT_TRUE(await(std::move(pending)));
    EXPECT_EQ(store.storage->entries.value(QStringLiteral("auth_token")), QStringLiteral("St1"));
}

TEST(SecurePrefs, OperationsRunInOrderAndAFailureDoesNotStopTheChain)
{
    Store store;
    store.storage->stallAt = 0;
    store.storage->failAt = 0;
    const auto prefs = store.open();
    korvo::test::LogCapture log;
    auto first = prefs->setInt(QStringLiteral("n"), 1);
    auto second = prefs->setInt(QStringLiteral("n"), 2);
    auto removal = prefs->remove(QStringLiteral("n"));
    auto third = prefs->setInt(QStringLiteral("n"), 3);
    EXPECT_EQ(store.storage->operations, 1); // the rest wait for the first
    store.storage->release();
    EXPECT_FALSE(await(std::move(first)));
    EXPECT_TRUE(await(std::move(second)));
    EXPECT_TRUE(await(std::move(removal)));
    EXPECT_TRUE(await(std::move(third)));
    EXPECT_EQ(store.storage->entries.value(QStringLiteral("n")), QStringLiteral("I3"));
    EXPECT_EQ(log.linesStartingWith(QStringLiteral("SecurePrefs: write failed: disk full")).size(), 1);
}

TEST(SecurePrefs, AnOperationBehindAStalledOneGivesFalseAtItsOwnTimeOut)
{
    Store store;
    store.storage->stallAt = 0;
    const auto prefs = store.open();
    auto stalled = prefs->setString(QStringLiteral("a"), QStringLiteral("1"));
    auto behind = prefs->setString(QStringLiteral("b"), QStringLiteral("2"));
    // Each operation's time-out started when it was queued: 10 s each.
    ASSERT_EQ(store.delay->waits().size(), 2u);
    EXPECT_EQ(store.delay->waits()[1], std::chrono::milliseconds(10'000));
    store.delay->release(); // 10 s pass
    EXPECT_FALSE(await(std::move(stalled)));
    EXPECT_FALSE(await(std::move(behind)));
    // The time-out let the next operation start; the stalled one may still finish later.
    EXPECT_EQ(store.storage->entries.value(QStringLiteral("b")), QStringLiteral("S2"));
    store.storage->release();
    QCoreApplication::processEvents();
    EXPECT_EQ(store.storage->entries.value(QStringLiteral("a")), QStringLiteral("S1"));
    EXPECT_EQ(prefs->getString(QStringLiteral("a")), QStringLiteral("1"));
}

TEST(SecurePrefs, ATimeOutEndsWhenItsOperationSettles)
{
    Store store;
    const auto prefs = store.open();
    const long idle = store.delay.use_count();
    EXPECT_TRUE(await(prefs->setString(QStringLiteral("a"), QStringLiteral("1"))));
    // Never released: the time-out's wait ended with the write and let go of the delay.
    EXPECT_TRUE(QTest::qWaitFor([&] { return store.delay.use_count() == idle; }, 2000));
    EXPECT_EQ(store.delay->waits().size(), 1u);
}

TEST(SecurePrefs, AnUnreadableStorageLeavesAnEmptyUsableStore)
{
    Store store;
    store.storage->entries.insert(QStringLiteral("k"), QStringLiteral("Sv"));
    store.storage->failRead = true;
    korvo::test::LogCapture log;
    const auto prefs = store.open();
    EXPECT_TRUE(prefs->keys().isEmpty());
    EXPECT_EQ(log.linesStartingWith(QStringLiteral("SecurePrefs: readAll failed: locked")).size(), 1);
    EXPECT_TRUE(await(prefs->setBool(QStringLiteral("isSound"), true)));
    EXPECT_EQ(prefs->getBool(QStringLiteral("isSound")), true);
}

// The database worker reads settings while the interface writes them.
TEST(SecurePrefs, ReadsFromAnotherThreadWhileWritesGoOn)
{
    Store store;
    const auto prefs = store.open();
    await(prefs->setInt(QStringLiteral("loggedInUserId"), 12));
    std::atomic<bool> stop = false;
    std::atomic<int> wrong = 0;
    std::thread reader([&] {
        while (!stop) {
            if (prefs->getInt(QStringLiteral("loggedInUserId")) != 12) {
                ++wrong;
            }
            readEveryKey(*prefs);
        }
    });
    for (int i = 0; i < 3000; ++i) {
        auto written = prefs->setString(QStringLiteral("key_") + QString::number(i), QStringLiteral("v"));
    }
    stop = true;
    reader.join();
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(prefs->keys().size(), 3001);
}

// The settings file across a restart: what one run stored, the next run reads, and only with
// the same key.
TEST(SettingsFile, SurvivesARestartSealedAndOwnerOnly)
{
    korvo::test::TempFolder folder;
    const QString path = folder.path(QStringLiteral("settings.enc"));
    const auto keys = std::make_shared<korvo::KeyFileSource>(folder.path(QStringLiteral("settings.key")));
    auto delay = std::make_shared<korvo::test::ManualDelay>();
    delay->holds = true;
    {
        const auto prefs
            = await(SecurePrefs::open(std::make_shared<korvo::EncryptedSettingsFile>(path, keys), delay));
        EXPECT_TRUE(await(prefs->setString(QStringLiteral("auth_token"), QStringLiteral("secret-token"))));
        EXPECT_TRUE(await(prefs->setInt(QStringLiteral("loggedInUserId"), 12)));
        EXPECT_TRUE(await(prefs->setDouble(QStringLiteral("split_ratio"), 0.5)));
        EXPECT_TRUE(await(prefs->setStringList(QStringLiteral("permissions"), { QStringLiteral("a") })));
        EXPECT_TRUE(await(prefs->setBool(QStringLiteral("gone"), true)));
        EXPECT_TRUE(await(prefs->remove(QStringLiteral("gone"))));
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(file.readAll().contains("secret-token"));
    const auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    EXPECT_EQ(QFileInfo(path).permissions() & ~(ownerOnly | QFileDevice::ReadUser | QFileDevice::WriteUser),
        QFileDevice::Permissions());
    EXPECT_EQ(QFileInfo(folder.path(QStringLiteral("settings.key"))).permissions()
            & ~(ownerOnly | QFileDevice::ReadUser | QFileDevice::WriteUser),
        QFileDevice::Permissions());

    const auto again
        = await(SecurePrefs::open(std::make_shared<korvo::EncryptedSettingsFile>(path, keys), delay));
    EXPECT_EQ(again->getString(QStringLiteral("auth_token")), QStringLiteral("secret-token"));
    EXPECT_EQ(again->getInt(QStringLiteral("loggedInUserId")), 12);
    EXPECT_EQ(again->getDouble(QStringLiteral("split_ratio")), 0.5);
    EXPECT_EQ(again->getStringList(QStringLiteral("permissions")), QStringList { QStringLiteral("a") });
    EXPECT_FALSE(again->read(QStringLiteral("gone")));
    // A change after a restart keeps what the earlier run stored.
    EXPECT_TRUE(await(again->setBool(QStringLiteral("isSound"), false)));
    const auto third
        = await(SecurePrefs::open(std::make_shared<korvo::EncryptedSettingsFile>(path, keys), delay));
    EXPECT_EQ(third->getString(QStringLiteral("auth_token")), QStringLiteral("secret-token"));
    EXPECT_EQ(third->getBool(QStringLiteral("isSound")), false);

    // Another device's key does not open it.
    const auto otherKeys = std::make_shared<korvo::KeyFileSource>(folder.path(QStringLiteral("other.key")));
    korvo::test::LogCapture log;
    const auto stranger
        = await(SecurePrefs::open(std::make_shared<korvo::EncryptedSettingsFile>(path, otherKeys), delay));
    EXPECT_TRUE(stranger->keys().isEmpty());
    EXPECT_EQ(log.linesStartingWith(QStringLiteral("SecurePrefs: readAll failed: ")).size(), 1);
}

TEST(SettingsFile, AChangedByteIsRefused)
{
    const QByteArray key(32, 'k');
    QByteArray sealed = korvo::EncryptedSettingsFile::seal("{\"a\":\"Sb\"}", key);
    EXPECT_EQ(korvo::EncryptedSettingsFile::unseal(sealed, key), QByteArray("{\"a\":\"Sb\"}"));
    sealed[20] = char(sealed[20] ^ 1);
    EXPECT_THROW(korvo::EncryptedSettingsFile::unseal(sealed, key), std::runtime_error);
}

} // namespace secure_prefs_test
} // namespace

#include "secure_prefs_test.moc"
