#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

namespace korvo {

// The running program's version as shown in settings, health reports and the version stamp.
struct AppVersionInfo {
    QString version;
    QString buildNumber;
    QString packageName;

    // "2.4.1 (57)", "2.4.1" without a build; empty without a version.
    QString display() const;
    // The platform the program runs on: "Windows" on Windows.
    static QString platformLabel();
    // "2.4.1 (57) · Windows"; empty without a version.
    QString fullDisplay() const;
    bool operator==(const AppVersionInfo &) const = default;
};

// Where the version comes from; a read may throw.
class PackageInfoSource {
public:
    virtual ~PackageInfoSource();
    virtual QCoro::Task<AppVersionInfo> read() = 0;
};

// The application object's version ("2.4.1+57": version and build) and name.
class ApplicationPackageInfo : public PackageInfoSource {
public:
    QCoro::Task<AppVersionInfo> read() override;
};

// Reads the version once and keeps it for the life of the process. Callers that ask while a
// read runs share it; a failed read gives empty texts, is not kept and is tried again next time.
class AppVersion {
public:
    explicit AppVersion(std::shared_ptr<PackageInfoSource> source);
    ~AppVersion();

    QCoro::Task<AppVersionInfo> resolve();
    // The version once a read succeeded.
    const std::optional<AppVersionInfo> &cached() const { return m_cached; }

    // A read under way, shared by everyone who asks meanwhile.
    struct Pending;

private:
    std::shared_ptr<PackageInfoSource> m_source;
    std::optional<AppVersionInfo> m_cached;
    std::shared_ptr<Pending> m_pending;
    std::shared_ptr<bool> m_alive;
};

// The platform's in-app review prompt.
class InAppReview {
public:
    virtual ~InAppReview();
    virtual QCoro::Task<bool> isAvailable() = 0;
    virtual QCoro::Task<void> requestReview() = 0;
};

// Desktop systems have no in-app review prompt.
class NoInAppReview : public InAppReview {
public:
    QCoro::Task<bool> isAvailable() override;
    QCoro::Task<void> requestReview() override;
};

namespace AppReviewService {
// Shows the platform's review prompt when it has one; how often it really appears is the
// platform's decision. Never throws.
QCoro::Task<void> requestReview(InAppReview &review);
} // namespace AppReviewService

} // namespace korvo
