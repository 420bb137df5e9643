#pragma once

#include <QAbstractButton>

namespace korvo {

namespace korvo_ui {
class Transition;
}

// The checkout's switch into split tender, as a pill among the payment methods. `compact`
// stands the icon above the label (narrow selectors). A click reports `clicked`; the caller
// toggles its split mode.
class SplitPaymentTile : public QAbstractButton {
    Q_OBJECT
public:
    explicit SplitPaymentTile(bool active = false, bool compact = false, QWidget *parent = nullptr);
    void setActive(bool active);
    bool isActive() const { return m_active; }
    QColor fillColor() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool m_active;
    bool m_compact;
    korvo_ui::Transition *m_fade;
};

// The desktop point of sale's split switch, with its shortcut's key badge.
class SplitPaymentButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit SplitPaymentButton(bool active = false, QWidget *parent = nullptr);
    void setActive(bool active);
    bool isActive() const { return m_active; }
    QColor borderColor() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void placeBadge();
    bool m_active;
    korvo_ui::Transition *m_fade;
    QWidget *m_badge;
};

} // namespace korvo
