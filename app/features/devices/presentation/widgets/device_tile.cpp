#include "features/devices/presentation/widgets/device_tile.h"

#include "core/localisation/translator.h"
#include "core/theme/korvo_palette.h"
#include "design/components/korvo_button.h"
#include "design/components/korvo_controls.h"
#include "design/foundation/korvo_icon_view.h"
#include "design/foundation/korvo_label.h"
#include "design/foundation/korvo_style.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace korvo {

namespace device_display {

KorvoIcon devicePlatformIcon(const std::optional<QString> &platform)
{
    const QString p = platform.value_or(QString());
    if (p == u"android" || p == u"ios") {
        return KorvoIcon::smartphone;
    }
    if (p == u"windows" || p == u"linux") {
        return KorvoIcon::desktop;
    }
    if (p == u"macos") {
        return KorvoIcon::laptop;
    }
    if (p == u"web") {
        return KorvoIcon::language;
    }
    return KorvoIcon::devices;
}

QString devicePlatformLabel(const std::optional<QString> &platform)
{
    if (!platform || platform->isEmpty()) {
        return QStringLiteral("—");
    }
    const QString key = QStringLiteral("devices.platform_") + *platform;
    const QString label = l10n::text(key);
    return label == key ? *platform : label;
}

QString deviceDisplayName(const DeviceModel &device)
{
    return device.deviceName.isEmpty() ? l10n::text(u"devices.unnamed") : device.deviceName;
}

QString deviceSubtitle(const DeviceModel &device)
{
    QStringList parts { devicePlatformLabel(device.platform) };
    if (device.lastUserName && !device.lastUserName->isEmpty()) {
        parts.append(*device.lastUserName);
    }
    if (device.lastLoginAt) {
        // Latin digits in every language.
        parts.append(QLocale::c().toString(*device.lastLoginAt, QStringLiteral("dd/MM/yyyy • HH:mm")));
    }
    return parts.join(QStringLiteral("  •  "));
}

} // namespace device_display

namespace {
namespace device_tile_cpp {

KorvoButton *iconButton(KorvoIcon icon, KorvoButtonVariant variant, const QString &tip)
{
    auto *button = new KorvoButton({}, variant, KorvoButtonSize::small);
    button->setSquare(true);
    button->setLeadingIcon(icon);
    button->setToolTip(tip);
    return button;
}

class Spinner : public QWidget {
public:
    Spinner()
    {
        setFixedSize(18, 18);
        startTimer(40);
    }

protected:
    void timerEvent(QTimerEvent *) override
    {
        m_angle = (m_angle + 24) % 360;
        update();
    }
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor::fromRgba(KorvoColors::brand), 2, Qt::SolidLine, Qt::RoundCap));
        painter.drawArc(QRectF(2, 2, 14, 14), -m_angle * 16, 270 * 16);
    }

private:
    int m_angle = 0;
};

} // namespace device_tile_cpp
} // namespace

DeviceTile::DeviceTile(
    const DeviceModel &device, bool canManage, bool busy, bool actionsEnabled, QWidget *parent)
    : QWidget(parent)
    , m_device(device)
    , m_busy(busy)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 16, 16, 16);
    row->setSpacing(12);
    const bool current = device.isCurrent;
    row->addWidget(
        new KorvoIconView(device_display::devicePlatformIcon(device.platform), 22,
            [current] { return current ? QColor::fromRgba(KorvoColors::brand) : KorvoColors::ink3(); }),
        0, Qt::AlignVCenter);
    auto *details = new QVBoxLayout;
    details->setSpacing(2);
    auto *first = new QHBoxLayout;
    first->setSpacing(8);
    auto *name = new KorvoLabel(
        device_display::deviceDisplayName(device), [] { return KorvoText::body().withWeight(700); });
    first->addWidget(name, 1);
    if (current) {
        first->addWidget(new KorvoBadge(l10n::text(u"devices.this_device"), KorvoBadgeVariant::info));
    }
    details->addLayout(first);
    auto *second = new KorvoLabel(device_display::deviceSubtitle(device),
        [] { return KorvoText::caption().withColor(KorvoColors::ink3()); });
    second->setWrap(true, 2);
    details->addWidget(second);
    row->addLayout(details, 1);
    if (busy) {
        row->addWidget(new device_tile_cpp::Spinner, 0, Qt::AlignVCenter);
    } else if (canManage) {
        m_rename = device_tile_cpp::iconButton(
            KorvoIcon::edit, KorvoButtonVariant::ghost, l10n::text(u"devices.rename_title"));
        m_revoke = device_tile_cpp::iconButton(
            KorvoIcon::lock, KorvoButtonVariant::ghost, l10n::text(u"devices.revoke_title"));
        row->addWidget(m_rename, 0, Qt::AlignVCenter);
        row->addWidget(m_revoke, 0, Qt::AlignVCenter);
        if (!current) {
            m_remove = device_tile_cpp::iconButton(
                KorvoIcon::deleteOutline, KorvoButtonVariant::danger, l10n::text(u"devices.remove_title"));
            row->addWidget(m_remove, 0, Qt::AlignVCenter);
        }
        for (QAbstractButton *b : { m_rename, m_revoke, m_remove }) {
            if (b) {
                b->setEnabled(actionsEnabled);
            }
        }
        connect(m_rename, &QAbstractButton::clicked, this, [this] { Q_EMIT renameRequested(m_device); });
        connect(m_revoke, &QAbstractButton::clicked, this, [this] { Q_EMIT revokeRequested(m_device); });
        if (m_remove) {
            connect(m_remove, &QAbstractButton::clicked, this, [this] { Q_EMIT removeRequested(m_device); });
        }
    }
}

void DeviceTile::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (m_device.isCurrent) {
        korvo_ui::paintBox(painter, box, 10, KorvoColors::bg(), QColor::fromRgba(KorvoColors::brand), 1);
    } else {
        korvo_ui::paintBox(painter, box, 10, KorvoColors::surface(), KorvoColors::line(), 1);
    }
}

} // namespace korvo
