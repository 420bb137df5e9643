#pragma once

#include <QWidget>

namespace korvo {
class KorvoButton;
}

namespace korvo::router {

class AppRouter;
class RouterError;

// The router's own page for a location it cannot show: it names the location and offers a way
// back (the page below, else the start page).
class RouterErrorPage : public QWidget {
    Q_OBJECT
public:
    RouterErrorPage(const RouterError &error, AppRouter &router, QWidget *parent = nullptr);

    QString heading() const { return m_heading; }
    QString message() const { return m_message; }
    KorvoButton *backButton() const { return m_back; }

private:
    QString m_heading;
    QString m_message;
    KorvoButton *m_back = nullptr;
};

} // namespace korvo::router
