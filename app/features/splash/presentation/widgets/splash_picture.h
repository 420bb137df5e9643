#pragma once

#include <QWidget>

class QVariantAnimation;

namespace korvo::splash {

// The splash's picture: a turning two-colour background with a hard edge, the logo and the
// title, sized as fractions of the app's width. It only draws; four clocks drive it (entry 3 s
// once, pulse 1.5 s and float 2 s back and forth, background 8 s repeating).
class SplashPicture : public QWidget {
    Q_OBJECT
public:
    SplashPicture(double logoFraction, double titleFraction, QWidget *parent = nullptr);
    ~SplashPicture() override;

    double logoFraction() const { return m_logoFraction; }
    double titleFraction() const { return m_titleFraction; }
    // Where the logo and the title stand now.
    QRectF logoRect() const;
    QRectF titleRect() const;
    // Jumps the entry animation to its end (screenshots, tests).
    void finishEntry();
    bool clocksRunning() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    struct Placement {
        QRectF logo;
        QRectF title;
    };
    Placement place() const;
    QVariantAnimation *clock(int ms, bool forthAndBack, bool forever);

    double m_logoFraction;
    double m_titleFraction;
    QVariantAnimation *m_entry;
    QVariantAnimation *m_pulse;
    QVariantAnimation *m_float;
    QVariantAnimation *m_background;
};

} // namespace korvo::splash
