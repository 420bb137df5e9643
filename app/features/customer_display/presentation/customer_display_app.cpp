#include "features/customer_display/presentation/customer_display_app.h"

#include "features/customer_display/data/transport/customer_display_link.h"
#include "features/customer_display/presentation/customer_display_view.h"

#include <QVBoxLayout>

namespace korvo {

namespace customer_display_app {

int portFrom(const QStringList &arguments)
{
    static const QString prefix = QStringLiteral("--display-port=");
    for (const QString &argument : arguments) {
        if (!argument.startsWith(prefix))
            continue;
        bool ok = false;
        const int port = argument.mid(prefix.size()).toInt(&ok, 10);
        return ok && port > 0 && port < 65536 ? port : kCustomerDisplayPort;
    }
    return kCustomerDisplayPort;
}

} // namespace customer_display_app

CustomerDisplayApp::CustomerDisplayApp(
    int port, CustomerDisplayConnection *connection, std::function<void()> onHostGone, QWidget *parent)
    : QWidget(parent)
    , m_connection(connection)
    , m_view(new CustomerDisplayView(this))
{
    m_connection->setParent(this);
    setWindowTitle(QStringLiteral("Korvo"));
    // Shoppers do not steer the display.
    setCursor(Qt::BlankCursor);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    connect(m_connection, &CustomerDisplayConnection::message, this, &CustomerDisplayApp::onMessage);
    m_connection->start(kHostGone, std::move(onHostGone), port);
}

CustomerDisplayApp::~CustomerDisplayApp()
{
    m_connection->dispose();
}

void CustomerDisplayApp::onMessage(const QString &text)
{
    // Anything but a readable snapshot leaves the screen as it is.
    if (std::optional<CustomerDisplaySnapshot> snapshot = customer_display_message::decode(text))
        m_view->setSnapshot(std::move(snapshot));
}

} // namespace korvo
