#include "design/widgets/offline_banner.h"

#include "core/connectivity/connectivity_service.h"
#include "core/connectivity/one_shot_timers.h"
#include "core/localisation/translator.h"
#include "core/theme/korvo_text.h"
#include "core/utils/detached_task.h"
#include "design/foundation/korvo_icons.h"
#include "design/foundation/korvo_style.h"
#include "di/service_registry.h"

#include <QAbstractButton>
#include <QEasingCurve>
#include <QPainter>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <cmath>

namespace korvo {

namespace {
namespace offline_banner_cpp {

constexpr double kShadowRoom = 18; // around the capsule, for its shadow
constexpr double kPadX = 14;
constexpr double kPadY = 8;
constexpr double kIcon = 15;
constexpr double kCloseSize = 14;
constexpr double kTop = 12;

KorvoTextStyle labelStyle()
{
    KorvoTextStyle style;
    style.family = QStringLiteral("Cairo");
    style.size = 12;
    style.weight = 600;
    style.lineHeight = 1.4;
    style.color = 0xFFFFFFFF;
    return style;
}

// The close cross at the end of the online pill.
class CloseMark : public QAbstractButton {
public:
    explicit CloseMark(QWidget *parent)
        : QAbstractButton(parent)
    {
        setObjectName(QStringLiteral("close"));
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::NoFocus);
        setFixedSize(int(kCloseSize) + 4, int(kCloseSize) + 4);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor colour(Qt::white);
        colour.setAlphaF(0.7f);
        paintIcon(painter, KorvoIcon::close, QRectF(rect()), kCloseSize, colour);
    }
};

// The capsule: icon, label and, on the online pill, the close mark; drawn with its shadow and
// faded in as the entry runs.
class StatusPill : public QAbstractButton {
public:
    explicit StatusPill(QWidget *parent)
        : QAbstractButton(parent)
        , m_close(new CloseMark(this))
    {
        setObjectName(QStringLiteral("status_pill"));
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
        m_close->hide();
    }

    void setLook(KorvoIcon icon, const QString &label, QRgb colour, bool closable)
    {
        m_icon = icon;
        m_label = label;
        m_colour = colour;
        m_close->setVisible(closable);
        setAccessibleName(label);
        resize(sizeHint());
        placeClose();
        update();
    }
    void setOpacity(double opacity)
    {
        m_opacity = opacity;
        update();
        m_close->update();
    }
    QAbstractButton *closeMark() const { return m_close->isVisibleTo(this) ? m_close : nullptr; }
    QAbstractButton *closeButton() const { return m_close; }

    QRectF capsule() const
    {
        return QRectF(rect()).adjusted(kShadowRoom, kShadowRoom, -kShadowRoom, -kShadowRoom);
    }

    QSize sizeHint() const override
    {
        const double scale = KorvoTextScale::fontScale(this);
        double w = kPadX + kIcon + 6 + korvo_ui::textWidth(m_label, labelStyle(), scale) + kPadX;
        if (m_close->isVisibleTo(this)) {
            w += 8 + m_close->width();
        }
        const double h = 2 * kPadY + std::max(kIcon, labelStyle().lineHeightPx(scale));
        return QSize(int(std::ceil(w + 2 * kShadowRoom)), int(std::ceil(h + 2 * kShadowRoom)));
    }

protected:
    bool hitButton(const QPoint &pos) const override { return capsule().contains(pos); }

    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setOpacity(m_opacity);
        const QRectF box = capsule();
        const double radius = std::min(30.0, box.height() / 2);
        QColor shadow = QColor::fromRgba(m_colour);
        shadow.setAlphaF(0.45f);
        korvo_ui::paintShadows(painter, box, radius, { { shadow.rgba(), 5, 16 } });
        korvo_ui::paintBox(painter, box, radius, QColor::fromRgba(m_colour));
        const double scale = KorvoTextScale::fontScale(this);
        const QRectF iconRect
            = korvo_ui::mirrored(this, QRectF(box.left() + kPadX, box.top(), kIcon, box.height()));
        paintIcon(painter, m_icon, iconRect, kIcon, Qt::white);
        const double textX = box.left() + kPadX + kIcon + 6;
        const double textW = korvo_ui::textWidth(m_label, labelStyle(), scale) + 1;
        korvo_ui::drawText(painter, korvo_ui::mirrored(this, QRectF(textX, box.top(), textW, box.height())),
            m_label, labelStyle(), scale, Qt::AlignLeft | Qt::AlignVCenter);
    }

    void resizeEvent(QResizeEvent *event) override
    {
        placeClose();
        QAbstractButton::resizeEvent(event);
    }

private:
    void placeClose()
    {
        const QRectF box = capsule();
        const QRectF at(box.right() - kPadX - m_close->width(), box.center().y() - m_close->height() / 2.0,
            m_close->width(), m_close->height());
        m_close->setGeometry(korvo_ui::mirrored(this, at).toRect());
    }

    CloseMark *m_close;
    KorvoIcon m_icon = KorvoIcon::wifiOff;
    QString m_label;
    QRgb m_colour = 0;
    double m_opacity = 1;
};

} // namespace offline_banner_cpp
} // namespace

OfflineBanner::OfflineBanner(
    QWidget *page, std::shared_ptr<connectivity::ConnectivityStatus> status, Options options, QWidget *parent)
    : QWidget(parent)
    , m_page(page)
    , m_status(std::move(status))
    , m_timers(options.timers ? std::move(options.timers) : std::make_shared<connectivity::QtOneShotTimers>())
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (m_page) {
        layout->addWidget(m_page);
    }
    if (!m_status) {
        return;
    }
    auto *pill = new offline_banner_cpp::StatusPill(this);
    pill->hide();
    m_pill = pill;
    connect(pill, &QAbstractButton::clicked, this, [this] {
        // Only the offline pill asks for a re-check.
        if (!m_pillOnline && m_status) {
            startDetached(m_status->refresh(), QStringLiteral("OfflineBanner: refresh"));
        }
    });
    connect(pill->closeButton(), &QAbstractButton::clicked, this, [this] {
        m_hideTimer.reset();
        hidePill();
    });

    // The entry: a slide from 1.5 pill heights above (ease-out-back) and a fade-in (ease-out).
    m_entry = new QVariantAnimation(this);
    m_entry->setStartValue(0.0);
    m_entry->setEndValue(1.0);
    m_entry->setDuration(std::max(0, options.entryMs));
    connect(m_entry, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_progress = value.toDouble();
        placePill();
    });
    connect(m_entry, &QAbstractAnimation::finished, this, [this] {
        if (m_entry->direction() == QAbstractAnimation::Backward) {
            m_visible = false;
            m_pill->hide();
        }
    });

    const std::optional<bool> latest = m_status->latestState();
    m_online = latest.value_or(false);
    if (latest && !*latest) {
        showPill(false);
    }
    // The first call repeats the latest state.
    m_status->onConnectivityChanged(this, [this](bool online) { onStatus(online); });
}

OfflineBanner *OfflineBanner::wrap(QWidget *page, di::ServiceRegistry &registry)
{
    std::shared_ptr<connectivity::ConnectivityStatus> status;
    if (registry.isRegistered<connectivity::ConnectivityService>()) {
        status = registry.share<connectivity::ConnectivityService>();
    }
    return new OfflineBanner(page, std::move(status), {});
}

OfflineBanner *OfflineBanner::wrap(QWidget *page)
{
    return wrap(page, di::sl());
}

bool OfflineBanner::isPillShown() const
{
    return m_visible;
}

QAbstractButton *OfflineBanner::pill() const
{
    return m_pill;
}

QAbstractButton *OfflineBanner::closeMark() const
{
    return m_pill ? static_cast<offline_banner_cpp::StatusPill *>(m_pill)->closeMark() : nullptr;
}

void OfflineBanner::onStatus(bool online)
{
    const bool wasOffline = !m_online;
    m_online = online;
    if (!online) {
        m_hideTimer.reset();
        showPill(false);
        return;
    }
    if (!wasOffline) {
        return;
    }
    m_hideTimer.reset();
    showPill(true);
    m_hideTimer = m_timers->start(kOnlineShown, [this] {
        hidePill();
        // The timers allow dropping the handle from its own callback.
        m_hideTimer.reset();
    });
}

void OfflineBanner::showPill(bool onlineLook)
{
    using offline_banner_cpp::StatusPill;
    auto *pill = static_cast<StatusPill *>(m_pill);
    m_pillOnline = onlineLook;
    if (onlineLook) {
        pill->setLook(KorvoIcon::wifi, l10n::text(u"online_mode"), kOnlineColour, true);
    } else {
        pill->setLook(KorvoIcon::wifiOff, l10n::text(u"offline_mode"), kOfflineColour, false);
    }
    m_visible = true;
    pill->show();
    pill->raise();
    m_entry->stop();
    m_entry->setDirection(QAbstractAnimation::Forward);
    // Without an entry time the pill is in place at once.
    m_progress = m_entry->duration() > 0 ? 0 : 1;
    placePill();
    if (m_entry->duration() > 0) {
        m_entry->start();
    }
}

void OfflineBanner::hidePill()
{
    if (!m_visible) {
        return;
    }
    if (m_entry->duration() == 0) {
        m_visible = false;
        m_pill->hide();
        return;
    }
    m_entry->setDirection(QAbstractAnimation::Backward);
    if (m_entry->state() != QAbstractAnimation::Running) {
        m_entry->start();
    }
}

void OfflineBanner::placePill()
{
    if (!m_pill) {
        return;
    }
    auto *pill = static_cast<offline_banner_cpp::StatusPill *>(m_pill);
    const QSize size = pill->sizeHint();
    const double capsuleHeight = size.height() - 2 * offline_banner_cpp::kShadowRoom;
    const double slide = QEasingCurve(QEasingCurve::OutBack).valueForProgress(m_progress);
    const double y = offline_banner_cpp::kTop - (1 - slide) * 1.5 * capsuleHeight;
    pill->setGeometry(int((width() - size.width()) / 2.0),
        int(std::round(y - offline_banner_cpp::kShadowRoom)), size.width(), size.height());
    pill->setOpacity(QEasingCurve(QEasingCurve::OutCubic).valueForProgress(m_progress));
}

void OfflineBanner::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placePill();
}

} // namespace korvo
