#pragma once

#include <QPointer>
#include <QWidget>
#include <chrono>
#include <memory>

class QAbstractButton;
class QVariantAnimation;

namespace korvo::connectivity {
class ConnectivityStatus;
class OneShotTimers;
} // namespace korvo::connectivity

namespace korvo::di {
class ServiceRegistry;
}

namespace korvo {

// Wraps a page and floats a pill at its top while the device is offline (orange; a tap asks for
// a re-check) and for 3 s after the connection came back (green, with a close mark). Without a
// connectivity source it shows the page alone.
class OfflineBanner : public QWidget {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kOnlineShown { 3000 };
    static constexpr int kEntryMs = 400;
    static constexpr QRgb kOfflineColour = 0xFFE65100;
    static constexpr QRgb kOnlineColour = 0xFF198754;

    struct Options {
        // The 3 s hide after a reconnection; Qt's timers when none is given.
        std::shared_ptr<connectivity::OneShotTimers> timers {};
        int entryMs = kEntryMs;
    };

    OfflineBanner(QWidget *page, std::shared_ptr<connectivity::ConnectivityStatus> status, Options options,
        QWidget *parent = nullptr);
    // Over the registry's connectivity service when it is registered.
    static OfflineBanner *wrap(QWidget *page, di::ServiceRegistry &registry);
    static OfflineBanner *wrap(QWidget *page);

    QWidget *page() const { return m_page; }
    bool isPillShown() const;
    // The pill's look: online (green) or offline (orange).
    bool showsOnline() const { return m_pillOnline; }
    bool hidePending() const { return m_hideTimer != nullptr; }
    QAbstractButton *pill() const;
    // The close mark of the online pill; none on the offline pill.
    QAbstractButton *closeMark() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void onStatus(bool online);
    void showPill(bool onlineLook);
    void hidePill();
    void placePill();

    QWidget *m_page;
    std::shared_ptr<connectivity::ConnectivityStatus> m_status;
    std::shared_ptr<connectivity::OneShotTimers> m_timers;
    QAbstractButton *m_pill = nullptr;
    QVariantAnimation *m_entry = nullptr;
    std::unique_ptr<QObject> m_hideTimer;
    double m_progress = 0;
    bool m_online = false;
    bool m_pillOnline = false;
    bool m_visible = false;
};

} // namespace korvo
