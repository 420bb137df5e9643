#include "form_decoder.h"
#include "record_store.h"
#include "server_fixture.h"

#include <QDir>
#include <QFile>

namespace korvo::server::testing {
namespace {
namespace bad_input_test_impl {

const QByteArray kFormType = "multipart/form-data; boundary=zz";

QByteArray formPart(const QByteArray &name, const QByteArray &value, const QByteArray &file = {})
{
    QByteArray part = "--zz\r\nContent-Disposition: form-data; name=\"" + name + "\"";
    if (!file.isEmpty()) {
        part += "; filename=\"" + file + "\"";
    }
    return part + "\r\n\r\n" + value + "\r\n";
}

QByteArray form(const QList<QByteArray> &parts)
{
    QByteArray out;
    for (const QByteArray &p : parts) {
        out += p;
    }
    return out + "--zz--\r\n";
}

QByteArray deepName(int levels)
{
    QByteArray name = "a";
    for (int i = 0; i < levels; ++i) {
        name += "[b]";
    }
    return name;
}

QByteArray deepJson(int levels, const QByteArray &open = "{\"a\":", const QByteArray &close = "}")
{
    return open.repeated(levels) + "1" + close.repeated(levels);
}

} // namespace bad_input_test_impl

using namespace bad_input_test_impl;

class BadInputTest : public ServerTest {
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        signIn();
    }
    // The server still answers an ordinary request.
    void expectAlive(const std::string &after)
    {
        const Reply r = call("GET", QStringLiteral("/products?per_page=1"));
        EXPECT_EQ(r.status, 200) << "after " << after;
    }
    Json vault() { return call("GET", QStringLiteral("/cash-vaults/1")).data(); }
};

TEST_F(BadInputTest, EveryHostileRequestGetsAClearRefusalAndTheServerGoesOn)
{
    const QByteArray none = "-";
    struct Case {
        const char *what;
        QByteArray method;
        QString path;
        QByteArray body;
        QByteArray type;
        QByteArray authorization; // empty: the signed-in token; "-": none
        int status;
    };
    const Case cases[] = {
        { "form field nested 10,000 deep, no token", "POST", QStringLiteral("/products"),
            form({ formPart(deepName(10000), "x") }), kFormType, none, 401 },
        { "form field nested 60,000 deep, signed in", "POST", QStringLiteral("/products"),
            form({ formPart(deepName(60000), "x") }), kFormType, {}, 400 },
        { "form index far past its list, no token", "POST", QStringLiteral("/products"),
            form({ formPart("a[99999][99999]", "x") }), kFormType, none, 401 },
        { "form index far past its list, signed in", "POST", QStringLiteral("/products"),
            form({ formPart("a[99999]", "x") }), kFormType, {}, 400 },
        { "form text that is not UTF-8", "POST", QStringLiteral("/products"),
            form({ formPart("name", "caf\xe9"), formPart("sku", "L1") }), kFormType, {}, 400 },
        { "form field name that is not UTF-8", "POST", QStringLiteral("/products"),
            form({ formPart("n\xff", "x") }), kFormType, {}, 400 },
        { "form without its closing boundary", "POST", QStringLiteral("/products"),
            "--zz\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\nx", kFormType, {}, 400 },
        { "form overriding to a method with no route", "POST", QStringLiteral("/products"),
            form({ formPart("_method", "PURGE") }), kFormType, {}, 405 },
        { "JSON nested 60,000 deep on create", "POST", QStringLiteral("/products"), deepJson(60000),
            "application/json", {}, 400 },
        { "JSON nested 60,000 deep on the company", "PUT", QStringLiteral("/companies/1"), deepJson(60000),
            "application/json", {}, 400 },
        { "JSON arrays nested 65 deep", "POST", QStringLiteral("/categories"), deepJson(65, "[", "]"),
            "application/json", {}, 400 },
        { "JSON nested deeper than SQLite reads", "POST", QStringLiteral("/products"),
            "{\"sku\":\"DEEP\",\"x\":" + deepJson(2100) + "}", "application/json", {}, 400 },
        { "malformed JSON", "POST", QStringLiteral("/units"), "{\"name\": ", "application/json", {}, 400 },
        { "NaN", "POST", QStringLiteral("/units"), "{\"n\": NaN}", "application/json", {}, 400 },
        { "a number too large to keep", "POST", QStringLiteral("/units"), "{\"n\": 1e400}",
            "application/json", {}, 400 },
        { "a lone surrogate", "POST", QStringLiteral("/units"), "{\"name\": \"\\ud800\"}", "application/json",
            {}, 400 },
        { "raw text that is not UTF-8", "POST", QStringLiteral("/units"), "{\"name\": \"\xc3\x28\"}",
            "application/json", {}, 400 },
        { "a body that is not an object", "POST", QStringLiteral("/units"), "[1, 2]", "application/json", {},
            422 },
        { "add-balance of 1e308", "POST", QStringLiteral("/cash-vaults/1/add-balance"), "{\"amount\": 1e308}",
            "application/json", {}, 422 },
        { "update-balance of -1e308", "POST", QStringLiteral("/cash-vaults/1/update-balance"),
            "{\"balance\": -1e308}", "application/json", {}, 422 },
        { "opening balance of 1e308", "POST", QStringLiteral("/cash-vaults/1/update-balance"),
            "{\"balance\": 1, \"opening_balance\": 1e308}", "application/json", {}, 422 },
        { "a filter on a name with a quote", "GET", QStringLiteral("/products?a%22b=1"), {}, {}, {}, 422 },
        { "a filter on passwords", "GET", QStringLiteral("/users?password=korvo-demo"), {}, {}, {}, 422 },
        { "a watermark that is not a number", "GET", QStringLiteral("/products?updated_after=soon"), {}, {},
            {}, 422 },
        { "an unknown path", "GET", QStringLiteral("/no/such/thing"), {}, {}, {}, 404 },
        { "a path outside the API", "GET", QStringLiteral("/../../etc/passwd"), {}, {}, {}, 404 },
        { "an unknown method", "PURGE", QStringLiteral("/products"), {}, {}, {}, 405 },
        { "a method the path lacks", "PATCH", QStringLiteral("/products"), "{}", "application/json", {},
            405 },
        { "a forged token", "GET", QStringLiteral("/products"), {}, {}, "Bearer " + QByteArray(64, 'a'),
            401 },
        { "a token of another scheme", "GET", QStringLiteral("/products"), {}, {}, "Token abc", 401 },
        { "a forged token on a form", "POST", QStringLiteral("/products"), form({ formPart("sku", "F1") }),
            kFormType, "Bearer forged", 401 },
        { "deleting oneself", "DELETE", QStringLiteral("/users/1"), {}, {}, {}, 403 },
        { "an idempotency key too long", "POST", QStringLiteral("/units"), "{\"name\":\"k\"}",
            "application/json", {}, 422 },
    };
    for (const Case &c : cases) {
        QList<QPair<QByteArray, QByteArray>> headers;
        if (c.authorization == none) {
            headers.append({ "Authorization", QByteArray() });
        } else if (!c.authorization.isEmpty()) {
            headers.append({ "Authorization", c.authorization });
        }
        if (QByteArray(c.what).startsWith("an idempotency key")) {
            headers.append({ "Idempotency-Key", QByteArray(256, 'k') });
        }
        const Reply r = callRaw(c.method, c.path, c.body, c.type, headers);
        EXPECT_EQ(r.status, c.status) << c.what;
        if (r.body.is_object()) {
            EXPECT_EQ(r.body.value("success", true), false) << c.what;
        }
        expectAlive(c.what);
    }
    // Nothing a refused request carried was kept.
    EXPECT_EQ(vault()["current_balance"], 0.0);
    EXPECT_EQ(call("GET", QStringLiteral("/products")).data()["total"], 3);
    EXPECT_EQ(call("GET", QStringLiteral("/units")).data()["total"], 1);
    EXPECT_EQ(call("POST", QStringLiteral("/products"), { { "sku", "AFTER" } }).status, 201);
    EXPECT_TRUE(m_server->store().integrityOk());
}

TEST_F(BadInputTest, AFarWatermarkIsClampedNotWrapped)
{
    const struct {
        const char *after;
        int total;
    } cases[] = {
        { "9223372036854775807", 0 },
        { "-9223372036854775807", 3 },
        { "0", 3 },
    };
    for (const auto &c : cases) {
        const Reply r
            = call("GET", QStringLiteral("/products?sync=2&updated_after=") + QLatin1String(c.after));
        ASSERT_EQ(r.status, 200) << c.after;
        EXPECT_EQ(r.data()["total"], c.total) << c.after;
    }
}

TEST_F(BadInputTest, BodiesOverTheLimitAre413)
{
    ServerOptions options;
    options.maxBodyBytes = 4096;
    startServer(options);
    signIn();
    const Json small = { { "name", std::string(3000, 'x') } };
    const Json big = { { "name", std::string(5000, 'x') } };
    EXPECT_EQ(call("POST", QStringLiteral("/units"), small).status, 201);
    EXPECT_EQ(call("POST", QStringLiteral("/units"), big).status, 413);
    EXPECT_EQ(callRaw("POST", QStringLiteral("/units"), form({ formPart("name", QByteArray(5000, 'y')) }),
                  kFormType)
                  .status,
        413);
    EXPECT_EQ(call("GET", QStringLiteral("/units")).data()["total"], 2);
}

TEST_F(BadInputTest, UniqueFieldsClashWhateverTheirTypeAndInActionsToo)
{
    ASSERT_EQ(call("POST", QStringLiteral("/products"), { { "sku", 12345 } }).status, 201);
    for (const Json &sku : { Json(12345), Json("12345"), Json(" 12345 ") }) {
        EXPECT_EQ(call("POST", QStringLiteral("/products"), { { "sku", sku } }).status, 422) << sku.dump();
    }
    ASSERT_EQ(call("POST", QStringLiteral("/products"), { { "sku", true } }).status, 201);
    EXPECT_EQ(call("POST", QStringLiteral("/products"), { { "sku", true } }).status, 422);
    // Missing, null or blank values never clash.
    for (const Json &body : { Json::object(), Json { { "sku", nullptr } }, Json { { "sku", "  " } } }) {
        EXPECT_EQ(call("POST", QStringLiteral("/products"), body).status, 201) << body.dump();
        EXPECT_EQ(call("POST", QStringLiteral("/products"), body).status, 201) << body.dump();
    }
    // An action that merges its body checks too.
    const Reply merged
        = call("PATCH", QStringLiteral("/products/1/quantity"), { { "quantity", 3 }, { "sku", "DEMO-002" } });
    EXPECT_EQ(merged.status, 422);
    EXPECT_EQ(call("GET", QStringLiteral("/products/1")).data()["sku"], "DEMO-001");
    EXPECT_EQ(
        call("PATCH", QStringLiteral("/products/1/quantity"), { { "quantity", 3 }, { "sku", "DEMO-001" } })
            .status,
        200);
}

TEST_F(BadInputTest, AFileThatCannotBeSavedLeavesNoRecord)
{
    // A plain file where the uploads folder belongs: nothing can be written under it.
    QFile blocker(QDir(m_dir->path()).filePath(QStringLiteral("uploads")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QByteArray body = form({ formPart("sku", "PIC-1"), formPart("image", "JPEG", "a.jpg") });
    const Reply r = callRaw("POST", QStringLiteral("/products"), body, kFormType);
    EXPECT_EQ(r.status, 500);
    EXPECT_EQ(call("GET", QStringLiteral("/products?sku=PIC-1")).data()["total"], 0);

    ASSERT_TRUE(blocker.remove());
    const Reply saved = callRaw("POST", QStringLiteral("/products"), body, kFormType);
    ASSERT_EQ(saved.status, 201);
    const QString stored = QString::fromStdString(saved.data()["image"].get<std::string>());
    EXPECT_TRUE(QFile::exists(QDir(m_dir->path()).filePath(stored)));
    EXPECT_EQ(QDir(QDir(m_dir->path()).filePath(QStringLiteral("uploads"))).entryList(QDir::Files),
        QStringList { stored.mid(8) }); // no temporary left behind
}

TEST_F(BadInputTest, StoredFlagsOfAnyTypeAreRead)
{
    for (const Json &flag : { Json("1"), Json(0), Json("false"), Json("maybe") }) {
        ASSERT_EQ(call("POST", QStringLiteral("/notifications"), { { "is_read", flag } }).status, 201);
    }
    // "1" is read; 0, "false" and an unreadable text count as unread.
    EXPECT_EQ(call("DELETE", QStringLiteral("/notifications/read")).data()["count"], 1);
    EXPECT_EQ(call("POST", QStringLiteral("/notifications/read-all"), Json::object()).data()["count"], 3);
}

TEST(FormDecoderLimits, DepthIndexesAndText)
{
    const auto decode = [](const QByteArray &name, const QByteArray &value = "x") {
        return form_decoder::decode(kFormType, form({ formPart(name, value) }));
    };
    EXPECT_TRUE(decode(deepName(form_decoder::kMaxFieldDepth - 1)).has_value());
    EXPECT_FALSE(decode(deepName(form_decoder::kMaxFieldDepth)).has_value());

    const auto list = decode("a[" + QByteArray::number(form_decoder::kMaxIndexGap) + "]");
    ASSERT_TRUE(list.has_value());
    EXPECT_EQ(list->fields["a"].size(), size_t(form_decoder::kMaxIndexGap + 1));
    EXPECT_FALSE(decode("a[" + QByteArray::number(form_decoder::kMaxIndexGap + 1) + "]").has_value());
    // Items that arrive in order may build a long list.
    QList<QByteArray> parts;
    for (int i = 0; i < 200; ++i) {
        parts.append(formPart("a[" + QByteArray::number(i) + "]", "v"));
    }
    const auto longList = form_decoder::decode(kFormType, form(parts));
    ASSERT_TRUE(longList.has_value());
    EXPECT_EQ(longList->fields["a"].size(), 200u);
    // "+1" is a key, not an index.
    EXPECT_TRUE(decode("a[+1]")->fields["a"].is_object());

    QString why;
    EXPECT_FALSE(form_decoder::decode(kFormType, form({ formPart("n", "\xc3\x28") }), &why).has_value());
    EXPECT_EQ(why, QStringLiteral("Form fields must be UTF-8 text."));
    // File contents are bytes, never text.
    EXPECT_TRUE(form_decoder::decode(kFormType, form({ formPart("f", "\xff\xfe", "a.png") })).has_value());
}

} // namespace
} // namespace korvo::server::testing
