#include "features/products/presentation/widgets/product_status_badge.h"

#include "core/theme/korvo_text.h"
#include "design/foundation/korvo_style.h"

#include <QPainter>
#include <cmath>

namespace korvo {

namespace {
namespace product_status_badge_cpp {

constexpr double kPadX = 6.3;
constexpr double kPadY = 2.0;
constexpr double kIcon = 11.0;
constexpr double kGap = 2.7;
constexpr double kLabelSize = 9.0;

KorvoTextStyle labelStyle(double size)
{
    KorvoTextStyle style;
    style.size = size;
    style.weight = 800;
    style.lineHeight = 1.2;
    style.color = 0xFFFFFFFF;
    return style;
}

} // namespace product_status_badge_cpp
} // namespace

ProductStatusBadge::ProductStatusBadge(ProductStatusStyle style, QWidget *parent)
    : QWidget(parent)
    , m_style(std::move(style))
{
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}

KorvoIcon ProductStatusBadge::iconOf(ProductStockState state)
{
    switch (state) {
    case ProductStockState::expired:
        return KorvoIcon::dangerous;
    case ProductStockState::expiringSoon:
        return KorvoIcon::schedule;
    case ProductStockState::lowStock:
        return KorvoIcon::warning;
    case ProductStockState::outOfStock:
        return KorvoIcon::removeShoppingCart;
    case ProductStockState::available:
        break;
    }
    return KorvoIcon::checkCircle;
}

double ProductStatusBadge::labelSizeFor(double width) const
{
    using namespace product_status_badge_cpp;
    const double scale = KorvoTextScale::fontScale(this);
    const double room = width - 2 * kPadX - kIcon * scale - kGap;
    const double natural = korvo_ui::textWidth(m_style.label(), labelStyle(kLabelSize), scale);
    if (natural <= room || natural <= 0) {
        return kLabelSize;
    }
    return std::max(1.0, kLabelSize * std::max(room, 0.0) / natural);
}

QSize ProductStatusBadge::sizeHint() const
{
    using namespace product_status_badge_cpp;
    const double scale = KorvoTextScale::fontScale(this);
    const double w = 2 * kPadX + kIcon * scale + kGap
        + korvo_ui::textWidth(m_style.label(), labelStyle(kLabelSize), scale);
    const double h = 2 * kPadY + std::max(kIcon * scale, labelStyle(kLabelSize).lineHeightPx(scale));
    return QSize(int(std::ceil(w)), int(std::ceil(h)));
}

QSize ProductStatusBadge::minimumSizeHint() const
{
    using namespace product_status_badge_cpp;
    return QSize(int(std::ceil(2 * kPadX + kIcon * KorvoTextScale::fontScale(this))), sizeHint().height());
}

void ProductStatusBadge::paintEvent(QPaintEvent *)
{
    using namespace product_status_badge_cpp;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect());
    korvo_ui::paintBox(painter, box, std::min(20.0, box.height() / 2), m_style.color());
    const double scale = KorvoTextScale::fontScale(this);
    const double icon = kIcon * scale;
    const QRectF iconRect = korvo_ui::mirrored(this, QRectF(kPadX, 0, icon, box.height()));
    paintIcon(painter, iconOf(m_style.state()), iconRect, icon, Qt::white);
    const double x = kPadX + icon + kGap;
    const QRectF textRect
        = korvo_ui::mirrored(this, QRectF(x, 0, std::max(0.0, box.width() - x - kPadX), box.height()));
    korvo_ui::drawText(painter, textRect, m_style.label(), labelStyle(labelSizeFor(box.width())), scale,
        Qt::AlignLeft | Qt::AlignVCenter);
}

} // namespace korvo
