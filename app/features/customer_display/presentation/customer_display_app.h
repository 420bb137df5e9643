#pragma once

#include <QStringList>
#include <QWidget>
#include <chrono>
#include <functional>

namespace korvo {

class CustomerDisplayConnection;
class CustomerDisplayView;

namespace customer_display_app {
// The port after the first "--display-port="; 47655 when there is none or it is no number.
int portFrom(const QStringList &arguments);
} // namespace customer_display_app

// The display process's whole window: follows the till over the link and shows the last good
// snapshot, also while the link is down.
class CustomerDisplayApp : public QWidget {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kHostGone { 10000 };

    // Takes the connection; `onHostGone` ends the process.
    CustomerDisplayApp(int port, CustomerDisplayConnection *connection, std::function<void()> onHostGone,
        QWidget *parent = nullptr);
    ~CustomerDisplayApp() override;

    CustomerDisplayView &view() { return *m_view; }

private:
    void onMessage(const QString &text);

    CustomerDisplayConnection *m_connection;
    CustomerDisplayView *m_view;
};

} // namespace korvo
