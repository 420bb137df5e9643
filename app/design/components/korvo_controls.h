#pragma once

#include <QAbstractButton>
#include <QImage>
#include <QVariant>
#include <QWidget>

class QTimer;

namespace korvo {

namespace korvo_ui {
class Transition;
}

// The switch. Interactive only once setInteractive(true) (the change handler is given); a click
// or Space then asks for the opposite value, which the screen sets back. Only an interactive
// switch takes focus.
class KorvoToggle : public QAbstractButton {
    Q_OBJECT
public:
    explicit KorvoToggle(bool value = false, const QString &label = {}, QWidget *parent = nullptr);
    void setValue(bool value);
    bool value() const { return m_value; }
    void setInteractive(bool interactive);
    QSize sizeHint() const override;

Q_SIGNALS:
    void changeRequested(bool value);

protected:
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &pos) const override;

private:
    bool m_value;
    QString m_label;
    bool m_interactive = false;
    korvo_ui::Transition *m_move;
};

// The tick box, with an optional label; box, 8 px gap and label are one click target. Like the
// switch it asks for the opposite value on a click or Space once interactive.
class KorvoCheckbox : public QAbstractButton {
    Q_OBJECT
public:
    explicit KorvoCheckbox(bool value = false, const QString &label = {}, QWidget *parent = nullptr);
    void setValue(bool value);
    void setPartial(bool partial);
    bool value() const { return m_value; }
    bool isPartial() const { return m_partial; }
    void setInteractive(bool interactive);
    QSize sizeHint() const override;

Q_SIGNALS:
    void changeRequested(bool value);

protected:
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &pos) const override;

private:
    bool m_value;
    bool m_partial = false;
    QString m_label;
    bool m_interactive = false;
};

// One choice dot; a click or Space reports its value, also when already selected. The group is
// the screen's: it sets the chosen value on every dot of it.
class KorvoRadio : public QAbstractButton {
    Q_OBJECT
public:
    KorvoRadio(QVariant value, QVariant groupValue, QWidget *parent = nullptr);
    void setGroupValue(const QVariant &groupValue);
    bool isSelected() const { return m_value == m_group; }
    QSize sizeHint() const override { return { 16, 16 }; }

Q_SIGNALS:
    void chosen(const QVariant &value);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QVariant m_value;
    QVariant m_group;
};

// The circular initial: the first grapheme of the name upper-cased, "?" without a name.
class KorvoAvatar : public QWidget {
    Q_OBJECT
public:
    explicit KorvoAvatar(const QString &name = {}, double size = 36, QWidget *parent = nullptr);
    void setImage(const QImage &image);
    void setColors(const QColor &background, const QColor &foreground);
    // What is drawn: empty when an image covers the circle.
    QString letter() const;
    static QString initialOf(const QString &name);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_name;
    double m_size;
    QImage m_image;
    QColor m_background;
    QColor m_foreground;
};

// A thin bar; the value is clamped to 0..1 of the track.
class KorvoProgress : public QWidget {
    Q_OBJECT
public:
    explicit KorvoProgress(double value = 0, QWidget *parent = nullptr);
    void setValue(double value);
    void setColor(const QColor &color);
    double filledWidth() const;
    QSize sizeHint() const override { return { 120, 6 }; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_value;
    QColor m_color;
};

enum class KorvoBadgeVariant { neutral, success, warning, error, info, brand };

// A status pill; its height grows with the text size.
class KorvoBadge : public QWidget {
    Q_OBJECT
public:
    explicit KorvoBadge(const QString &text, KorvoBadgeVariant variant = KorvoBadgeVariant::neutral,
        QWidget *parent = nullptr);
    void setDot(bool dot);
    void setSquare(bool square);
    // A badge that counts down or changes its state keeps its place.
    void setText(const QString &text);
    void setVariant(KorvoBadgeVariant variant);
    QString text() const { return m_text; }
    KorvoBadgeVariant variant() const { return m_variant; }
    double badgeHeight() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    KorvoBadgeVariant m_variant;
    bool m_dot = false;
    bool m_square = false;
};

// The full-area loading indicator: a pulsing logo above a spinner and an optional message.
class AnimatedLoadingWidget : public QWidget {
    Q_OBJECT
public:
    explicit AnimatedLoadingWidget(double size = 40, const QColor &color = QColor::fromRgba(0xFF4169E1),
        const QString &message = {}, QWidget *parent = nullptr);
    double indicatorSize() const { return m_size; }
    QColor color() const { return m_color; }
    QString message() const { return m_message; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    double m_size;
    QColor m_color;
    QString m_message;
    QTimer *m_timer;
    qint64 m_startMs = 0;
};

// Icon-only buttons explain themselves in a tooltip; the bubble colours come from the palette.
void setKorvoTooltip(QWidget *widget, const QString &message);

} // namespace korvo
