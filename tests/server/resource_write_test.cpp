#include "form_decoder.h"
#include "server_fixture.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QHttpMultiPart>
#include <QNetworkRequest>

namespace korvo::server::testing {
namespace {

class ResourceWriteTest : public ServerTest {
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        signIn();
    }
};

TEST_F(ResourceWriteTest, CreateGivesServerIdsAndKeepsTextKeys)
{
    // A device's local id is replaced by the server's own.
    const Reply customer = call("POST", QStringLiteral("/customers"),
        { { "id", 1000000007 }, { "name", "Ann" }, { "created_at", "x" } });
    ASSERT_EQ(customer.status, 201);
    EXPECT_EQ(customer.data()["id"], 1);
    EXPECT_EQ(customer.data()["created_at"], "2026-12-15T10:00:00.000Z");
    EXPECT_EQ(customer.data()["deleted_at"], nullptr);

    // Invoices keep the device's UUID, so a taken id is refused on "id" alone.
    const Json invoice = { { "id", "8c1d3f7e-5b1a-4c2e-9a55-0f6f8e2b7a10" }, { "total", 12.5 } };
    const Reply first = call("POST", QStringLiteral("/invoices"), invoice);
    ASSERT_EQ(first.status, 201);
    EXPECT_EQ(first.data()["id"], invoice["id"]);
    EXPECT_EQ(first.data()["invoice_number"], "INV-000001");
    EXPECT_EQ(first.data()["total"].dump(), "12.5");
    const Reply again = call("POST", QStringLiteral("/invoices"), invoice);
    EXPECT_EQ(again.status, 422);
    EXPECT_EQ(again.body["errors"].size(), 1u);
    EXPECT_TRUE(again.body["errors"].contains("id"));
    const Reply read = call("GET", QStringLiteral("/invoices/8c1d3f7e-5b1a-4c2e-9a55-0f6f8e2b7a10"));
    EXPECT_EQ(read.data()["invoice_number"], "INV-000001");
}

TEST_F(ResourceWriteTest, UpdateMergesFieldsButNeverServerOwnedOnes)
{
    const Json created
        = call("POST", QStringLiteral("/units"), { { "name", "Box" }, { "abbreviation", "bx" } }).data();
    advance(60);
    const Reply updated = call("PATCH", QStringLiteral("/units/%1").arg(created["id"].get<int>()),
        { { "abbreviation", "BX" }, { "id", 99 }, { "created_at", "1999-01-01T00:00:00Z" } });
    ASSERT_EQ(updated.status, 200);
    EXPECT_EQ(updated.data()["id"], created["id"]);
    EXPECT_EQ(updated.data()["name"], "Box");
    EXPECT_EQ(updated.data()["abbreviation"], "BX");
    EXPECT_EQ(updated.data()["created_at"], created["created_at"]);
    EXPECT_EQ(updated.data()["updated_at"], "2026-12-15T10:01:00.000Z");
    EXPECT_EQ(
        call("PUT", QStringLiteral("/units/%1").arg(created["id"].get<int>()), Json::array()).status, 422);
}

TEST_F(ResourceWriteTest, TransferActionsFollowTheStatusRules)
{
    const Reply created = call("POST", QStringLiteral("/stock-transfers"),
        { { "from_warehouse_id", 1 }, { "to_warehouse_id", 2 }, { "items", Json::array() } });
    ASSERT_EQ(created.status, 201);
    EXPECT_EQ(created.data()["status"], "pending");
    EXPECT_EQ(created.data()["transfer_number"], "TR-000001");
    const int id = created.data()["id"];
    const auto act = [&](const char *action) {
        return call("POST", QStringLiteral("/stock-transfers/%1/%2").arg(id).arg(QLatin1String(action)),
            Json::object());
    };
    struct Step {
        const char *action;
        int status;
        const char *after;
    };
    const Step steps[] = {
        { "approve", 200, "approved" },
        { "approve", 200, "approved" }, // asking again changes nothing
        { "reject", 422, "approved" },
        { "revise", 200, "approved" },
        { "cancel", 200, "cancelled" },
        { "approve", 422, "cancelled" },
    };
    for (const Step &s : steps) {
        const Reply r = act(s.action);
        EXPECT_EQ(r.status, s.status) << s.action;
        EXPECT_EQ(call("GET", QStringLiteral("/stock-transfers/%1").arg(id)).data()["status"], s.after)
            << s.action;
    }
    EXPECT_EQ(call("POST", QStringLiteral("/stock-transfers/999/approve"), Json::object()).status, 404);
}

TEST_F(ResourceWriteTest, VaultBalanceMovesAndInvoiceActions)
{
    struct Move {
        const char *path;
        Json body;
        int status;
        double balance;
    };
    const Move moves[] = {
        { "add-balance", { { "amount", 50 }, { "client_uuid", "u1" } }, 200, 50.0 },
        { "subtract-balance", { { "amount", 20.255 } }, 200, 29.75 },
        { "subtract-balance", { { "amount", 30 } }, 422, 29.75 },
        { "add-balance", { { "amount", -5 } }, 422, 29.75 },
        { "update-balance", { { "balance", 0 }, { "opening_balance", 0 }, { "reason", "count_correction" } },
            200, 0.0 },
    };
    for (const Move &m : moves) {
        const Reply r = call("POST", QStringLiteral("/cash-vaults/1/") + QLatin1String(m.path), m.body);
        EXPECT_EQ(r.status, m.status) << m.path << ' ' << m.body.dump();
        EXPECT_DOUBLE_EQ(
            call("GET", QStringLiteral("/cash-vaults/1")).data()["current_balance"].get<double>(), m.balance);
    }

    const Json invoice
        = call("POST", QStringLiteral("/invoices"), { { "total", 100 }, { "status", "confirmed" } }).data();
    const QString path = QStringLiteral("/invoices/%1").arg(invoice["id"].get<int>());
    const Reply paid = call("POST", path + QStringLiteral("/pay"),
        { { "amount", 40 }, { "paid_amount", 40 }, { "due_amount", 60 } });
    EXPECT_EQ(paid.data()["paid_amount"], 40);
    EXPECT_FALSE(paid.data().contains("amount"));
    EXPECT_EQ(call("POST", path + QStringLiteral("/cancel"), Json::object()).data()["status"], "cancelled");
    EXPECT_EQ(call("POST", path + QStringLiteral("/pay"), { { "amount", 60 } }).status, 422);
}

TEST_F(ResourceWriteTest, MoneyDocumentsMoveTheBalancesTheyName)
{
    const int customer = call("POST", QStringLiteral("/customers"), { { "name", "Ada" }, { "balance", 100 } })
                             .data()["id"]
                             .get<int>();
    const int supplier = call("POST", QStringLiteral("/suppliers"), { { "name", "Bo" }, { "balance", 80 } })
                             .data()["id"]
                             .get<int>();
    const int spare
        = call("POST", QStringLiteral("/cash-vaults"), { { "name", "Safe" }, { "current_balance", 0 } })
              .data()["id"]
              .get<int>();
    const auto balanceOf = [&](const QString &path) { return call("GET", path).data(); };

    // Money in from the customer, money out to the supplier, and one that moves no balance.
    for (const Json &receipt : { Json { { "type", "in" }, { "source_type", "customer" },
                                     { "source_id", customer }, { "vault_id", 1 }, { "amount", 30 } },
             Json { { "type", "out" }, { "source_type", "supplier" }, { "source_id", supplier },
                 { "vault_id", 1 }, { "amount", 12.5 } },
             Json { { "type", "in" }, { "source_type", "customer" }, { "source_id", customer },
                 { "vault_id", 1 }, { "amount", 99 }, { "update_balance", false },
                 { "update_vault", false } } }) {
        ASSERT_EQ(call("POST", QStringLiteral("/receipts"), receipt).status, 201);
    }
    EXPECT_DOUBLE_EQ(balanceOf(QStringLiteral("/customers/%1").arg(customer))["balance"].get<double>(), 70.0);
    EXPECT_DOUBLE_EQ(balanceOf(QStringLiteral("/suppliers/%1").arg(supplier))["balance"].get<double>(), 67.5);
    EXPECT_DOUBLE_EQ(balanceOf(QStringLiteral("/cash-vaults/1"))["current_balance"].get<double>(), 17.5);

    // A sale: paid into the vault, the rest on the customer's account; an offer moves nothing.
    for (const char *type : { "sale", "offer" }) {
        ASSERT_EQ(call("POST", QStringLiteral("/invoices"),
                      { { "invoice_type", type }, { "customer_id", customer }, { "vault_id", 1 },
                          { "paid_amount", 5 }, { "due_amount", 3 } })
                      .status,
            201);
    }
    EXPECT_DOUBLE_EQ(balanceOf(QStringLiteral("/customers/%1").arg(customer))["balance"].get<double>(), 73.0);
    EXPECT_DOUBLE_EQ(balanceOf(QStringLiteral("/cash-vaults/1"))["current_balance"].get<double>(), 22.5);

    ASSERT_EQ(call("POST", QStringLiteral("/cash-vault-transfers"),
                  { { "from_vault_id", 1 }, { "to_vault_id", spare }, { "amount", 10 } })
                  .status,
        201);
    EXPECT_DOUBLE_EQ(balanceOf(QStringLiteral("/cash-vaults/1"))["current_balance"].get<double>(), 12.5);
    EXPECT_DOUBLE_EQ(
        balanceOf(QStringLiteral("/cash-vaults/%1").arg(spare))["current_balance"].get<double>(), 10.0);

    // A move by hand with a client uuid leaves one adjustment row, whatever is resent.
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(call("POST", QStringLiteral("/cash-vaults/%1/subtract-balance").arg(spare),
                      { { "amount", 4 }, { "client_uuid", "adj-1" }, { "reason", "float" } })
                      .status,
            200);
    }
    const Json adjustments = call("GET", QStringLiteral("/cash-vault-adjustments")).data()["data"];
    ASSERT_EQ(adjustments.size(), 1u);
    EXPECT_EQ(adjustments[0]["operation"], "subtract");
    EXPECT_EQ(adjustments[0]["cash_vault_id"], spare);
    EXPECT_EQ(adjustments[0]["client_uuid"], "adj-1");
}

TEST_F(ResourceWriteTest, UnknownPathsAndMethods)
{
    EXPECT_EQ(call("GET", QStringLiteral("/no-such-list")).status, 404);
    EXPECT_EQ(call("POST", QStringLiteral("/stock-transfers/1/explode"), Json::object()).status, 404);
    EXPECT_EQ(call("POST", QStringLiteral("/units/1"), Json::object()).status, 405);
    EXPECT_EQ(callRaw("POST", QStringLiteral("/units"), "{not json", "application/json").status, 400);
}

TEST_F(ResourceWriteTest, MultipartFormWithMethodOverrideUpdatesNestedFieldsAndStoresFiles)
{
    auto *form = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    const auto field = [form](const QByteArray &name, const QByteArray &value, const QByteArray &file = {}) {
        QHttpPart part;
        QByteArray disposition = "form-data; name=\"" + name + "\"";
        if (!file.isEmpty()) {
            disposition += "; filename=\"" + file + "\"";
        }
        part.setHeader(QNetworkRequest::ContentDispositionHeader, disposition);
        part.setBody(value);
        form->append(part);
    };
    field("name", "Espresso");
    field("items[0][qty]", "2");
    field("items[0][free]", "1");
    field("note", "");
    field("_method", "PATCH");
    field("image", "\x89PNG fake", "image.png");

    QNetworkRequest request(QUrl(m_server->baseUrl() + QStringLiteral("/products/1")));
    request.setRawHeader("Authorization", "Bearer " + m_token.toLatin1());
    request.setRawHeader("Idempotency-Key", "12-1");
    QNetworkReply *reply = m_network.post(request, form);
    form->setParent(reply);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    ASSERT_EQ(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
    const Json data = Json::parse(reply->readAll().toStdString())["data"];
    reply->deleteLater();

    EXPECT_EQ(data["name"], "Espresso");
    EXPECT_EQ(data["sku"], "DEMO-001");
    EXPECT_EQ(data["items"], Json::parse(R"([{"qty":"2","free":"1"}])"));
    EXPECT_EQ(data["note"], "");
    const QString stored = QString::fromStdString(data["image"].get<std::string>());
    ASSERT_TRUE(stored.startsWith(QLatin1String("uploads/")) && stored.endsWith(QLatin1String(".png")));
    QFile file(QDir(m_dir->path()).filePath(stored));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("\x89PNG fake"));
}

TEST_F(ResourceWriteTest, RefusedFormsLeaveNoFilesBehind)
{
    const QByteArray form = "--zz\r\nContent-Disposition: form-data; name=\"sku\"\r\n\r\nDEMO-002\r\n"
                            "--zz\r\nContent-Disposition: form-data; name=\"image\"; filename=\"a.jpg\"\r\n"
                            "Content-Type: image/jpeg\r\n\r\nJPEG\r\n--zz--\r\n";
    const QByteArray type = "multipart/form-data; boundary=zz";
    EXPECT_EQ(callRaw("POST", QStringLiteral("/products"), form, type).status, 422); // the SKU is taken
    EXPECT_EQ(
        callRaw("POST", QStringLiteral("/products"), form, type, { { "Authorization", "Bearer x" } }).status,
        401);
    EXPECT_TRUE(QDir(QDir(m_dir->path()).filePath(QStringLiteral("uploads"))).isEmpty());
    EXPECT_EQ(
        callRaw("POST", QStringLiteral("/products"), QByteArray(form).replace("DEMO-002", "NEW-1"), type)
            .status,
        201);
    EXPECT_EQ(QDir(QDir(m_dir->path()).filePath(QStringLiteral("uploads"))).entryList(QDir::Files).size(), 1);
}

TEST(FormDecoder, FieldNamesSplitIntoPaths)
{
    const std::pair<const char *, QStringList> good[] = {
        { "note", { QStringLiteral("note") } },
        { "items[0][qty]", { QStringLiteral("items"), QStringLiteral("0"), QStringLiteral("qty") } },
        { "a[b][c]", { QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c") } },
    };
    for (const auto &[name, path] : good) {
        EXPECT_EQ(form_decoder::splitFieldName(QString::fromLatin1(name)), path) << name;
    }
    for (const char *bad : { "", "[0]", "a[", "a[]", "a]b", "a[b]c" }) {
        EXPECT_FALSE(form_decoder::splitFieldName(QString::fromLatin1(bad)).has_value()) << bad;
    }
    EXPECT_FALSE(form_decoder::decode("multipart/form-data", "x").has_value());
    EXPECT_FALSE(form_decoder::decode("multipart/form-data; boundary=zz", "--zz\r\nno end").has_value());
}

} // namespace
} // namespace korvo::server::testing

namespace korvo::server::testing {
namespace {

class OwnRecordsTest : public ServerTest {
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        signIn();
    }
};

TEST_F(OwnRecordsTest, ProfileEditsNeverTouchRoleOrSignInName)
{
    const Reply r = call("PUT", QStringLiteral("/auth/profile"),
        { { "name", "Dana" }, { "role_id", 7 }, { "username", "root" }, { "is_active", false } });
    ASSERT_EQ(r.status, 200);
    EXPECT_EQ(r.data()["name"], "Dana");
    EXPECT_EQ(r.data()["role_id"], 1);
    EXPECT_EQ(r.data()["username"], "admin");
    EXPECT_EQ(r.data()["is_active"], true);
}

TEST_F(OwnRecordsTest, CompanyUpdatesOnlyTheCallersCompany)
{
    EXPECT_EQ(call("PUT", QStringLiteral("/companies/2"), { { "name", "Other" } }).status, 403);
    EXPECT_EQ(call("PUT", QStringLiteral("/companies/1"), { { "sync_mode", "online_only" }, { "id", 5 } })
                  .data()["id"],
        1);
    EXPECT_EQ(
        call("GET", QStringLiteral("/auth/company-status")).data()["company"]["sync_mode"], "online_only");
}

TEST_F(OwnRecordsTest, NotificationsAreReadOneByOneOrAllAndReadOnesDeleted)
{
    for (const char *title : { "a", "b", "c" }) {
        ASSERT_EQ(call("POST", QStringLiteral("/notifications"), { { "title", title }, { "is_read", false } })
                      .status,
            201);
    }
    EXPECT_EQ(call("POST", QStringLiteral("/notifications/1/read"), Json::object()).data()["is_read"], true);
    EXPECT_EQ(call("DELETE", QStringLiteral("/notifications/read")).data()["count"], 1);
    EXPECT_EQ(call("POST", QStringLiteral("/notifications/read-all"), Json::object()).data()["count"], 2);
    EXPECT_EQ(call("DELETE", QStringLiteral("/notifications/read")).data()["count"], 2);
    EXPECT_EQ(call("GET", QStringLiteral("/notifications")).data()["total"], 0);
}

} // namespace
} // namespace korvo::server::testing
