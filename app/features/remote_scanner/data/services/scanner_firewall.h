#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <chrono>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <qcoro/qcorotask.h>

namespace korvo {

enum class ScannerFirewallStatus { unknown, allowed, blocked };
enum class ScannerFirewallFixResult { applied, cancelled, failed };
enum class ScannerFirewallNotice { none, fixed, cancelled, failed };

// An inbound enabled rule for this program, as the check script prints it.
struct ScannerFirewallRule {
    QString action; // "Allow" or "Block"
    QString profile; // "Any", "Private", "Domain, Private", ...

    bool allows() const { return action == u"Allow"; }
    bool blocks() const { return action == u"Block"; }
    bool covers(const QString &profileName) const;
    bool operator==(const ScannerFirewallRule &) const = default;
};

struct ScannerFirewallReport {
    QSet<QString> categories; // "Public", "Private", "Domain" of the connected networks
    QSet<QString> disabled; // firewall profiles switched off
    QList<ScannerFirewallRule> rules;

    // The JSON object between the first "{" and the last "}"; none when there is none.
    static std::optional<ScannerFirewallReport> tryParse(const QString &output);
    static ScannerFirewallReport fromJson(const nlohmann::ordered_json &json);
    // A block rule on any active profile wins; an active profile without an allow rule is
    // blocked; profiles whose firewall is off do not count; no known network: unknown.
    ScannerFirewallStatus status() const;
};

// Whether phones can reach this program through the system's firewall, and the one elevated fix.
class ScannerFirewall {
public:
    virtual ~ScannerFirewall();
    virtual QCoro::Task<ScannerFirewallStatus> check() = 0;
    virtual QCoro::Task<ScannerFirewallFixResult> allow() = 0;
};

// A system without that firewall: nothing to say, nothing to fix.
class NoScannerFirewall : public ScannerFirewall {
public:
    QCoro::Task<ScannerFirewallStatus> check() override;
    QCoro::Task<ScannerFirewallFixResult> allow() override;
};

// Runs one PowerShell script: its exit code and printed output, or none when it could not
// start, failed or ran out of time.
class PowerShellRunner {
public:
    struct Result {
        int exitCode = 0;
        QString output;
    };
    virtual ~PowerShellRunner();
    virtual QCoro::Task<std::optional<Result>> run(QString script, std::chrono::milliseconds limit) = 0;
};

// PowerShell as a child process, the script passed encoded.
class ProcessPowerShellRunner : public PowerShellRunner {
public:
    explicit ProcessPowerShellRunner(QString powerShellPath);
    QCoro::Task<std::optional<Result>> run(QString script, std::chrono::milliseconds limit) override;

private:
    QString m_program;
};

// The Windows firewall, read and fixed through PowerShell's network-security commands.
class WindowsScannerFirewall : public ScannerFirewall {
public:
    static constexpr std::chrono::seconds kCheckLimit { 20 };
    static constexpr std::chrono::seconds kFixLimit { 180 };

    WindowsScannerFirewall(std::shared_ptr<PowerShellRunner> runner, QString executablePath);

    QCoro::Task<ScannerFirewallStatus> check() override;
    QCoro::Task<ScannerFirewallFixResult> allow() override;

    // A path with control characters is never put into a script (none).
    static std::optional<QString> checkScript(const QString &executablePath);
    // Replaces only the program's own "KorvoScanner-*" rules, allowing Private and Domain
    // networks, never Public.
    static std::optional<QString> fixScript(const QString &executablePath);
    static QString launcherScript(const QString &encodedFixScript, const QString &powerShellPath);
    // UTF-16 little-endian bytes in Base64, as "-EncodedCommand" takes them.
    static QString encodeCommand(const QString &script);
    // A PowerShell literal string: single quotes, each inner single quote doubled.
    static QString quote(const QString &text);
    // %SystemRoot% (C:\Windows when unset) + \System32\WindowsPowerShell\v1.0\powershell.exe
    static QString powerShellPath(const QString &systemRoot);

private:
    std::shared_ptr<PowerShellRunner> m_runner;
    QString m_executablePath;
};

// The firewall of this system: Windows' own, else none.
std::shared_ptr<ScannerFirewall> createScannerFirewall();

} // namespace korvo
