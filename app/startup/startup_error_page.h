#pragma once

#include <QWidget>
#include <exception>
#include <functional>

namespace korvo {

class KorvoButton;

namespace startup {

// What the window shows when the start-up ended before the application view: the failure in
// the user's words, its cause as logged (for support) and a way out.
class StartupErrorPage : public QWidget {
    Q_OBJECT
public:
    StartupErrorPage(
        const std::exception_ptr &error, std::function<void()> onQuit, QWidget *parent = nullptr);

    QString heading() const { return m_heading; }
    QString cause() const { return m_cause; }
    KorvoButton *quitButton() const { return m_quit; }

private:
    QString m_heading;
    QString m_cause;
    KorvoButton *m_quit = nullptr;
};

} // namespace startup
} // namespace korvo
