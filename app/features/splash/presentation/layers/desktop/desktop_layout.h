#pragma once

#include <QWidget>

namespace korvo::splash {

class SplashPicture;

// The splash on wide screens: logo 15 % and title 12 % of the width.
class DesktopLayout : public QWidget {
    Q_OBJECT
public:
    explicit DesktopLayout(QWidget *parent = nullptr);
    SplashPicture *picture() const { return m_picture; }

private:
    SplashPicture *m_picture;
};

} // namespace korvo::splash
