#pragma once

#include <QAbstractButton>
#include <QGraphicsEffect>
#include <QPointer>
#include <QWidget>

class QScrollArea;
class QVariantAnimation;

namespace korvo {

class KorvoLabel;

// Draws its widget faded, scaled about a point and shifted sideways: a pane of the sign-in
// card while the card comes in. One effect per pane carries the card's part too, so no effect
// sits inside another.
class AuthEntranceEffect : public QGraphicsEffect {
    Q_OBJECT
public:
    explicit AuthEntranceEffect(QObject *parent = nullptr);
    void set(double opacity, double scale, QPointF centre, double shift);
    double opacity() const { return m_opacity; }
    double scale() const { return m_scale; }
    double shift() const { return m_shift; }

protected:
    QRectF boundingRectFor(const QRectF &rect) const override;
    void draw(QPainter *painter) override;

private:
    double m_opacity = 1;
    double m_scale = 1;
    QPointF m_centre;
    double m_shift = 0;
};

// The frame of every desktop sign-in page: a picture over the whole page and one rounded card in
// its middle, with a picture side when the window is wide enough; a banner above the card and a
// footer at the bottom when given.
class AuthDesktopShell : public QWidget {
    Q_OBJECT
public:
    struct Options {
        QString title {};
        QString subtitle {};
        QWidget *body = nullptr;
        QWidget *footer = nullptr;
        double formWidth = 440;
        QString helpScreenId {};
        QWidget *topBanner = nullptr;
    };
    explicit AuthDesktopShell(Options options, QWidget *parent = nullptr);

    // Wide when the width inside the scrolling area's insets is at least formWidth + 380.
    static bool isWideFor(double availableWidth, double formWidth);
    static double maxCardWidth(bool wide, double formWidth);
    bool isWide() const { return m_wide; }
    QWidget *card() const { return m_card; }
    QWidget *heroPanel() const { return m_hero; }
    QWidget *formPanel() const { return m_form; }
    QWidget *footer() const { return m_options.footer; }

    // The card fades and grows in over 800 ms the first time the shell is shown, its form side
    // sliding in from the left and its picture side from the right.
    QVariantAnimation *entrance() const { return m_entrance; }
    bool isEntering() const;
    // Opacity of the card's own box while it comes in (1 once in).
    double cardOpacity() const;
    // Jumps the entrance to its end (screenshots, tests).
    void finishEntrance();
    // The entrance's curves at a point of its run (0..1).
    static double fadeAt(double t);
    static double leftRevealAt(double t);
    static double rightRevealAt(double t);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void decide();
    void applyEntrance(double t);
    void endEntrance();
    Options m_options;
    QScrollArea *m_scroll;
    QWidget *m_content;
    QWidget *m_card;
    QWidget *m_form;
    QWidget *m_hero;
    QVariantAnimation *m_entrance;
    QPointer<AuthEntranceEffect> m_formEffect;
    QPointer<AuthEntranceEffect> m_heroEffect;
    bool m_entranceStarted = false;
    bool m_wide = false;
};

// Copyright, terms and privacy links and the language picker under the login and registration.
class AuthLoginFooter : public QWidget {
    Q_OBJECT
public:
    explicit AuthLoginFooter(QWidget *parent = nullptr);
    // Everything on one row from 720 px of inner width, else stacked and centred.
    bool isInline() const { return m_inline; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void arrange();
    QWidget *m_bar;
    QWidget *m_copyright;
    QWidget *m_links;
    bool m_inline = true;
    bool m_arranged = false;
};

// The native names of the three interface languages as segments of one pill.
class AuthFooterLanguagePicker : public QWidget {
    Q_OBJECT
public:
    explicit AuthFooterLanguagePicker(QWidget *parent = nullptr);
    QAbstractButton *segment(int index) const;
    // The code of the chosen segment reaches the language switch unless it is current.
    static void select(const QString &code);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace korvo
