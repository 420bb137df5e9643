#pragma once

#include <QWidget>

namespace korvo::splash {

class SplashPicture;

// The splash on phones and tablets: logo 30 % and title 25 % of the width.
class MobileLayout : public QWidget {
    Q_OBJECT
public:
    explicit MobileLayout(QWidget *parent = nullptr);
    SplashPicture *picture() const { return m_picture; }

private:
    SplashPicture *m_picture;
};

} // namespace korvo::splash
