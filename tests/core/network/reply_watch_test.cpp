#include "core/network/reply_watch.h"
#include "support/scripted_http_server.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace korvo {
namespace {
namespace reply_watch_test {

using namespace std::chrono_literals;

// A manager that is deleted deletes its unfinished replies without a `finished`. A watch still
// timing such a reply stops: its timer would otherwise abort a reply that is gone, long after,
// inside whatever runs then.
TEST(ReplyWatchTest, AWatchWhoseReplyIsDeletedNeverExpires)
{
    test::ScriptedHttpServer server([](QTcpSocket &, const auto &) { /* never answers */ });
    auto network = std::make_unique<QNetworkAccessManager>();
    QNetworkReply *reply = network->get(QNetworkRequest(server.url(QStringLiteral("/stall"))));
    ReplyWatch watch(reply, PhaseTimeouts { 50ms, 50ms, 50ms });
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.requests().size() == 1; }, 5000));

    network.reset();
    QTest::qWait(300);
    EXPECT_FALSE(watch.expired().has_value());
    EXPECT_EQ(watch.failure().kind(), HttpFailure::Kind::cancelled);
}

} // namespace reply_watch_test
} // namespace
} // namespace korvo
