#pragma once

#include <QColor>
#include <QLineEdit>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <optional>
#include <vector>

class QTimer;

namespace korvo {

class OtpCodeField;

// The page's handle to empty its code field from outside (after a failed attempt, a resend).
class OtpFieldController {
public:
    // Empties the attached field; nothing when the field has gone.
    void clear();
    OtpCodeField *field() const { return m_field; }

private:
    friend class OtpCodeField;
    QPointer<OtpCodeField> m_field;
};

// One box of the code field: a borderless one-digit input drawn as a rounded box.
class OtpBox : public QLineEdit {
    Q_OBJECT
public:
    OtpBox(const class OtpCodeField &owner, QWidget *parent);
    QColor borderColor() const;
    double borderWidth() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const OtpCodeField &m_owner;
};

// A row of one-digit boxes for a one-time code: digits move the focus on, a paste spreads over
// the boxes, Backspace in an empty box steps back, and the joined code is reported on every
// change. The row reads left to right in every language.
class OtpCodeField : public QWidget {
    Q_OBJECT
public:
    struct Options {
        int length = 6;
        OtpFieldController *controller = nullptr;
        QColor fillColor {};
        QColor borderColor {};
        QColor activeColor {};
        QColor textColor {};
        double boxWidth = 54;
        double boxHeight = 62;
        double fontSize = 24;
        double radius = 12;
        // Space between boxes; none spreads them over the width.
        std::optional<double> gap {};
    };
    explicit OtpCodeField(Options options, QWidget *parent = nullptr);
    ~OtpCodeField() override;

    const Options &options() const { return m_options; }
    QString code() const;
    int boxCount() const { return int(m_boxes.size()); }
    OtpBox *box(int index) const { return m_boxes[size_t(index)]; }
    // The box holding the focus, or -1.
    int focusedBox() const;
    void clearAll();

    QSize sizeHint() const override;

Q_SIGNALS:
    void changed(const QString &code);
    // The submit key in any box; whether the code is complete is for the owner to judge.
    void completed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void onEdited(int index, const QString &text);
    void distribute(int from, const QString &text);
    void place();

    Options m_options;
    std::vector<OtpBox *> m_boxes;
    bool m_shownOnce = false;
};

// A one-second countdown (expiry of a code, wait before a resend). At most one timer runs; it
// never restarts by itself.
class AuthCountdown : public QObject {
    Q_OBJECT
public:
    explicit AuthCountdown(QObject *parent = nullptr);
    int remaining() const { return m_remaining; }
    bool isRunning() const;
    // Stops a running timer; below 1 sets 0 and starts nothing.
    void start(int seconds);
    // One second has passed (the timer's step; tests call it instead of waiting).
    void tick();
    // "MM:SS", minutes not capped: 600 gives "10:00", 6000 "100:00".
    static QString format(int seconds);

Q_SIGNALS:
    void remainingChanged(int seconds);

private:
    QTimer *m_timer;
    int m_remaining = 0;
};

} // namespace korvo
