#include "features/remote_scanner/data/services/scanner_firewall.h"
#include "features/remote_scanner/presentation/cubit/scanner_firewall_cubit.h"
#include "support/async.h"

#include <QByteArray>
#include <QObject>
#include <gtest/gtest.h>
#include <qcoro/qcorosignal.h>

namespace korvo::test {
namespace {

ScannerFirewallStatus fwStatusOf(const char *output)
{
    const auto report = ScannerFirewallReport::tryParse(QString::fromUtf8(output));
    return report ? report->status() : ScannerFirewallStatus::unknown;
}

TEST(RsFirewallReport, StatusRule)
{
    using S = ScannerFirewallStatus;
    struct Case {
        const char *output;
        S status;
    };
    const std::vector<Case> cases = {
        { R"({"categories":"Public","disabled":"Public","rules":[]})", S::allowed },
        { R"({"categories":["Public"],"disabled":[],"rules":[{"action":"Allow","profile":"Private"}]})",
            S::blocked },
        { R"({"categories":["Private","DomainAuthenticated"],"rules":{"action":"Allow","profile":"Domain, Private"}})",
            S::allowed },
        { R"({"categories":"Public","rules":[{"action":"Allow","profile":"Any"},{"action":"Block","profile":"Public"}]})",
            S::blocked },
        { R"({"categories":"Private","rules":[{"action":"Allow","profile":"Any"},{"action":"Block","profile":"Public"}]})",
            S::allowed },
        { R"({"categories":[],"rules":[]})", S::unknown },
        { R"({"categories":["Unknown"],"rules":[{"action":"Allow","profile":"Any"}]})", S::unknown },
        { "WARNING: "
          "something\r\n{\"categories\":\"Private\",\"rules\":{\"action\":\"Allow\",\"profile\":\"Any\"}}"
          "\r\n\r\n",
            S::allowed },
        { "no json here", S::unknown },
        { "} {", S::unknown },
        { "[1]", S::unknown },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(fwStatusOf(c.output), c.status) << c.output;
    }
}

TEST(RsFirewallScripts, QuotedPathsEncodingAndTheSafeFix)
{
    EXPECT_EQ(WindowsScannerFirewall::quote(QStringLiteral("C:\\O'Brien's\\korvo.exe")),
        QStringLiteral("'C:\\O''Brien''s\\korvo.exe'"));
    const QString path = QStringLiteral("C:\\Program Files\\O'Brien\\korvo.exe");
    const QString check = *WindowsScannerFirewall::checkScript(path);
    EXPECT_TRUE(check.contains(QStringLiteral("$exe = 'C:\\Program Files\\O''Brien\\korvo.exe'")));
    EXPECT_TRUE(check.contains(QStringLiteral("ConvertTo-Json -Compress -Depth 4")));
    EXPECT_FALSE(WindowsScannerFirewall::checkScript(QStringLiteral("C:\\a\nRemove-Item x")).has_value())
        << "control characters never reach a script";

    const QString fix = *WindowsScannerFirewall::fixScript(path);
    EXPECT_TRUE(fix.contains(QStringLiteral("-Name 'KorvoScanner-*'")));
    EXPECT_TRUE(fix.contains(QStringLiteral("-Name 'KorvoScanner-TCP'")));
    EXPECT_TRUE(fix.contains(QStringLiteral("-Name 'KorvoScanner-UDP'")));
    EXPECT_EQ(fix.count(QStringLiteral("-Profile Private,Domain")), 2);
    EXPECT_FALSE(fix.contains(QStringLiteral("Public")));
    EXPECT_FALSE(fix.contains(QStringLiteral("Any")));
    EXPECT_FALSE(fix.contains(QStringLiteral("-Action Block"))) << "other programs' and others' rules stay";
    EXPECT_EQ(fix.count(QStringLiteral("Remove-NetFirewallRule")), 1);

    const QString encoded = WindowsScannerFirewall::encodeCommand(QStringLiteral("exit 0 é"));
    EXPECT_EQ(QByteArray::fromBase64(encoded.toLatin1()),
        QByteArray("e\0x\0i\0t\0 \0"
                   "0\0 \0\xe9\0",
            16));
    const QString launcher = WindowsScannerFirewall::launcherScript(encoded, QStringLiteral("C:\\W\\ps.exe"));
    EXPECT_TRUE(launcher.contains(QStringLiteral("-FilePath 'C:\\W\\ps.exe' -Verb RunAs -Wait")));
    EXPECT_TRUE(launcher.contains(u"-EncodedCommand " + encoded + u'\''));
    EXPECT_TRUE(launcher.contains(QStringLiteral("NativeErrorCode -eq 1223) { exit 1223 }")));
    EXPECT_EQ(WindowsScannerFirewall::powerShellPath({}),
        QStringLiteral("C:\\Windows\\System32\\WindowsPowerShell\\v1.0\\powershell.exe"));
}

// PowerShell as the test scripts it: one answer per run, the scripts it was given kept.
class RsFakePowerShell : public PowerShellRunner {
public:
    QCoro::Task<std::optional<Result>> run(QString script, std::chrono::milliseconds limit) override
    {
        scripts.append(script);
        limits.push_back(limit);
        std::optional<Result> answer = answers.empty() ? std::nullopt : answers.front();
        if (!answers.empty()) {
            answers.erase(answers.begin());
        }
        co_return answer;
    }
    std::vector<std::optional<Result>> answers;
    QStringList scripts;
    std::vector<std::chrono::milliseconds> limits;
};

TEST(RsFirewallService, ExitCodesAndOutputMapToResults)
{
    using R = PowerShellRunner::Result;
    const R allowedRun { 0,
        QStringLiteral(R"({"categories":"Private","rules":{"action":"Allow","profile":"Any"}})") };
    struct CheckCase {
        std::optional<R> run;
        ScannerFirewallStatus status;
    };
    const std::vector<CheckCase> checks = {
        { allowedRun, ScannerFirewallStatus::allowed },
        { R { 1, allowedRun.output }, ScannerFirewallStatus::unknown },
        { std::nullopt, ScannerFirewallStatus::unknown },
        { R { 0, QStringLiteral("garbage") }, ScannerFirewallStatus::unknown },
    };
    for (const CheckCase &c : checks) {
        auto shell = std::make_shared<RsFakePowerShell>();
        shell->answers = { c.run };
        WindowsScannerFirewall firewall(shell, QStringLiteral("C:\\korvo.exe"));
        EXPECT_EQ(await(firewall.check()), c.status);
        EXPECT_EQ(shell->limits.front(), std::chrono::milliseconds(20'000));
    }
    struct FixCase {
        std::optional<R> run;
        ScannerFirewallFixResult result;
    };
    const std::vector<FixCase> fixes = {
        { R { 0, {} }, ScannerFirewallFixResult::applied },
        { R { 1223, {} }, ScannerFirewallFixResult::cancelled },
        { R { 1, {} }, ScannerFirewallFixResult::failed },
        { std::nullopt, ScannerFirewallFixResult::failed },
    };
    for (const FixCase &c : fixes) {
        auto shell = std::make_shared<RsFakePowerShell>();
        shell->answers = { c.run };
        WindowsScannerFirewall firewall(shell, QStringLiteral("C:\\korvo.exe"));
        EXPECT_EQ(await(firewall.allow()), c.result);
        EXPECT_EQ(shell->limits.front(), std::chrono::milliseconds(180'000));
        EXPECT_TRUE(shell->scripts.front().contains(QStringLiteral("-Verb RunAs")));
    }
    EXPECT_EQ(await(NoScannerFirewall().check()), ScannerFirewallStatus::unknown);
}

// A firewall whose fix waits until the test lets it go.
class RsHeldFirewall : public QObject, public ScannerFirewall {
    Q_OBJECT
public:
    QCoro::Task<ScannerFirewallStatus> check() override
    {
        ++checks;
        co_return statuses.empty() ? ScannerFirewallStatus::unknown
                                   : statuses.at(std::min(checks, int(statuses.size())) - 1);
    }
    QCoro::Task<ScannerFirewallFixResult> allow() override
    {
        ++fixes;
        co_await qCoro(this, &RsHeldFirewall::released);
        co_return result;
    }
    void release() { Q_EMIT released(); }
    std::vector<ScannerFirewallStatus> statuses;
    ScannerFirewallFixResult result = ScannerFirewallFixResult::applied;
    int checks = 0;
    int fixes = 0;
Q_SIGNALS:
    void released();
};

TEST(RsFirewallCubit, FixRunsOnceAndEndsWithANotice)
{
    using S = ScannerFirewallStatus;
    using N = ScannerFirewallNotice;
    using F = ScannerFirewallFixResult;
    struct Case {
        F result;
        S after;
        N notice;
        S shown;
    };
    const std::vector<Case> cases = {
        { F::applied, S::allowed, N::fixed, S::allowed },
        { F::applied, S::unknown, N::fixed, S::unknown },
        { F::applied, S::blocked, N::failed, S::blocked },
        { F::cancelled, S::allowed, N::cancelled, S::blocked },
        { F::failed, S::allowed, N::failed, S::blocked },
    };
    for (const Case &c : cases) {
        RsHeldFirewall firewall;
        firewall.statuses = { S::blocked, c.after };
        firewall.result = c.result;
        ScannerFirewallCubit cubit(firewall);
        await(cubit.check());
        ASSERT_EQ(cubit.state().status, S::blocked);
        auto fix = cubit.allow();
        EXPECT_TRUE(cubit.state().busy);
        await(cubit.allow());
        EXPECT_EQ(firewall.fixes, 1) << "a second press while busy does nothing";
        firewall.release();
        await(std::move(fix));
        EXPECT_EQ(cubit.state(), (ScannerFirewallState { c.shown, false, c.notice }));
    }
}

} // namespace
} // namespace korvo::test

#include "scanner_firewall_test.moc"
