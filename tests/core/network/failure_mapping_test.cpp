#include "core/network/api_client.h"
#include "core/network/failure_mapping.h"
#include "core/network/network_speed.h"
#include "core/network/server_clock.h"
#include "korvo_server.h"
#include "support/async.h"
#include "support/manual_delay.h"

#include <QElapsedTimer>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

namespace korvo {
namespace {
namespace failure_mapping_test {

using Kind = HttpFailure::Kind;
using Cause = HttpFailure::Cause;
using namespace std::chrono_literals;

// What a mapped failure is, in one comparable line: its text form, and for a lost connection
// whether the request may have reached the server.
std::string describe(const std::exception_ptr &mapped)
{
    if (!mapped) {
        return "nothing";
    }
    try {
        std::rethrow_exception(mapped);
    } catch (const NoInternetException &e) {
        return e.text().toStdString() + (e.mayHaveReachedServer() ? " / may have reached" : " / not sent");
    } catch (const KorvoException &e) {
        return e.text().toStdString();
    }
    return "other";
}

HttpFailure withAnswer(int status, const QByteArray &body)
{
    return HttpFailure(Kind::answer, QStringLiteral("bad response")).withAnswer({ status, body, {} });
}

struct MappingCase {
    const char *name;
    HttpFailure failure;
    std::string expected;
};

TEST(FailureMappingTest, Table)
{
    const QByteArray invalid
        = R"({"message":"Invalid data","errors":{"name":["taken"],"items":[{"qty":["too large"]}]}})";
    const MappingCase cases[] = {
        { "refused", HttpFailure(Kind::connectionError, {}, Cause::socket).withNothingSent(true),
            "NoInternetException / not sent" },
        { "closed after sending", HttpFailure(Kind::connectionError, {}, Cause::socket),
            "NoInternetException / may have reached" },
        { "unknown socket failure", HttpFailure(Kind::unknown, {}, Cause::socket).withNothingSent(true),
            "NoInternetException / may have reached" },
        { "connect time-out", HttpFailure(Kind::connectTimeout, {}), "RequestTimeoutException" },
        { "send time-out", HttpFailure(Kind::sendTimeout, {}), "RequestTimeoutException" },
        { "receive time-out", HttpFailure(Kind::receiveTimeout, {}), "RequestTimeoutException" },
        { "bad certificate", HttpFailure(Kind::badCertificate, {}),
            "NoInternetException: connection blocked (BAD_CERTIFICATE) / may have reached" },
        { "tls with a code",
            HttpFailure(Kind::unknown, {}, Cause::tls,
                QStringLiteral("handshake: CERTIFICATE_VERIFY_FAILED: self signed")),
            "NoInternetException: connection blocked (CERTIFICATE_VERIFY_FAILED) / may have reached" },
        { "tls without a code",
            HttpFailure(Kind::connectionError, {}, Cause::tls, QStringLiteral("wrong version number (SSL)")),
            "NoInternetException: connection blocked (TLS_HANDSHAKE) / may have reached" },
        { "400", withAnswer(400, invalid),
            "ValidationException(Invalid data\n• name: taken\n• items.0.qty: too large)" },
        { "422 blank headline", withAnswer(422, R"({"message":"   ","errors":{"email":"bad"}})"),
            "ValidationException(• email: bad)" },
        { "401", withAnswer(401, R"({"message":"Unauthenticated."})"),
            "UnauthorizedException: Unauthenticated." },
        { "403", withAnswer(403, R"({"error":"Not yours"})"), "ForbiddenException: Not yours" },
        { "404 empty", withAnswer(404, {}), "NotFoundException" },
        { "409", withAnswer(409, R"({"detail":"Already paid"})"), "ConflictException: Already paid" },
        { "429", withAnswer(429, R"({"message":"Slow down"})"), "nothing" },
        { "500", withAnswer(500, R"({"message":"Boom"})"), "ServerException(500): Boom" },
        { "503 text", withAnswer(503, "  maintenance  "), "ServerException(503): maintenance" },
        { "cancelled", HttpFailure(Kind::cancelled, {}), "nothing" },
        { "unknown", HttpFailure(Kind::unknown, {}), "nothing" },
    };
    for (const MappingCase &c : cases) {
        EXPECT_EQ(describe(mapFailure(c.failure)), c.expected) << c.name;
    }
}

TEST(FailureMappingTest, ValidationKeepsHeadlineAndFieldPaths)
{
    try {
        std::rethrow_exception(mapFailure(
            withAnswer(422, R"({"message":"  Invalid data ","errors":{"items":[{"qty":["too large"]}]}})")));
    } catch (const ValidationException &e) {
        EXPECT_EQ(e.headline(), QStringLiteral("Invalid data"));
        ASSERT_EQ(e.fieldErrors().size(), 1u);
        EXPECT_EQ(e.fieldErrors()[0].first, QStringLiteral("items.0.qty"));
        return;
    }
    FAIL();
}

// A self-signed certificate made at test time, valid for 127.0.0.1.
struct SelfSigned {
    QSslCertificate certificate;
    QSslKey key;
};

SelfSigned makeSelfSigned()
{
    EVP_PKEY *pkey = EVP_EC_gen("P-256");
    X509 *cert = X509_new();
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 3600 * 24);
    X509_set_pubkey(cert, pkey);
    X509_NAME *name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(
        name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char *>("127.0.0.1"), -1, -1, 0);
    X509_set_issuer_name(cert, name);
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
    if (X509_EXTENSION *san = X509V3_EXT_conf_nid(nullptr, &ctx, NID_subject_alt_name, "IP:127.0.0.1")) {
        X509_add_ext(cert, san, -1);
        X509_EXTENSION_free(san);
    }
    X509_sign(cert, pkey, EVP_sha256());

    BIO *certBio = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(certBio, cert);
    BIO *keyBio = BIO_new(BIO_s_mem());
    PEM_write_bio_PrivateKey(keyBio, pkey, nullptr, nullptr, 0, nullptr, nullptr);
    const auto read = [](BIO *bio) {
        char *data = nullptr;
        const long size = BIO_get_mem_data(bio, &data);
        return QByteArray(data, size);
    };
    SelfSigned out { QSslCertificate(read(certBio), QSsl::Pem), QSslKey(read(keyBio), QSsl::Ec, QSsl::Pem) };
    BIO_free(certBio);
    BIO_free(keyBio);
    X509_free(cert);
    EVP_PKEY_free(pkey);
    return out;
}

// Failures as the client meets them over real sockets.
class LiveFailureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        server::ServerOptions options;
        options.dataDir = dir.path();
        options.logRequests = false;
        server = std::make_unique<server::KorvoServer>(std::move(options));
        server->start();
    }

    // A POST, so that no retry hides the first failure.
    std::string post(const QUrl &base, PhaseTimeouts timeouts = {})
    {
        ApiClient client({ base, timeouts }, {}, clock, speed, std::make_shared<test::ManualDelay>());
        HttpRequest request;
        request.method = "POST";
        request.path = QStringLiteral("/customers");
        request.body = R"({"name":"Ann"})";
        try {
            const HttpAnswer answer = test::await(client.send(request));
            return "answer " + std::to_string(answer.status);
        } catch (...) {
            return describe(std::current_exception());
        }
    }
    void addFault(const server::Json &rule)
    {
        QString error;
        const auto parsed = server::FaultRule::fromJson(rule, &error);
        ASSERT_TRUE(parsed) << error.toStdString();
        server->faults().add(*parsed);
    }

    QTemporaryDir dir;
    std::unique_ptr<server::KorvoServer> server;
    ServerClock clock;
    NetworkSpeed speed;
};

TEST_F(LiveFailureTest, RefusedPortMeansNothingWasSent)
{
    quint16 port = 0;
    {
        QTcpServer closed;
        ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
        port = closed.serverPort();
    }
    EXPECT_EQ(
        post(QUrl(QStringLiteral("http://127.0.0.1:%1/api/v1").arg(port))), "NoInternetException / not sent");
}

TEST_F(LiveFailureTest, ConnectionDroppedAfterSendingMayHaveReachedTheServer)
{
    addFault({ { "fault", "drop" }, { "path", "/customers" } });
    EXPECT_EQ(post(QUrl(server->baseUrl())), "NoInternetException / may have reached");
}

TEST_F(LiveFailureTest, AnswerSlowerThanTheReceiveTimeOutIsATimeOut)
{
    addFault({ { "fault", "delay" }, { "path", "/customers" }, { "delay_ms", 1500 } });
    // The receive timer, not the connect one, ends the wait: the request had left.
    const PhaseTimeouts timeouts { .connect = 5s, .send = 5s, .receive = 300ms };
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(post(QUrl(server->baseUrl()), timeouts), "RequestTimeoutException");
    EXPECT_LT(timer.elapsed(), 1400);
    EXPECT_EQ(post(QUrl(server->baseUrl()), {}), "answer 401") << "a patient client gets the answer";
}

TEST_F(LiveFailureTest, SelfSignedCertificateIsABlockedConnection)
{
    if (!QSslSocket::supportsSsl()) {
        GTEST_SKIP() << "no TLS backend";
    }
    const SelfSigned tls = makeSelfSigned();
    ASSERT_FALSE(tls.certificate.isNull());
    ASSERT_FALSE(tls.key.isNull());
    QSslServer listener;
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.setLocalCertificate(tls.certificate);
    config.setPrivateKey(tls.key);
    listener.setSslConfiguration(config);
    ASSERT_TRUE(listener.listen(QHostAddress::LocalHost, 0));

    EXPECT_EQ(post(QUrl(QStringLiteral("https://127.0.0.1:%1/api/v1").arg(listener.serverPort()))),
        "NoInternetException: connection blocked (SELF_SIGNED_CERTIFICATE) / may have reached");
}

} // namespace failure_mapping_test
} // namespace
} // namespace korvo
