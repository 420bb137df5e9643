#include "core/settings/preference_store.h"
#include "database/app_database.h"
#include "database/connection/connection.h"
#include "features/invoices/data/services/local_invoice_number_service.h"
#include "support/async.h"
#include "support/temp_files.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {
namespace local_invoice_number_test {

using korvo::LocalInvoiceNumberService;
using korvo::test::await;

class LocalNumbers : public ::testing::Test {
protected:
    void storeNumber(const QString &number)
    {
        await(db->run([number](korvo::db::Connection &c) {
            c.execute(
                QStringLiteral(
                    "INSERT INTO invoices (id, local_invoice_number) VALUES (lower(hex(randomblob(16))), ?)"),
                { number });
        }));
    }
    void setCounter(qint64 value) { await(store.setInt(QStringLiteral("local_invoice_counter"), value)); }
    std::optional<qint64> counter() const { return store.getInt64(QStringLiteral("local_invoice_counter")); }

    korvo::test::TempFolder folder;
    std::unique_ptr<korvo::db::AppDatabase> db
        = korvo::db::AppDatabase::forTesting(folder.path(QStringLiteral("pos_db.sqlite")));
    korvo::MemoryPreferenceStore store;
    LocalInvoiceNumberService numbers { store, *db };
};

TEST_F(LocalNumbers, AFreshDeviceStartsAtOneUnderAKeptDeviceId)
{
    const QString first = await(numbers.peekNext());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[A-HJ-NP-Z2-9]{4}-00001$")).match(first).hasMatch())
        << first.toStdString();
    EXPECT_EQ(await(numbers.peekNext()), first);
    EXPECT_EQ(store.getString(QStringLiteral("invoice_device_id")), first.left(4));
}

TEST_F(LocalNumbers, ContinuesAboveTheStoredNumbersAndTheCounter)
{
    await(store.setString(QStringLiteral("invoice_device_id"), QStringLiteral("K7QD")));
    storeNumber(QStringLiteral("ZZ22-00120"));
    setCounter(8);
    EXPECT_EQ(await(numbers.peekNext()), QStringLiteral("K7QD-00121"));

    // A deleted newest invoice does not give its number back.
    setCounter(130);
    EXPECT_EQ(await(numbers.peekNext()), QStringLiteral("K7QD-00131"));
}

TEST_F(LocalNumbers, MarkingUsedOnlyRaisesTheCounter)
{
    await(store.setString(QStringLiteral("invoice_device_id"), QStringLiteral("K7QD")));
    await(numbers.markUsed(QStringLiteral("K7QD-00007")));
    EXPECT_EQ(await(numbers.peekNext()), QStringLiteral("K7QD-00008"));

    setCounter(9);
    await(numbers.markUsed(QStringLiteral("K7QD-00005")));
    EXPECT_EQ(counter(), 9);
    await(numbers.markUsed(QStringLiteral("K7QD-")));
    await(numbers.markUsed(QStringLiteral("K7QD-12a")));
    EXPECT_EQ(counter(), 9);
}

TEST_F(LocalNumbers, LongSequencesAreWrittenInFull)
{
    EXPECT_EQ(
        LocalInvoiceNumberService::format(QStringLiteral("K7QD"), 123456), QStringLiteral("K7QD-123456"));
    EXPECT_EQ(LocalInvoiceNumberService::format(QStringLiteral("K7QD"), 42), QStringLiteral("K7QD-00042"));
}

} // namespace local_invoice_number_test
} // namespace
