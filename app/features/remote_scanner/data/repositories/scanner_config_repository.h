#pragma once

#include <QString>
#include <qcoro/qcorotask.h>

namespace korvo {

class PreferenceStore;

// The host's own settings: the switch, the port tried first, the desktop's id and name.
class ScannerConfigRepository {
public:
    static constexpr int kDefaultPort = 47653;

    explicit ScannerConfigRepository(PreferenceStore &store);

    bool isEnabled() const;
    QCoro::Task<void> setEnabled(bool enabled);
    int preferredPort() const;
    QCoro::Task<void> setPreferredPort(int port);
    // Made and stored at the first read (a UUID v4), the same from then on.
    QString desktopId();
    QString desktopName() const; // empty when never set
    QCoro::Task<void> setDesktopName(QString name);

private:
    PreferenceStore &m_store;
};

} // namespace korvo
