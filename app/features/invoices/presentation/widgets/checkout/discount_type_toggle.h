#pragma once

#include "features/invoices/data/models/invoice_kinds.h"

#include <QAbstractButton>
#include <QWidget>

namespace korvo {
namespace korvo_ui {
class Transition;
}

// One segment of the discount switch; the current one takes no clicks.
class DiscountTypeSegment : public QAbstractButton {
    Q_OBJECT
public:
    DiscountTypeSegment(
        InvoiceDiscountType type, const QString &label, double fontSize, QWidget *parent = nullptr);
    InvoiceDiscountType type() const { return m_type; }
    static constexpr int kFadeMs = 150;
    // The first call shows the state at once; later ones fade to it.
    void setCurrent(bool current);
    bool isCurrent() const { return m_current; }
    // How far the brand fill has come in (0..1).
    double fill() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    InvoiceDiscountType m_type;
    double m_fontSize;
    bool m_current = false;
    bool m_shown = false;
    korvo_ui::Transition *m_fade;
};

// The amount / percentage switch of a discount field. It shows the type it is given and
// reports a tap on the other segment; the owner stores the choice and sets it back.
class DiscountTypeToggle : public QWidget {
    Q_OBJECT
public:
    DiscountTypeToggle(
        InvoiceDiscountType value, double height = 40, double fontSize = 13, QWidget *parent = nullptr);

    void setValue(InvoiceDiscountType value);
    InvoiceDiscountType value() const { return m_value; }
    DiscountTypeSegment *segment(InvoiceDiscountType type) const;

Q_SIGNALS:
    void changed(korvo::InvoiceDiscountType type);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    InvoiceDiscountType m_value;
    DiscountTypeSegment *m_amount;
    DiscountTypeSegment *m_percentage;
};

} // namespace korvo
