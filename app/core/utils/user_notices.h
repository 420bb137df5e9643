#pragma once

#include <QColor>
#include <QString>

namespace korvo {

// Notices that code without a screen raises (the write guard, the immediate push of a write).
// The interface registers a sink that shows them as toasts; until then they are only logged.
class UserNotices {
public:
    enum class Kind { error, warning };
    enum class Icon { error, wifiOff, cloudSync };
    virtual ~UserNotices();
    virtual void show(const QString &text, QRgb color, int durationMs, Icon icon, Kind kind) = 0;

    static void setSink(UserNotices *sink);
    // The translation of the key with the wifi-off icon.
    static void showGlobalErrorToast(const QString &key);
    // "sync_write_unconfirmed", cloud-sync icon, warning colour, 8 s.
    static void showGlobalUnconfirmedToast();
    static void showGlobalError(const QString &text, QRgb color = 0xFFFC1854, int durationMs = 3000,
        Icon icon = Icon::error, Kind kind = Kind::error);
};

} // namespace korvo
