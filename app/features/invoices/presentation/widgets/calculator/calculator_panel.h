#pragma once

#include "features/invoices/presentation/cubit/calculator_engine.h"

#include <QAbstractButton>
#include <QWidget>
#include <functional>

class QTimer;

namespace korvo {

class TintedIconButton;
class KorvoModal;

// One key of the keypad; it never takes focus, so typed keys keep reaching the panel.
class CalculatorKeyButton : public QAbstractButton {
    Q_OBJECT
public:
    CalculatorKeyButton(CalculatorKey key, double height, QWidget *parent = nullptr);
    CalculatorKey key() const { return m_key; }
    QColor fillColor() const;
    QColor textColor() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    CalculatorKey m_key;
    double m_height;
};

// Five rows of four keys, always left to right.
class CalculatorKeypad : public QWidget {
    Q_OBJECT
public:
    CalculatorKeypad(std::function<void(CalculatorKey)> onKey, double keyHeight, double gap = 8,
        QWidget *parent = nullptr);
    CalculatorKeyButton *button(CalculatorKey key) const;

private:
    QList<CalculatorKeyButton *> m_buttons;
};

// The number area: the expression line with the copy button above the shown number (or the
// error text), the number shrunk to fit rather than cut.
class CalculatorDisplay : public QWidget {
    Q_OBJECT
public:
    explicit CalculatorDisplay(QWidget *parent = nullptr);
    void setEngine(const CalculatorEngine &engine);
    void setCopied(bool copied);
    TintedIconButton *copyButton() const { return m_copy; }
    // The text in the large area: the number, or the translated error.
    QString shownText() const;
    // The size the number is drawn at in the current width.
    double numberFontSize() const;
    QSize sizeHint() const override;

Q_SIGNALS:
    void copyRequested();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QRectF numberRect() const;
    QRectF expressionRect() const;
    QString m_display = QStringLiteral("0");
    QString m_expression;
    bool m_error = false;
    TintedIconButton *m_copy;
};

// The calculator itself: display and keypad. Keys pressed while it has focus work it and go
// no further; releases and keys with Control, Meta or Alt pass to the screen behind.
class CalculatorPanel : public QWidget {
    Q_OBJECT
public:
    explicit CalculatorPanel(double keyHeight, bool autofocus, QWidget *parent = nullptr);
    const CalculatorEngine &engine() const { return m_engine; }
    void press(CalculatorKey key);
    void copyResult();
    bool copied() const { return m_copied; }
    QTimer *copyTimer() const { return m_copyTimer; }
    CalculatorDisplay *display() const { return m_display; }
    CalculatorKeypad *keypad() const { return m_keypad; }

    static constexpr int copiedMarkMs = 1500;

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    CalculatorEngine m_engine;
    bool m_autofocus;
    bool m_copied = false;
    QTimer *m_copyTimer;
    CalculatorDisplay *m_display;
    CalculatorKeypad *m_keypad;
};

// The panel in a centred dialog (desktop point of sale) and in a bottom sheet (phones and
// tablets). Each opening starts from 0; nothing is handed back but through the clipboard.
QWidget *makeCalculatorDialog(std::function<void()> onClose);
QWidget *makeCalculatorSheet(std::function<void()> onClose);
KorvoModal *showCalculatorDialog(QWidget *anchor);
KorvoModal *showCalculatorSheet(QWidget *anchor);

} // namespace korvo
