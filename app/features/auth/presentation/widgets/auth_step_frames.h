#pragma once

#include "design/foundation/korvo_icons.h"

#include <QWidget>

class QAbstractButton;

namespace korvo {

// The three steps of the password reset: identify, code, new password.
namespace auth_steps {
inline constexpr int kTotal = 3;
}

// The phone frame of one reset step: back arrow, "step N of 3", three dots, and a card with the
// step's icon, title, subtitle and form; an optional footer under the card.
class AuthMobileStepScaffold : public QWidget {
    Q_OBJECT
public:
    struct Options {
        int step = 1;
        KorvoIcon icon = KorvoIcon::none;
        QString title {};
        QString subtitle {};
        QWidget *body = nullptr;
        QWidget *footer = nullptr;
        QString helpScreenId {};
    };
    explicit AuthMobileStepScaffold(Options options, QWidget *parent = nullptr);
    QAbstractButton *backButton() const { return m_back; }
    QString stepText() const;
    // Width and opacity of dot i (1 to 3) when settled.
    static double dotWidth(int dot, int step);
    static double dotOpacity(int dot, int step);
    QWidget *dots() const { return m_dots; }
    bool hasFooter() const { return m_options.footer != nullptr; }

Q_SIGNALS:
    void backRequested();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    Options m_options;
    QWidget *m_backdrop;
    QAbstractButton *m_back;
    QWidget *m_dots;
};

// The desktop steps header: three numbered bullets joined by lines; finished steps are ticked.
class AuthStepHeader : public QWidget {
    Q_OBJECT
public:
    explicit AuthStepHeader(int step, QWidget *parent = nullptr);
    enum class Bullet { done, current, toCome };
    static Bullet bulletOf(int bullet, int step);
    // The connector before bullet i (2 or 3) is in brand when i <= step.
    static bool connectorLit(int bullet, int step) { return bullet <= step; }
    // Where bullet i (1 to 3) is centred, as drawn.
    QPointF bulletCentre(int bullet) const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_step;
};

} // namespace korvo
