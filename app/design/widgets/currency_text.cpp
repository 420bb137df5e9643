#include "design/widgets/currency_text.h"

#include "core/formatting/currency_formatter.h"
#include "design/foundation/korvo_style.h"

#include <QPainter>
#include <QPointer>
#include <QVariant>

namespace korvo {

namespace {
namespace currency_text {
const char *const kScopeProperty = "korvoMoneyCurrency";

// Owns the formatting task while it runs, then hands the text over.
QCoro::Task<void> deliver(QCoro::Task<QString> task, std::function<void(const QString &)> apply)
{
    apply(co_await std::move(task));
}
} // namespace currency_text
} // namespace

void MoneyCurrencyScope::set(QWidget *scope, const QString &currencyCode)
{
    scope->setProperty(currency_text::kScopeProperty, currencyCode);
}

std::optional<QString> MoneyCurrencyScope::of(const QWidget *widget)
{
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        const QVariant code = w->property(currency_text::kScopeProperty);
        if (code.isValid()) {
            return code.toString();
        }
    }
    return std::nullopt;
}

CurrencyText::CurrencyText(
    double amount, bool showSymbol, std::optional<QString> currencyCode, bool ignoreScope, QWidget *parent)
    : QWidget(parent)
    , m_amount(amount)
    , m_showSymbol(showSymbol)
    , m_code(std::move(currencyCode))
    , m_ignoreScope(ignoreScope)
    , m_style([] { return KorvoText::body(); })
{
    format();
}

void CurrencyText::setAmount(double amount)
{
    m_amount = amount;
    format();
}

void CurrencyText::setStyleFn(std::function<KorvoTextStyle()> style)
{
    m_style = std::move(style);
    updateGeometry();
    update();
}

void CurrencyText::setAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    update();
}

void CurrencyText::setFitToWidth(bool fit)
{
    m_fit = fit;
    update();
}

void CurrencyText::showEvent(QShowEvent *event)
{
    // The scope is known once the widget sits in its screen; format again when it changed.
    if (!m_ignoreScope) {
        const auto scope = MoneyCurrencyScope::of(this);
        if (!m_scopeRead || scope != m_scopeCode) {
            format();
        }
    }
    QWidget::showEvent(event);
}

void CurrencyText::format()
{
    if (!m_ignoreScope) {
        m_scopeCode = MoneyCurrencyScope::of(this);
        m_scopeRead = true;
    }
    const std::optional<QString> currency = m_code ? m_code : m_scopeCode;
    QPointer<CurrencyText> self(this);
    auto apply = [self](const QString &text) {
        // A result that arrives after the widget has gone is dropped.
        if (self) {
            self->m_text = text;
            self->updateGeometry();
            self->update();
        }
    };
    if (currency) {
        currency_text::deliver(
            CurrencyFormatter::formatAmountWithCurrency(*currency, m_amount, m_showSymbol), apply);
    } else {
        currency_text::deliver(CurrencyFormatter::formatAmount(m_amount, m_showSymbol), apply);
    }
}

QSize CurrencyText::sizeHint() const
{
    const KorvoTextStyle style = m_style();
    const double scale = KorvoTextScale::fontScale(this);
    return QSize(static_cast<int>(korvo_ui::textWidth(m_text, style, scale) + 2),
        static_cast<int>(std::ceil(style.lineHeightPx(scale))));
}

void CurrencyText::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const KorvoTextStyle style = m_style();
    double scale = KorvoTextScale::fontScale(this);
    if (m_fit) {
        const double needed = korvo_ui::textWidth(m_text, style, scale);
        if (needed > width() && needed > 0) {
            scale *= width() / needed;
        }
    }
    korvo_ui::drawText(painter, QRectF(rect()), m_text, style, scale, m_alignment);
}

} // namespace korvo
