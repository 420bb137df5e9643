#include "features/remote_scanner/data/services/scanner_firewall.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QProcess>
#include <QStringList>
#include <nlohmann/json.hpp>
#include <qcoro/qcoroprocess.h>

namespace korvo {

namespace {
namespace scanner_firewall_cpp {

using Json = nlohmann::ordered_json;

// A list, a single value or nothing, each as a list.
QList<Json> entries(const Json &json, const char *key)
{
    const auto it = json.find(key);
    if (it == json.end() || it->is_null()) {
        return {};
    }
    if (it->is_array()) {
        return QList<Json>(it->begin(), it->end());
    }
    return { *it };
}

QString textOf(const Json &value)
{
    if (value.is_string()) {
        return QString::fromStdString(value.get<std::string>());
    }
    if (value.is_null()) {
        return {};
    }
    return QString::fromStdString(value.dump());
}

QString profileOf(const QString &category)
{
    if (category == u"Public" || category == u"Private") {
        return category;
    }
    if (category == u"DomainAuthenticated") {
        return QStringLiteral("Domain");
    }
    return {};
}

bool hasControlCharacters(const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F) {
            return true;
        }
    }
    return false;
}

} // namespace scanner_firewall_cpp
} // namespace

bool ScannerFirewallRule::covers(const QString &profileName) const
{
    if (profile == u"Any") {
        return true;
    }
    const QStringList parts = profile.split(QLatin1Char(','));
    for (const QString &part : parts) {
        if (part.trimmed() == profileName) {
            return true;
        }
    }
    return false;
}

std::optional<ScannerFirewallReport> ScannerFirewallReport::tryParse(const QString &output)
{
    const qsizetype first = output.indexOf(QLatin1Char('{'));
    const qsizetype last = output.lastIndexOf(QLatin1Char('}'));
    if (first < 0 || last < first) {
        return std::nullopt;
    }
    try {
        const auto json = nlohmann::ordered_json::parse(output.mid(first, last - first + 1).toStdString());
        if (!json.is_object()) {
            return std::nullopt;
        }
        return fromJson(json);
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

ScannerFirewallReport ScannerFirewallReport::fromJson(const nlohmann::ordered_json &json)
{
    using namespace scanner_firewall_cpp;
    ScannerFirewallReport report;
    for (const Json &entry : entries(json, "categories")) {
        if (entry.is_string()) {
            const QString profile = profileOf(textOf(entry));
            if (!profile.isEmpty()) {
                report.categories.insert(profile);
            }
        }
    }
    for (const Json &entry : entries(json, "disabled")) {
        if (entry.is_string()) {
            report.disabled.insert(textOf(entry));
        }
    }
    for (const Json &entry : entries(json, "rules")) {
        if (!entry.is_object()) {
            continue;
        }
        ScannerFirewallRule rule;
        rule.action = entry.contains("action") ? textOf(entry["action"]) : QString();
        rule.profile = entry.contains("profile") ? textOf(entry["profile"]) : QString();
        report.rules.append(rule);
    }
    return report;
}

ScannerFirewallStatus ScannerFirewallReport::status() const
{
    if (categories.isEmpty()) {
        return ScannerFirewallStatus::unknown;
    }
    for (const QString &profile : categories) {
        if (disabled.contains(profile)) {
            continue;
        }
        bool allowed = false;
        for (const ScannerFirewallRule &rule : rules) {
            if (!rule.covers(profile)) {
                continue;
            }
            if (rule.blocks()) {
                return ScannerFirewallStatus::blocked;
            }
            allowed = allowed || rule.allows();
        }
        if (!allowed) {
            return ScannerFirewallStatus::blocked;
        }
    }
    return ScannerFirewallStatus::allowed;
}

ScannerFirewall::~ScannerFirewall() = default;
PowerShellRunner::~PowerShellRunner() = default;

QCoro::Task<ScannerFirewallStatus> NoScannerFirewall::check()
{
    co_return ScannerFirewallStatus::unknown;
}

QCoro::Task<ScannerFirewallFixResult> NoScannerFirewall::allow()
{
    co_return ScannerFirewallFixResult::failed;
}

ProcessPowerShellRunner::ProcessPowerShellRunner(QString powerShellPath)
    : m_program(std::move(powerShellPath))
{
}

QCoro::Task<std::optional<PowerShellRunner::Result>> ProcessPowerShellRunner::run(
    QString script, std::chrono::milliseconds limit)
{
    QProcess process;
    process.setProgram(m_program);
    process.setArguments({ QStringLiteral("-NoProfile"), QStringLiteral("-NonInteractive"),
        QStringLiteral("-ExecutionPolicy"), QStringLiteral("Bypass"), QStringLiteral("-EncodedCommand"),
        WindowsScannerFirewall::encodeCommand(script) });
    process.setStandardErrorFile(QProcess::nullDevice());
    auto started = qCoro(process).start();
    if (!co_await std::move(started)) {
        qDebug().noquote() << "[remote_scanner] powershell start failed: " + process.errorString();
        co_return std::nullopt;
    }
    auto finished = qCoro(process).waitForFinished(limit);
    if (!co_await std::move(finished)) {
        process.kill();
        process.waitForFinished(1000);
        qDebug().noquote() << "[remote_scanner] powershell timed out";
        co_return std::nullopt;
    }
    if (process.exitStatus() != QProcess::NormalExit) {
        qDebug().noquote() << "[remote_scanner] powershell failed: " + process.errorString();
        co_return std::nullopt;
    }
    Result result;
    result.exitCode = process.exitCode();
    result.output = QString::fromUtf8(process.readAllStandardOutput());
    co_return result;
}

WindowsScannerFirewall::WindowsScannerFirewall(
    std::shared_ptr<PowerShellRunner> runner, QString executablePath)
    : m_runner(std::move(runner))
    , m_executablePath(std::move(executablePath))
{
}

QCoro::Task<ScannerFirewallStatus> WindowsScannerFirewall::check()
{
    const std::optional<QString> script = checkScript(m_executablePath);
    if (!script) {
        co_return ScannerFirewallStatus::unknown;
    }
    auto task = m_runner->run(*script, kCheckLimit);
    const std::optional<PowerShellRunner::Result> result = co_await std::move(task);
    if (!result || result->exitCode != 0) {
        co_return ScannerFirewallStatus::unknown;
    }
    const std::optional<ScannerFirewallReport> report = ScannerFirewallReport::tryParse(result->output);
    co_return report ? report->status() : ScannerFirewallStatus::unknown;
}

QCoro::Task<ScannerFirewallFixResult> WindowsScannerFirewall::allow()
{
    const std::optional<QString> fix = fixScript(m_executablePath);
    if (!fix) {
        co_return ScannerFirewallFixResult::failed;
    }
    const QString launcher
        = launcherScript(encodeCommand(*fix), powerShellPath(qEnvironmentVariable("SystemRoot")));
    auto task = m_runner->run(launcher, kFixLimit);
    const std::optional<PowerShellRunner::Result> result = co_await std::move(task);
    if (!result) {
        co_return ScannerFirewallFixResult::failed;
    }
    if (result->exitCode == 0) {
        co_return ScannerFirewallFixResult::applied;
    }
    co_return result->exitCode == 1223 ? ScannerFirewallFixResult::cancelled
                                       : ScannerFirewallFixResult::failed;
}

std::optional<QString> WindowsScannerFirewall::checkScript(const QString &executablePath)
{
    if (scanner_firewall_cpp::hasControlCharacters(executablePath)) {
        return std::nullopt;
    }
    return QStringLiteral(
        "$ErrorActionPreference = 'Stop'\n"
        "$exe = %1\n"
        "$categories = @(Get-NetConnectionProfile | ForEach-Object { [string]$_.NetworkCategory })\n"
        "$disabled = @(Get-NetFirewallProfile | Where-Object { [string]$_.Enabled -eq 'False' } | "
        "ForEach-Object { [string]$_.Name })\n"
        "$filters = @(Get-NetFirewallApplicationFilter | Where-Object { $_.Program -and "
        "([Environment]::ExpandEnvironmentVariables($_.Program) -ieq $exe) })\n"
        "$rules = @($filters | Get-NetFirewallRule | Where-Object { [string]$_.Direction -eq "
        "'Inbound' -and [string]$_.Enabled -eq 'True' } | ForEach-Object { [pscustomobject]@{ "
        "action = [string]$_.Action; profile = [string]$_.Profile } })\n"
        "[pscustomobject]@{ categories = $categories; disabled = $disabled; rules = $rules } | "
        "ConvertTo-Json -Compress -Depth 4\n")
        .arg(quote(executablePath));
}

std::optional<QString> WindowsScannerFirewall::fixScript(const QString &executablePath)
{
    if (scanner_firewall_cpp::hasControlCharacters(executablePath)) {
        return std::nullopt;
    }
    return QStringLiteral(
        "$ErrorActionPreference = 'Stop'\n"
        "try {\n"
        "  $exe = %1\n"
        "  Get-NetFirewallRule -Name 'KorvoScanner-*' -ErrorAction SilentlyContinue | "
        "Remove-NetFirewallRule\n"
        "  New-NetFirewallRule -Name 'KorvoScanner-TCP' -DisplayName 'Korvo Scanner' -Direction Inbound "
        "-Action Allow -Program $exe -Protocol TCP -Profile Private,Domain -RemoteAddress LocalSubnet | "
        "Out-Null\n"
        "  New-NetFirewallRule -Name 'KorvoScanner-UDP' -DisplayName 'Korvo Scanner (discovery)' -Direction "
        "Inbound -Action Allow -Program $exe -Protocol UDP -Profile Private,Domain -RemoteAddress "
        "LocalSubnet | "
        "Out-Null\n"
        "  exit 0\n"
        "} catch {\n"
        "  exit 1\n"
        "}\n")
        .arg(quote(executablePath));
}

QString WindowsScannerFirewall::launcherScript(const QString &encodedFixScript, const QString &powerShellPath)
{
    return QStringLiteral(
        "$ErrorActionPreference = 'Stop'\n"
        "try {\n"
        "  $p = Start-Process -FilePath %1 -Verb RunAs -Wait -PassThru -WindowStyle Hidden "
        "-ArgumentList %2\n"
        "  exit $p.ExitCode\n"
        "} catch {\n"
        "  $e = $_.Exception\n"
        "  while ($e) {\n"
        "    if ($e -is [System.ComponentModel.Win32Exception] -and $e.NativeErrorCode -eq 1223) "
        "{ exit 1223 }\n"
        "    $e = $e.InnerException\n"
        "  }\n"
        "  exit 1\n"
        "}\n")
        .arg(quote(powerShellPath),
            quote(QStringLiteral("-NoProfile -NonInteractive -ExecutionPolicy Bypass -EncodedCommand ")
                + encodedFixScript));
}

QString WindowsScannerFirewall::encodeCommand(const QString &script)
{
    QByteArray bytes;
    bytes.reserve(script.size() * 2);
    for (const QChar c : script) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    return QString::fromLatin1(bytes.toBase64());
}

QString WindowsScannerFirewall::quote(const QString &text)
{
    QString doubled = text;
    doubled.replace(QLatin1Char('\''), QStringLiteral("''"));
    return u'\'' + doubled + u'\'';
}

QString WindowsScannerFirewall::powerShellPath(const QString &systemRoot)
{
    const QString root = systemRoot.isEmpty() ? QStringLiteral("C:\\Windows") : systemRoot;
    return root + QStringLiteral("\\System32\\WindowsPowerShell\\v1.0\\powershell.exe");
}

std::shared_ptr<ScannerFirewall> createScannerFirewall()
{
#ifdef Q_OS_WIN
    auto runner = std::make_shared<ProcessPowerShellRunner>(
        WindowsScannerFirewall::powerShellPath(qEnvironmentVariable("SystemRoot")));
    return std::make_shared<WindowsScannerFirewall>(
        runner, QDir::toNativeSeparators(QCoreApplication::applicationFilePath()));
#else
    return std::make_shared<NoScannerFirewall>();
#endif
}

} // namespace korvo
