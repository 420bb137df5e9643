#include "features/invoices/presentation/widgets/cart/cart_profit_row.h"

#include "core/localisation/translator.h"
#include "core/permissions/permission_service.h"
#include "core/theme/korvo_palette.h"
#include "design/foundation/korvo_icon_view.h"
#include "design/foundation/korvo_label.h"
#include "design/widgets/currency_text.h"
#include "di/service_registry.h"
#include "features/invoices/data/services/cart_collaborators.h"
#include "features/invoices/data/services/invoice_arithmetic.h"

#include <QHBoxLayout>
#include <QPainter>

namespace korvo {

namespace {
namespace cart_profit_row_detail {

constexpr QRgb kEyeBlue = 0xFF2E7FF1;
constexpr QRgb kProfitGreen = 0xFF198754;
const QString kMask = QStringLiteral("••••");

KorvoTextStyle defaultStyle()
{
    return KorvoText::body().withWeight(500).withColor(KorvoColors::ink3());
}

} // namespace cart_profit_row_detail
} // namespace

CartProfitInputs CartProfitInputs::fromRegistry(
    di::ServiceRegistry &registry, std::function<double()> invoiceDiscount)
{
    CartProfitInputs inputs;
    inputs.seesProfit = [&registry] {
        // No permission service yet: nothing is shown (a check without its inputs refuses).
        return registry.isRegistered<PermissionService>() && registry.get<PermissionService>().seesProfit();
    };
    const CartCollaborators collaborators = CartCollaborators::fromRegistry(registry);
    inputs.rateOf = [collaborators](InvoiceTypeModel type) { return collaborators.rateOf(type); };
    inputs.invoiceDiscount = std::move(invoiceDiscount);
    return inputs;
}

double cartProfit(const CartLoaded &cart, double invoiceDiscount, double rate)
{
    return ProfitCalculator::calculateTotalProfit(cart.items, cart.invoiceType, invoiceDiscount, rate);
}

CartProfitRow::CartProfitRow(CartProfitInputs inputs, std::function<KorvoTextStyle()> style, QWidget *parent)
    : QAbstractButton(parent)
    , m_inputs(std::move(inputs))
    , m_style(
          style ? std::move(style) : std::function<KorvoTextStyle()>(cart_profit_row_detail::defaultStyle))
{
    namespace d = cart_profit_row_detail;
    setObjectName(QStringLiteral("cartProfitRow"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto *label = new KorvoLabel(l10n::text(QStringLiteral("total_profit")), m_style, this);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(label);
    row->addSpacing(6);
    m_eye = new KorvoIconView(
        KorvoIcon::visibility, 18, [] { return QColor::fromRgba(d::kEyeBlue); }, this);
    m_eye->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(m_eye);
    row->addStretch(1);
    const auto style_ = m_style;
    m_mask = new KorvoLabel(
        d::kMask,
        [style_] {
            KorvoTextStyle masked = style_().withWeight(700);
            masked.letterSpacing = 2;
            return masked;
        },
        this);
    m_mask->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(m_mask);
    // Profit is in the base currency, whatever the screen's currency.
    m_amount = new CurrencyText(0, true, std::nullopt, true, this);
    m_amount->setStyleFn([style_] { return style_().withWeight(700).withColor(d::kProfitGreen); });
    m_amount->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(m_amount);
    connect(this, &QAbstractButton::clicked, this, [this] {
        m_revealed = !m_revealed;
        recompute();
    });
    refresh();
}

void CartProfitRow::setCartState(const CartState &state)
{
    m_state = state;
    recompute();
}

void CartProfitRow::recompute()
{
    const bool loadedSale
        = m_state.kind == CartState::Kind::Loaded && m_state.loaded.invoiceType == InvoiceTypeModel::Sale;
    m_offered = loadedSale && m_inputs.seesProfit && m_inputs.seesProfit();
    if (m_offered && m_revealed) {
        const double rate = m_inputs.rateOf ? m_inputs.rateOf(m_state.loaded.invoiceType) : 1.0;
        const double discount = m_inputs.invoiceDiscount ? m_inputs.invoiceDiscount() : 0.0;
        try {
            m_profit = cartProfit(m_state.loaded, discount, rate);
        } catch (const std::exception &error) {
            qDebug() << "CartProfitRow: profit not computed:" << error.what();
            m_profit = 0;
        }
        m_amount->setAmount(m_profit);
    }
    refresh();
}

void CartProfitRow::refresh()
{
    setVisible(m_offered);
    m_eye->setIcon(m_revealed ? KorvoIcon::visibilityOff : KorvoIcon::visibility);
    m_mask->setVisible(!m_revealed);
    m_amount->setVisible(m_revealed);
    updateGeometry();
}

QString CartProfitRow::amountText() const
{
    return m_revealed ? m_amount->text() : m_mask->text();
}

QSize CartProfitRow::sizeHint() const
{
    return m_offered ? QAbstractButton::sizeHint().expandedTo(layout()->sizeHint()) : QSize(0, 0);
}

QSize CartProfitRow::minimumSizeHint() const
{
    return m_offered ? layout()->minimumSize() : QSize(0, 0);
}

void CartProfitRow::paintEvent(QPaintEvent *)
{
    // The label, the eye and the amount draw themselves; only the keyboard focus is ours.
    if (hasFocus()) {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(KorvoColors::brand100(), 1.5));
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 6, 6);
    }
}

} // namespace korvo
