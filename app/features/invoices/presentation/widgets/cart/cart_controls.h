#pragma once

#include "design/foundation/korvo_icons.h"
#include "features/invoices/presentation/cubit/pos_shortcut.h"

#include <QAbstractButton>
#include <QColor>
#include <QWidget>
#include <functional>
#include <optional>

class QLineEdit;

namespace korvo {

class TintedIconButton;

// Minus, a typed quantity and plus. Minus and plus ask for the value − 1 and + 1 whatever it
// is (the cart removes a line at 0); a typed quantity is committed on Enter or when the field
// loses focus, only when it reads as a number above 0 and differs, and a comma reads as the
// decimal point. Anything else puts the value back.
class PosQuantityStepper : public QWidget {
    Q_OBJECT
public:
    PosQuantityStepper(double value, bool boxed, std::function<void(double)> onChanged,
        std::function<void(bool)> onFocusChanged = {}, QWidget *parent = nullptr);
    ~PosQuantityStepper() override;

    // A new value from the owner; the typed text stays while the field has the focus.
    void setValue(double value);
    double value() const { return m_value; }
    QLineEdit *field() const { return m_field; }
    TintedIconButton *minusButton() const { return m_minus; }
    TintedIconButton *plusButton() const { return m_plus; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void commit();
    void refreshMinus();
    double m_value;
    bool m_boxed;
    std::function<void(double)> m_onChanged;
    std::function<void(bool)> m_onFocusChanged;
    QLineEdit *m_field;
    TintedIconButton *m_minus;
    TintedIconButton *m_plus;
};

// A choice among a few (units, price levels): the label, an optional badge and a trailing
// icon, filled with the accent colour while chosen.
class QtyChoiceChip : public QAbstractButton {
    Q_OBJECT
public:
    QtyChoiceChip(const QString &label, KorvoIcon icon, bool chosen, std::function<void()> onTap,
        std::optional<QString> badge = std::nullopt, QWidget *parent = nullptr);
    void setChosen(bool chosen);
    bool isChosen() const { return m_chosen; }
    const std::optional<QString> &badge() const { return m_badge; }
    QColor fillColor() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    KorvoIcon m_icon;
    bool m_chosen;
    std::optional<QString> m_badge;
};

// The key label of a shortcut as badges and tooltips show it ("Ctrl+T", "F2").
QString posShortcutKeys(PosShortcut shortcut);

// A keycap showing a shortcut's key label beside the control it triggers; always left to right.
// It follows the key hints setting (taking no space while hints are off) unless `always`.
class KeyHintBadge : public QWidget {
    Q_OBJECT
public:
    explicit KeyHintBadge(PosShortcut shortcut, std::optional<QColor> color = std::nullopt,
        bool onDark = false, QWidget *parent = nullptr);
    // Shown whatever the setting says (the shortcuts list's own badges).
    void setAlways(bool always);
    bool always() const { return m_always; }
    // The badges under `root` that are shown.
    static QList<KeyHintBadge *> shownUnder(const QWidget *root);
    PosShortcut shortcut() const { return m_shortcut; }
    QString text() const { return posShortcutKeys(m_shortcut); }
    QColor labelColor() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void followHints();

    PosShortcut m_shortcut;
    std::optional<QColor> m_color;
    bool m_onDark;
    bool m_always = false;
    bool m_hintsOn = true;
    bool m_hiddenByHints = false;
};

} // namespace korvo
