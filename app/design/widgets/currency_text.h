#pragma once

#include "core/theme/korvo_text.h"

#include <QWidget>
#include <functional>
#include <optional>

namespace korvo {

// The currency an enclosing multi-currency screen sets for its money texts. The currencies
// feature owns the real scope; this marks a widget subtree with a currency code meanwhile.
namespace MoneyCurrencyScope {
void set(QWidget *scope, const QString &currencyCode);
// The code of the nearest marked ancestor, or none.
std::optional<QString> of(const QWidget *widget);
} // namespace MoneyCurrencyScope

// An amount formatted with the company's decimals: in the widget's own currency, else the
// enclosing scope's, else the main currency. Empty until the first result arrives.
class CurrencyText : public QWidget {
    Q_OBJECT
public:
    explicit CurrencyText(double amount, bool showSymbol = true,
        std::optional<QString> currencyCode = std::nullopt, bool ignoreScope = false,
        QWidget *parent = nullptr);
    void setAmount(double amount);
    void setStyleFn(std::function<KorvoTextStyle()> style);
    // Start by default; the start follows the reading direction.
    void setAlignment(Qt::Alignment alignment);
    // Scales the text down when it is wider than the widget (large balances on small cards).
    void setFitToWidth(bool fit);
    QString text() const { return m_text; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void format();
    double m_amount;
    bool m_showSymbol;
    std::optional<QString> m_code;
    bool m_ignoreScope;
    std::optional<QString> m_scopeCode;
    bool m_scopeRead = false;
    QString m_text;
    std::function<KorvoTextStyle()> m_style;
    Qt::Alignment m_alignment = Qt::AlignVCenter | Qt::AlignLeft;
    bool m_fit = false;
};

} // namespace korvo
