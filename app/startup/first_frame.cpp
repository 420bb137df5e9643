#include "startup/first_frame.h"

#include <QEvent>
#include <QMetaObject>
#include <QObject>
#include <QWidget>

namespace korvo::startup {

namespace {
namespace first_frame_cpp {

// Owned by the window, so it goes with it.
class FirstFrameWatch : public QObject {
public:
    FirstFrameWatch(QWidget *window, std::function<void()> callback)
        : QObject(window)
        , m_callback(std::move(callback))
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_seen) {
            m_seen = true;
            watched->removeEventFilter(this);
            // After the paint has been delivered, not inside it.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    auto callback = std::move(m_callback);
                    deleteLater();
                    callback();
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    std::function<void()> m_callback;
    bool m_seen = false;
};

} // namespace first_frame_cpp
} // namespace

void runAfterFirstFrame(QWidget *window, std::function<void()> callback)
{
    new first_frame_cpp::FirstFrameWatch(window, std::move(callback));
}

} // namespace korvo::startup
