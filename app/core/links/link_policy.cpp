#include "core/links/link_policy.h"

#include <QDebug>
#include <QDesktopServices>
#include <QRegularExpression>

namespace korvo {

UrlLauncher::~UrlLauncher() = default;

bool isExternalLinkAllowed(const QUrl &url)
{
    if (!url.isValid()) {
        return false;
    }
    const QString scheme = url.scheme().toLower();
    if (scheme == u"http" || scheme == u"https") {
        return !url.host().isEmpty();
    }
    if (scheme == u"tel" || scheme == u"mailto") {
        return true;
    }
    if (scheme == u"data") {
        static const QStringList allowed { QStringLiteral("image/jpeg"), QStringLiteral("image/png"),
            QStringLiteral("image/webp"), QStringLiteral("application/pdf"),
            QStringLiteral("application/msword"),
            QStringLiteral("application/vnd.openxmlformats-officedocument.wordprocessingml.document"),
            QStringLiteral("application/vnd.ms-excel"),
            QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet") };
        const QString body = url.path();
        const qsizetype end = body.indexOf(QRegularExpression(QStringLiteral("[;,]")));
        return end > 0 && allowed.contains(body.left(end).toLower());
    }
    return false;
}

bool DesktopUrlLauncher::open(const QUrl &url)
{
    return QDesktopServices::openUrl(url);
}

bool openExternalLink(UrlLauncher &launcher, const QUrl &url)
{
    if (!isExternalLinkAllowed(url)) {
        qDebug().noquote() << QStringLiteral("UrlLauncher: refused a link of scheme ") + url.scheme();
        return false;
    }
    return launcher.open(url);
}

} // namespace korvo
