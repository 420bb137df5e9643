#include "core/update/app_version.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFuture>
#include <QPromise>
#include <qcoro/qcorofuture.h>

namespace korvo {

struct AppVersion::Pending {
    Pending()
    {
        promise.start();
        future = promise.future();
    }
    QPromise<AppVersionInfo> promise;
    QFuture<AppVersionInfo> future;
};

namespace app_version_cpp {

QCoro::Task<void> readInto(std::shared_ptr<PackageInfoSource> source,
    std::shared_ptr<AppVersion::Pending> pending,
    std::function<void(const std::optional<AppVersionInfo> &)> done)
{
    std::optional<AppVersionInfo> info;
    try {
        QCoro::Task<AppVersionInfo> reading = source->read();
        info = co_await std::move(reading);
    } catch (const std::exception &e) {
        qDebug().noquote() << QStringLiteral("AppVersion: could not read the version: ")
                + QString::fromUtf8(e.what());
    }
    done(info);
    pending->promise.addResult(info.value_or(AppVersionInfo {}));
    pending->promise.finish();
}

QCoro::Task<AppVersionInfo> outcome(std::shared_ptr<AppVersion::Pending> pending)
{
    co_return co_await pending->future;
}

} // namespace app_version_cpp

QString AppVersionInfo::display() const
{
    if (version.isEmpty()) {
        return {};
    }
    return buildNumber.isEmpty() ? version : version + QStringLiteral(" (") + buildNumber + u')';
}

QString AppVersionInfo::platformLabel()
{
#if defined(Q_OS_WIN)
    return QStringLiteral("Windows");
#elif defined(Q_OS_MACOS)
    return QStringLiteral("macOS");
#elif defined(Q_OS_LINUX)
    return QStringLiteral("Linux");
#else
    return {};
#endif
}

QString AppVersionInfo::fullDisplay() const
{
    const QString shown = display();
    const QString platform = platformLabel();
    if (shown.isEmpty() || platform.isEmpty()) {
        return shown;
    }
    return shown + QStringLiteral(" · ") + platform;
}

PackageInfoSource::~PackageInfoSource() = default;

QCoro::Task<AppVersionInfo> ApplicationPackageInfo::read()
{
    const QString full = QCoreApplication::applicationVersion();
    const qsizetype plus = full.indexOf(u'+');
    AppVersionInfo info;
    info.version = plus < 0 ? full : full.left(plus);
    info.buildNumber = plus < 0 ? QString() : full.mid(plus + 1);
    info.packageName = QCoreApplication::organizationDomain().isEmpty()
        ? QCoreApplication::applicationName()
        : QCoreApplication::organizationDomain() + u'.' + QCoreApplication::applicationName();
    co_return info;
}

AppVersion::AppVersion(std::shared_ptr<PackageInfoSource> source)
    : m_source(std::move(source))
    , m_alive(std::make_shared<bool>(true))
{
}

AppVersion::~AppVersion()
{
    *m_alive = false;
}

QCoro::Task<AppVersionInfo> AppVersion::resolve()
{
    if (m_cached) {
        return app_version_cpp::outcome([&] {
            auto ready = std::make_shared<Pending>();
            ready->promise.addResult(*m_cached);
            ready->promise.finish();
            return ready;
        }());
    }
    if (!m_pending) {
        m_pending = std::make_shared<Pending>();
        std::weak_ptr<bool> alive = m_alive;
        // The read may finish at once; keep the pending read before starting it.
        auto pending = m_pending;
        auto done = [this, alive](const std::optional<AppVersionInfo> &info) {
            if (alive.expired() || !*alive.lock()) {
                return;
            }
            m_pending.reset();
            if (info) {
                m_cached = info;
            }
        };
        auto reading = app_version_cpp::readInto(m_source, pending, std::move(done));
        return app_version_cpp::outcome(std::move(pending));
    }
    return app_version_cpp::outcome(m_pending);
}

InAppReview::~InAppReview() = default;

QCoro::Task<bool> NoInAppReview::isAvailable()
{
    co_return false;
}

QCoro::Task<void> NoInAppReview::requestReview()
{
    co_return;
}

QCoro::Task<void> AppReviewService::requestReview(InAppReview &review)
{
    try {
        QCoro::Task<bool> asking = review.isAvailable();
        if (co_await std::move(asking)) {
            QCoro::Task<void> requesting = review.requestReview();
            co_await std::move(requesting);
        }
    } catch (const std::exception &e) {
        qDebug().noquote() << QStringLiteral("AppReviewService: ") + QString::fromUtf8(e.what());
    }
}

} // namespace korvo
