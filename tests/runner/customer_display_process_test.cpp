#include "features/customer_display/data/models/customer_display_snapshot.h"
#include "features/customer_display/data/transport/customer_display_link.h"
#include "support/async.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTest>
#include <gtest/gtest.h>

namespace korvo {
namespace {

// The built program, started as the till starts it: it connects to the host on the given port
// at once (and is sent the last snapshot), and ends by itself once the host has gone.
TEST(CustomerDisplayProcessTest, ConnectsOnTheGivenPortAndEndsAfterTheHostGoes)
{
    LoopbackDisplayHost host;
    const int port = test::await(host.start(0));
    CustomerDisplaySnapshot welcome;
    welcome.storeName = QStringLiteral("Corner");
    host.publish(customer_display_message::encode(welcome));

    QProcess display;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    display.setProcessEnvironment(environment);
    display.setProgram(QStringLiteral(KORVO_EXECUTABLE));
    display.setArguments(
        { QStringLiteral("--customer-display"), QStringLiteral("--display-port=%1").arg(port) });
    display.start();
    ASSERT_TRUE(display.waitForStarted(10000));

    int connectedClients = 0;
    QObject::connect(
        &host, &LoopbackDisplayHost::clientsChanged, [&](int count) { connectedClients = count; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return host.clientCount() == 1; }, 30000));
    EXPECT_EQ(connectedClients, 1);
    // Still there a moment later: the replayed snapshot was taken, not refused.
    QTest::qWait(300);
    EXPECT_EQ(host.clientCount(), 1);
    EXPECT_EQ(display.state(), QProcess::Running);

    test::await(host.stop());
    QElapsedTimer sinceStop;
    sinceStop.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return display.state() == QProcess::NotRunning; }, 30000));
    EXPECT_GE(sinceStop.elapsed(), 9000);
    EXPECT_EQ(display.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(display.exitCode(), 0);
}

} // namespace
} // namespace korvo
