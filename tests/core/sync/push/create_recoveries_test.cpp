#include "core/sync/push/create_recoveries.h"
#include "queue_server_fixture.h"

namespace korvo::sync {
namespace {
namespace create_recoveries_test {

using Json = nlohmann::ordered_json;

class CreateRecoveriesTest : public test_support::QueueServerFixture {
protected:
    // A shift opened and closed on the device; its create never reached the server.
    void addClosedShift(qint64 id)
    {
        sql(QStringLiteral(
            "INSERT INTO shifts (id, user_id, cash_vault_id, opening_balance, status, opened_at, "
            "closed_at, note) VALUES (%1, 1, 2, 150.0, 'closed', %2, %3, 'morning')")
                .arg(id)
                .arg(QDateTime(QDate(2026, 12, 1), QTime(8, 0)).toSecsSinceEpoch())
                .arg(QDateTime(QDate(2026, 12, 1), QTime(16, 0)).toSecsSinceEpoch()));
    }
    qint64 serverCreate(const QString &path, const Json &body)
    {
        const auto [status, answer] = apiCall("POST", path, body);
        EXPECT_EQ(status, 201) << answer.dump();
        return answer["data"]["id"].get<qint64>();
    }
};

TEST_F(CreateRecoveriesTest, ShiftWhoseCreateWasLostIsCreatedWithItsClosingInTheSamePlace)
{
    addClosedShift(40);
    const qint64 before = addRow(QStringLiteral("customer"), QStringLiteral("7"), QStringLiteral("update"),
        QStringLiteral("/customers"), QStringLiteral(R"({"name":"A"})"));
    const qint64 id = addRow(QStringLiteral("shift"), QStringLiteral("40"), QStringLiteral("update"),
        QStringLiteral("/shifts"), QStringLiteral(R"({"status":"closed","actual_cash_amount":310.5})"));
    EXPECT_FALSE(attempt(queue->push(*outboxRow(id))));

    const auto row = outboxRow(id);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->operation, u"create");
    EXPECT_EQ(row->httpMethod, u"POST");
    EXPECT_EQ(row->endpoint, u"/shifts");
    EXPECT_EQ(row->status, u"pending");
    const Json body = payloadOf(*row);
    EXPECT_EQ(body["status"], "closed");
    EXPECT_EQ(body["actual_cash_amount"], 310.5);
    EXPECT_EQ(body["user_id"], 1);
    EXPECT_EQ(body["cash_vault_id"], 2);
    EXPECT_EQ(body["opening_balance"], 150.0);
    EXPECT_EQ(body["note"], "morning");
    EXPECT_TRUE(body["opened_at"].get<std::string>().starts_with("2026-12-01T08:00:00"));
    // Its place in the outbox is kept: still after the row queued before it.
    EXPECT_LT(before, row->id);

    // Sent again, it reaches the server as one closed shift and the device takes its id.
    EXPECT_FALSE(attempt(queue->push(*outboxRow(id))));
    EXPECT_FALSE(outboxRow(id));
    const Json shifts = serverList(QStringLiteral("/shifts"));
    ASSERT_EQ(shifts.size(), 1u);
    EXPECT_EQ(shifts[0]["status"], "closed");
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM shifts WHERE id = 40")), QStringList { "0" });
}

TEST_F(CreateRecoveriesTest, ShiftUpdateWhoseCreateIsStillQueuedIsLeftToTheQueue)
{
    addClosedShift(41);
    const qint64 create = addRow(QStringLiteral("shift"), QStringLiteral("41"), QStringLiteral("create"),
        QStringLiteral("/shifts"), QStringLiteral(R"({"status":"open"})"), QStringLiteral("failed"));
    const qint64 id = addRow(QStringLiteral("shift"), QStringLiteral("41"), QStringLiteral("update"),
        QStringLiteral("/shifts"), QStringLiteral(R"({"status":"closed"})"));
    EXPECT_FALSE(attempt(queue->push(*outboxRow(id))));
    const auto row = outboxRow(id);
    ASSERT_TRUE(row);
    // The ordinary 404: it waits for the pull.
    EXPECT_EQ(row->operation, u"update");
    EXPECT_EQ(row->retryCount, 1);
    EXPECT_TRUE(outboxRow(create));
}

TEST_F(CreateRecoveriesTest, ClosedShiftTheServerKeptOpenGetsItsClosingAsAnUpdate)
{
    addClosedShift(42);
    const qint64 id = addRow(QStringLiteral("shift"), QStringLiteral("42"), QStringLiteral("create"),
        QStringLiteral("/shifts"),
        QStringLiteral(
            R"({"user_id":1,"cash_vault_id":2,"opening_balance":150.0,"opened_at":"2026-12-01T08:00:00",)"
            R"("status":"closed","closed_at":"2026-12-01T16:00:00","_q_sent":true})"));
    script = [](const test::ScriptedHttpServer::Request &) {
        return jsonAnswer(201, Json { { "data", { { "id", 77 }, { "status", "open" } } } });
    };
    EXPECT_FALSE(attempt(scriptedQueue->push(*outboxRow(id))));
    EXPECT_FALSE(outboxRow(id));
    const auto left = outbox();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].operation, u"update");
    EXPECT_EQ(left[0].httpMethod, u"PUT");
    EXPECT_EQ(left[0].endpoint, u"/shifts");
    EXPECT_EQ(left[0].localId, u"77");
    EXPECT_EQ(left[0].serverId, QStringLiteral("77"));
    EXPECT_EQ(left[0].status, u"pending");
    EXPECT_EQ(payloadOf(left[0]), (Json { { "status", "closed" }, { "closed_at", "2026-12-01T16:00:00" } }));

    // A server that kept it closed needs nothing more.
    sql(QStringLiteral("DELETE FROM pending_syncs"));
    addClosedShift(43);
    const qint64 closed = addRow(QStringLiteral("shift"), QStringLiteral("43"), QStringLiteral("create"),
        QStringLiteral("/shifts"), QStringLiteral(R"({"status":"closed"})"));
    script = [](const test::ScriptedHttpServer::Request &) {
        return jsonAnswer(201, Json { { "data", { { "id", 78 }, { "status", "closed" } } } });
    };
    EXPECT_FALSE(attempt(scriptedQueue->push(*outboxRow(closed))));
    EXPECT_TRUE(outbox().empty());
}

// An update of a lookup record answered 404, by what the server's whole list says of it.
TEST_F(CreateRecoveriesTest, LookupUpdateAnsweredNotFoundFollowsTheServersList)
{
    // Deleted on the server: the local record goes with its update.
    const qint64 gone = serverCreate(QStringLiteral("/categories"), Json { { "name", "Old" } });
    ASSERT_EQ(apiCall("DELETE", QStringLiteral("/categories/%1").arg(gone)).first, 200);
    sql(QStringLiteral("INSERT INTO categories (id, name) VALUES (%1, 'Old')").arg(gone));
    const qint64 dropped = addRow(QStringLiteral("category"), QString::number(gone), QStringLiteral("update"),
        QStringLiteral("/categories"), QStringLiteral(R"({"name":"Older"})"));
    EXPECT_FALSE(attempt(queue->push(*outboxRow(dropped))));
    EXPECT_FALSE(outboxRow(dropped));
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM categories")), QStringList { "0" });

    // Unknown to the server: the update becomes the unit's create, then reaches the server.
    sql(QStringLiteral("INSERT INTO units (id, name, abbreviation, description, is_active) "
                       "VALUES (900, 'Box', 'bx', NULL, 1)"));
    const qint64 unit = addRow(QStringLiteral("unit"), QStringLiteral("900"), QStringLiteral("update"),
        QStringLiteral("/units"), QStringLiteral(R"({"description":"A box of 12"})"));
    EXPECT_FALSE(attempt(queue->push(*outboxRow(unit))));
    const auto recreated = outboxRow(unit);
    ASSERT_TRUE(recreated);
    EXPECT_EQ(recreated->operation, u"create");
    EXPECT_EQ(recreated->endpoint, u"/units");
    EXPECT_EQ(payloadOf(*recreated),
        (Json { { "name", "Box" }, { "abbreviation", "bx" }, { "description", "A box of 12" },
            { "is_active", true } }));

    // Live on the server (a 404 for another reason): the queue's ordinary handling.
    const qint64 live = serverCreate(QStringLiteral("/taxes"), Json { { "name", "VAT" } });
    sql(QStringLiteral("INSERT INTO taxes (id, name, percentage) VALUES (%1, 'VAT', 15)").arg(live));
    const qint64 taxRow = addRow(QStringLiteral("tax"), QString::number(live), QStringLiteral("update"),
        QStringLiteral("/taxes"), QStringLiteral(R"({"name":"VAT 15"})"));
    addFault(server::FaultRule::Kind::Status, "PUT", QStringLiteral("/taxes*"), 404, 1);
    EXPECT_FALSE(attempt(queue->push(*outboxRow(taxRow))));
    ASSERT_TRUE(outboxRow(taxRow));
    EXPECT_EQ(outboxRow(taxRow)->operation, u"update");
    EXPECT_EQ(outboxRow(taxRow)->retryCount, 1);
}

// A record is only "unknown to the server" after a read of the whole list; a page that could
// not be read must not turn an update into a second create.
TEST_F(CreateRecoveriesTest, LookupListIsReadPageByPageAndAnUnreadPageDecidesNothing)
{
    const auto page = [](int current, int last, Json items) {
        return jsonAnswer(200,
            Json { { "data",
                { { "current_page", current }, { "data", std::move(items) }, { "last_page", last } } } });
    };
    struct Case {
        const char *name;
        QByteArray secondPage;
        const char *operation; // after the push
        int retries;
    };
    const Json other = Json::array({ Json { { "id", 1 }, { "deleted_at", nullptr } } });
    const Case cases[] = {
        { "held on the second page, deleted",
            page(2, 2, Json::array({ Json { { "id", 901 }, { "deleted_at", "2026-12-01" } } })), nullptr, 0 },
        { "on no page", page(2, 2, other), "create", 0 },
        { "second page failed", jsonAnswer(500, Json::object()), "update", 1 },
        { "third page answered for the second", page(3, 3, other), "update", 1 },
        { "second page not a list",
            jsonAnswer(200, Json { { "data", { { "current_page", 2 }, { "last_page", 2 } } } }), "update",
            1 },
        { "second page without its end", jsonAnswer(200, Json { { "data", { { "data", other } } } }),
            "update", 1 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        sql(QStringLiteral("DELETE FROM pending_syncs; DELETE FROM units; "
                           "INSERT INTO units (id, name, is_active) VALUES (901, 'Crate', 0);"));
        const qint64 id = addRow(QStringLiteral("unit"), QStringLiteral("901"), QStringLiteral("update"),
            QStringLiteral("/units"), QStringLiteral(R"({"name":"Crate"})"));
        QList<QByteArray> listed;
        script = [&](const test::ScriptedHttpServer::Request &request) {
            if (request.method == "PUT") {
                return jsonAnswer(404, Json { { "message", "Not found." } });
            }
            listed.append(request.target);
            return request.target.contains("page=2") ? c.secondPage : page(1, 2, other);
        };
        EXPECT_FALSE(attempt(scriptedQueue->push(*outboxRow(id))));
        EXPECT_EQ(listed.size(), 2);
        const auto row = outboxRow(id);
        if (!c.operation) {
            EXPECT_FALSE(row);
            EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM units")), QStringList { "0" });
            continue;
        }
        ASSERT_TRUE(row);
        EXPECT_EQ(row->operation, QString::fromLatin1(c.operation));
        EXPECT_EQ(row->retryCount, c.retries);
        if (row->operation == u"create") {
            EXPECT_EQ(payloadOf(*row)["is_active"], false);
        }
    }
}

TEST_F(CreateRecoveriesTest, CustomerWhosePhoneIsTakenIsLinkedOnlyWhenNothingDependsOnIt)
{
    const qint64 serverCustomer
        = serverCreate(QStringLiteral("/customers"), Json { { "name", "Hana" }, { "phone", "0550001" } });
    struct Case {
        const char *name;
        const char *payload;
        bool invoiceQueued;
        bool linked;
    };
    const Case cases[] = {
        { "opening balance", R"({"name":"Hana","phone":" 0550001 ","balance":50})", false, false },
        { "an invoice still queued", R"({"name":"Hana","phone":"0550001","balance":0})", true, false },
        { "nothing else", R"({"name":"Hana","phone":" 0550001 ","balance":0})", false, true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        promoted.clear();
        sql(QStringLiteral("DELETE FROM pending_syncs; DELETE FROM customers; DELETE FROM invoices; "
                           "INSERT INTO customers (id, name, phone) VALUES (-5, 'Hana', '0550001');"));
        const qint64 id = addRow(QStringLiteral("customer"), QStringLiteral("-5"), QStringLiteral("create"),
            QStringLiteral("/customers"), QString::fromLatin1(c.payload));
        if (c.invoiceQueued) {
            sql(QStringLiteral(
                "INSERT INTO invoices (id, customer_id, created_at) VALUES ('inv-h', -5, 5000)"));
            addRow(QStringLiteral("invoice"), QStringLiteral("inv-h"), QStringLiteral("create"),
                QStringLiteral("/invoices"), QStringLiteral(R"({"id":"inv-h","customer_id":-5})"));
        }
        EXPECT_FALSE(attempt(queue->push(*outboxRow(id))));
        if (!c.linked) {
            ASSERT_TRUE(outboxRow(id));
            EXPECT_EQ(outboxRow(id)->status, u"failed");
            EXPECT_EQ(rows(QStringLiteral("SELECT id FROM customers")), QStringList { "-5" });
            continue;
        }
        EXPECT_FALSE(outboxRow(id));
        EXPECT_EQ(rows(QStringLiteral("SELECT id FROM customers")),
            QStringList { QString::number(serverCustomer) });
        EXPECT_EQ(promoted, QStringList { QStringLiteral("customer:-5→%1").arg(serverCustomer) });
        const auto watermark = run([&](db::Connection &) {
            return database->syncDao().getLastSynced(db::SyncDao::pullKeyFor(QStringLiteral("customer")));
        });
        EXPECT_TRUE(!watermark || db::SyncDao::isRewound(*watermark));
    }
}

TEST_F(CreateRecoveriesTest, InvoiceRefusedOnlyForItsTakenIdIsAdoptedWhenTheServerHoldsIt)
{
    // The first answer was lost: the server holds the invoice and numbered it.
    const auto [created, answer] = apiCall(
        "POST", QStringLiteral("/invoices"), Json { { "id", "inv-z" }, { "items", Json::array() } });
    ASSERT_EQ(created, 201) << answer.dump();
    const std::string number = answer["data"].value("invoice_number", std::string());
    ASSERT_FALSE(number.empty());
    sql(QStringLiteral("INSERT INTO invoices (id, created_at) VALUES ('inv-z', 5000)"));
    const qint64 id = addRow(QStringLiteral("invoice"), QStringLiteral("inv-z"), QStringLiteral("create"),
        QStringLiteral("/invoices"), QStringLiteral(R"({"id":"inv-z","items":[]})"));
    EXPECT_FALSE(attempt(queue->push(*outboxRow(id))));
    EXPECT_FALSE(outboxRow(id));
    EXPECT_EQ(rows(QStringLiteral("SELECT invoice_number FROM invoices")),
        QStringList { QString::fromStdString(number) });
    EXPECT_EQ(serverList(QStringLiteral("/invoices")).size(), 1u);
}

TEST_F(CreateRecoveriesTest, InvoiceAdoptionDeclinesOrWaitsByTheAnswers)
{
    struct Case {
        const char *name;
        Json refusal;
        QByteArray lookup;
        const char *status;
        int retries;
        int lookups;
    };
    const Json idOnly { { "errors", { { "id", Json::array({ "The id has already been taken." }) } } } };
    const Json invoice { { "data", { { "id", "inv-y" }, { "invoice_number", "S-9" } } } };
    const Case cases[] = {
        { "more than the id refused",
            Json {
                { "errors", { { "id", Json::array({ "taken" }) }, { "total", Json::array({ "bad" }) } } } },
            jsonAnswer(200, invoice), "failed", 0, 0 },
        { "lookup answered 404", idOnly, jsonAnswer(404, Json::object()), "failed", 0, 1 },
        { "lookup failed: tried again later", idOnly, jsonAnswer(503, Json::object()), "pending", 1, 1 },
        { "another invoice under the id", idOnly,
            jsonAnswer(200, Json { { "data", { { "id", "inv-other" } } } }), "failed", 0, 1 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        sql(QStringLiteral("DELETE FROM pending_syncs; DELETE FROM invoices; "
                           "INSERT INTO invoices (id, created_at) VALUES ('inv-y', 5000);"));
        const qint64 id = addRow(QStringLiteral("invoice"), QStringLiteral("inv-y"), QStringLiteral("create"),
            QStringLiteral("/invoices"), QStringLiteral(R"({"id":"inv-y"})"));
        int lookups = 0;
        script = [&](const test::ScriptedHttpServer::Request &request) {
            if (request.method == "GET") {
                ++lookups;
                return c.lookup;
            }
            return jsonAnswer(422, c.refusal);
        };
        EXPECT_FALSE(attempt(scriptedQueue->push(*outboxRow(id))));
        ASSERT_TRUE(outboxRow(id));
        EXPECT_EQ(outboxRow(id)->status, QString::fromLatin1(c.status));
        EXPECT_EQ(outboxRow(id)->retryCount, c.retries);
        EXPECT_EQ(lookups, c.lookups);
        EXPECT_EQ(rows(QStringLiteral("SELECT invoice_number FROM invoices")), QStringList { "null" });
    }
}

} // namespace create_recoveries_test
} // namespace
} // namespace korvo::sync
