#include "core/errors/write_refusals.h"
#include "core/permissions/write_permissions.h"
#include "core/session/data_reset_service.h"
#include "core/session/discarded_work_sink.h"
#include "core/session/server_first_channel.h"
#include "database/all_tables.h"
#include "session_fixture.h"

#include <QVariant>
#include <nlohmann/json.hpp>

namespace {
namespace data_ownership_test {

using korvo::CompanyApiModel;
using korvo::sync::SyncMode;
using korvo::test::await;
using Json = nlohmann::ordered_json;

CompanyApiModel company(int id, const char *name = "Shop", const char *mode = "hybrid")
{
    return CompanyApiModel::fromJson(Json { { "id", id }, { "name", name }, { "sync_mode", mode } });
}

class Ownership : public korvo::test::SessionFixture {
protected:
    void own(int companyId) { await(store().write(QStringLiteral("local_data_company_id"), companyId)); }
    void addInvoice()
    {
        exec(QStringLiteral("INSERT INTO customers (name) VALUES ('Ann')"));
        queue(QStringLiteral("invoice"));
    }
    bool asks(const CompanyApiModel &c) { return await(service().holdsUnsentWorkOfAnotherCompany(c)); }
    bool reset(const CompanyApiModel &c) { return await(service().resetLocalDataIfCompanyChanged(c)); }
    qint64 customers() { return scalar(QStringLiteral("SELECT COUNT(*) FROM customers")); }
};

TEST_F(Ownership, TheSameCompanyNeverWipes)
{
    own(8);
    addInvoice();
    EXPECT_FALSE(asks(company(8)));
    EXPECT_FALSE(reset(company(8)));
    EXPECT_EQ(customers(), 1);
}

TEST_F(Ownership, AnotherCompanyWithUnsentWorkAsksFirstThenWipes)
{
    own(8);
    addInvoice();
    EXPECT_TRUE(asks(company(9)));
    EXPECT_TRUE(reset(company(9)));
    EXPECT_EQ(customers(), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM pending_syncs")), 0);
    EXPECT_EQ(store().getInt(QStringLiteral("local_data_company_id")), 9);
    EXPECT_EQ(scalar(QStringLiteral("PRAGMA application_id")), 9);
}

TEST_F(Ownership, OnlyActivityRecordsUnsentDoesNotAsk)
{
    own(8);
    exec(QStringLiteral("INSERT INTO customers (name) VALUES ('Ann')"));
    queue(QStringLiteral("user_activity"));
    EXPECT_FALSE(asks(company(9)));
    EXPECT_TRUE(reset(company(9)));
    EXPECT_EQ(customers(), 0);
}

TEST_F(Ownership, DeviceOnlyDataAsksWheneverBusinessRecordsExist)
{
    own(8);
    await(store().write(QStringLiteral("company_sync_mode"), QStringLiteral("offline_only")));
    EXPECT_TRUE(service().dataIsDeviceOnly());
    EXPECT_FALSE(asks(company(9)));
    exec(QStringLiteral("INSERT INTO products (name) VALUES ('Tea')"));
    EXPECT_TRUE(asks(company(9)));
}

struct UnknownOwnerCase {
    const char *name;
    const char *mode;
    bool activityQueued;
    const char *localCompany; // null: no company row
    bool wiped;
};

class UnknownOwner : public Ownership, public ::testing::WithParamInterface<UnknownOwnerCase> { };

TEST_P(UnknownOwner, WipesOnlyWhatCannotBeTheSameCompany)
{
    const UnknownOwnerCase &c = GetParam();
    exec(QStringLiteral("INSERT INTO customers (name) VALUES ('Ann')"));
    if (c.activityQueued) {
        queue(QStringLiteral("user_activity"));
    }
    if (c.localCompany) {
        exec(QStringLiteral("INSERT INTO company_settings (name) VALUES ('%1')")
                 .arg(QString::fromUtf8(c.localCompany)));
    }
    EXPECT_FALSE(asks(company(9, "Shop", c.mode)));
    EXPECT_EQ(reset(company(9, "Shop", c.mode)), c.wiped);
    EXPECT_EQ(customers(), c.wiped ? 0 : 1);
    EXPECT_EQ(store().getInt(QStringLiteral("local_data_company_id")), 9);
    EXPECT_EQ(scalar(QStringLiteral("PRAGMA application_id")), 9);
}

INSTANTIATE_TEST_SUITE_P(CompanySettingsService, UnknownOwner,
    ::testing::Values(UnknownOwnerCase { "HybridEmptyOutbox", "hybrid", false, "Shop", true },
        UnknownOwnerCase { "ActivityAndSameName", "hybrid", true, "Shop", false },
        UnknownOwnerCase { "ActivityAndOtherName", "hybrid", true, "Other", true },
        UnknownOwnerCase { "ActivityAndNoRow", "hybrid", true, nullptr, false },
        UnknownOwnerCase { "OfflineOnlySameName", "offline_only", false, "Shop", false },
        UnknownOwnerCase { "OfflineOnlyOtherName", "offline_only", false, "Other", true }),
    [](const auto &info) { return std::string(info.param.name); });

class RecordingSink : public korvo::DiscardedWorkSink {
public:
    QCoro::Task<void> captureDiscarded(
        std::vector<korvo::db::PendingSync> rows, std::optional<qint64> companyId) override
    {
        for (const auto &row : rows) {
            types.append(row.entityType);
        }
        company = companyId;
        co_return;
    }
    QStringList types;
    std::optional<qint64> company;
};

TEST_F(Ownership, KeepsACopyOfUnsentWorkWithoutActivityRecords)
{
    await(service().keepCopyOfUnsentWork()); // no reporter: nothing to do
    auto recording = std::make_shared<RecordingSink>();
    sink = recording;
    own(8);
    queue(QStringLiteral("invoice"));
    queue(QStringLiteral("user_activity"));
    queue(QStringLiteral("customer"));
    await(service().keepCopyOfUnsentWork());
    EXPECT_EQ(recording->types, (QStringList { QStringLiteral("invoice"), QStringLiteral("customer") }));
    EXPECT_EQ(recording->company, 8);
}

TEST_F(Ownership, StartUpStampsTheRecordedOwnerIntoTheFile)
{
    await(service().stampDataCompany());
    EXPECT_EQ(scalar(QStringLiteral("PRAGMA application_id")), 0);
    own(12);
    await(service().stampDataCompany());
    EXPECT_EQ(scalar(QStringLiteral("PRAGMA application_id")), 12);
}

class FakeChannel : public korvo::ServerFirstChannel {
public:
    QCoro::Task<void> waitForDrain() override
    {
        ++drains;
        co_return;
    }
    QCoro::Task<void> send(korvo::ServerFirstRequest request) override
    {
        sent.append(request.httpMethod + u' ' + request.endpoint + u' ' + request.entityType + u' '
            + request.localId + u' ' + request.operation + u' ' + request.payload);
        if (refuse) {
            throw korvo::OnlineWriteFailedException(QStringLiteral("refused"));
        }
        co_return;
    }
    int drains = 0;
    QStringList sent;
    bool refuse = false;
};

class DeleteAll : public Ownership {
protected:
    DeleteAll() { exec(QStringLiteral("INSERT INTO customers (name) VALUES ('Ann')")); }
    void deleteAll()
    {
        korvo::DataResetService reset(
            *db, registry.registry(),
            [this]() -> std::shared_ptr<const korvo::sync::SyncStrategy> {
                return korvo::sync::strategyFor(*mode);
            },
            [this] { return channel; },
            [this] {
                if (!online) {
                    throw korvo::OfflineWriteBlockedException();
                }
            },
            [this]() -> QCoro::Task<void> {
                ++cacheClears;
                co_return;
            });
        await(reset.deleteAllData());
    }
    void allow() { permissions->setPermissions({ QStringLiteral("system.delete_all_data") }); }

    std::shared_ptr<FakeChannel> fake = std::make_shared<FakeChannel>();
    std::shared_ptr<korvo::ServerFirstChannel> channel = fake;
    bool online = true;
    int cacheClears = 0;
};

TEST_F(DeleteAll, DeletesOnTheServerFirstThenOnTheDevice)
{
    allow();
    deleteAll();
    EXPECT_EQ(fake->drains, 1);
    EXPECT_EQ(
        fake->sent, QStringList { QStringLiteral("DELETE /company/data company_data all delete_all {}") });
    EXPECT_EQ(customers(), 0);
    EXPECT_EQ(cacheClears, 1);
}

TEST_F(DeleteAll, RefusalsLeaveTheDeviceAsItWas)
{
    EXPECT_THROW(deleteAll(), korvo::WriteNotPermittedException);
    allow();
    online = false;
    EXPECT_THROW(deleteAll(), korvo::OfflineWriteBlockedException);
    online = true;
    fake->refuse = true;
    EXPECT_THROW(deleteAll(), korvo::OnlineWriteFailedException);
    channel.reset();
    try {
        deleteAll();
        FAIL() << "no refusal";
    } catch (const korvo::UserFacingException &e) {
        EXPECT_EQ(e.key(), QStringLiteral("delete_all_data_needs_sync"));
    }
    EXPECT_EQ(customers(), 1);
    EXPECT_EQ(cacheClears, 0);
}

TEST_F(DeleteAll, OfflineOnlyWipesTheDeviceWithoutARequest)
{
    allow();
    mode = SyncMode::offlineOnly;
    online = false;
    channel.reset();
    deleteAll();
    EXPECT_EQ(customers(), 0);
    EXPECT_TRUE(fake->sent.isEmpty());
}

} // namespace data_ownership_test
} // namespace
