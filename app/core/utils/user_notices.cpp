#include "core/utils/user_notices.h"

#include "core/localisation/translator.h"

#include <QDebug>

namespace korvo {

namespace {
namespace user_notices {
UserNotices *gSink = nullptr;
} // namespace user_notices
} // namespace

UserNotices::~UserNotices() = default;

void UserNotices::setSink(UserNotices *sink)
{
    user_notices::gSink = sink;
}

void UserNotices::showGlobalError(const QString &text, QRgb color, int durationMs, Icon icon, Kind kind)
{
    if (!user_notices::gSink) {
        qDebug().noquote() << "UserNotices:" << text;
        return;
    }
    user_notices::gSink->show(text, color, durationMs, icon, kind);
}

void UserNotices::showGlobalErrorToast(const QString &key)
{
    showGlobalError(l10n::text(key), 0xFFFC1854, 3000, Icon::wifiOff, Kind::error);
}

void UserNotices::showGlobalUnconfirmedToast()
{
    showGlobalError(l10n::text(QStringLiteral("sync_write_unconfirmed")), 0xFFE19C2E, 8000, Icon::cloudSync,
        Kind::warning);
}

} // namespace korvo
