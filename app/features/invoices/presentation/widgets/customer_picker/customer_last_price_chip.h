#pragma once

#include <QWidget>

namespace korvo {

class CurrencyText;

// The price the chosen customer paid last time for this product and unit, under the price.
class CustomerLastPriceChip : public QWidget {
    Q_OBJECT
public:
    explicit CustomerLastPriceChip(double price, QWidget *parent = nullptr);
    void setPrice(double price);
    QString label() const;
    CurrencyText *amount() const { return m_amount; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    CurrencyText *m_amount;
};

} // namespace korvo
