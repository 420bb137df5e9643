#include "features/desktop_update/presentation/widgets/desktop_update_badge.h"

#include "core/localisation/translator.h"
#include "core/theme/korvo_palette.h"
#include "core/theme/korvo_text.h"
#include "design/components/korvo_controls.h"
#include "design/foundation/korvo_icons.h"
#include "design/foundation/korvo_style.h"
#include "features/desktop_update/presentation/widgets/desktop_update_launcher.h"

#include <QPainter>

namespace korvo {

namespace {
constexpr double kIconSize = 16;
constexpr double kPadding = 10;
constexpr double kGap = 6;
constexpr double kHeight = 30;
} // namespace

DesktopUpdateBadge::DesktopUpdateBadge(
    DesktopUpdateCubit &cubit, DesktopUpdateLauncher &launcher, QWidget *parent)
    : QAbstractButton(parent)
    , m_cubit(cubit)
{
    setObjectName(QStringLiteral("desktopUpdateBadge"));
    setCursor(Qt::PointingHandCursor);
    setKorvoTooltip(this, l10n::text(QStringLiteral("desktop_update.settings_title")));
    connect(&m_cubit, &DesktopUpdateCubit::stateChanged, this, &DesktopUpdateBadge::onState);
    connect(
        this, &QAbstractButton::clicked, this, [this, &launcher] { launcher.openDesktopUpdateDialog(this); });
    onState(m_cubit.state());
}

void DesktopUpdateBadge::onState(const DesktopUpdateState &state)
{
    m_label = desktopUpdateBadgeLabel(state, m_cubit.supported());
    setVisible(m_label.has_value());
    setAccessibleName(label());
    updateGeometry();
    update();
}

QString DesktopUpdateBadge::labelText() const
{
    if (!m_label)
        return {};
    return m_label->percent ? l10n::text(m_label->key, { QString::number(*m_label->percent) })
                            : l10n::text(m_label->key);
}

QSize DesktopUpdateBadge::sizeHint() const
{
    const double text = korvo_ui::textWidth(labelText(), KorvoText::label(), 1.0);
    return { int(std::ceil(kPadding * 2 + kIconSize + kGap + text)), int(kHeight) };
}

void DesktopUpdateBadge::paintEvent(QPaintEvent *)
{
    if (!m_label)
        return;
    const QColor colour = QColor::fromRgba(m_label->ready ? KorvoColors::success : KorvoColors::brand);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    korvo_ui::paintBox(painter, box, box.height() / 2,
        KorvoColors::withOpacity(colour, underMouse() ? 0.18 : 0.12), KorvoColors::withOpacity(colour, 0.30));
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    QRectF icon(kPadding, (height() - kIconSize) / 2, kIconSize, kIconSize);
    QRectF text(kPadding + kIconSize + kGap, 0, width() - 2 * kPadding - kIconSize - kGap, height());
    if (rtl) {
        icon.moveLeft(width() - kPadding - kIconSize);
        text.moveLeft(kPadding);
    }
    paintIcon(painter, m_label->ready ? KorvoIcon::refresh : KorvoIcon::download, icon, kIconSize, colour);
    korvo_ui::drawText(painter, text, labelText(), KorvoText::label(), 1.0, Qt::AlignVCenter, colour);
}

} // namespace korvo
