#include "features/main/presentation/widgets/home_sync.h"

#include "core/localisation/translator.h"
#include "core/sync/push/sync_state.h"
#include "core/sync/sync_mode_store.h"
#include "core/theme/korvo_palette.h"
#include "core/theme/korvo_text.h"
#include "database/app_database.h"
#include "database/daos/sync/sync_dao.h"
#include "design/components/korvo_controls.h"
#include "design/foundation/korvo_icon_view.h"
#include "design/foundation/korvo_label.h"
#include "design/foundation/korvo_style.h"
#include "di/service_registry.h"
#include "features/main/presentation/shell_lookups.h"
#include "router/app_router.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace korvo::main {

namespace {

void completeHomeSyncInputs(HomeSyncInputs &in)
{
    if (!in.openSyncStatus) {
        in.openSyncStatus = [] {
            if (auto *router = registryFind<router::AppRouter>())
                router->push(QStringLiteral("/sync-status"));
        };
    }
}

bool homeSyncOfflineOnly(const HomeSyncInputs &in)
{
    return in.mode && in.mode->mode() == sync::SyncMode::offlineOnly;
}

} // namespace

HomeSyncInputs HomeSyncInputs::fromRegistry()
{
    HomeSyncInputs in;
    in.mode = registryFind<sync::SyncModeStore>();
    in.status = registryFind<sync::SyncStateNotifier>();
    in.activity = registryFind<sync::SyncActivityNotifier>();
    in.database = registryFind<db::AppDatabase>();
    return in;
}

SyncProgressRing::SyncProgressRing(QWidget *parent)
    : QWidget(parent)
    , m_move(new QVariantAnimation(this))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_move->setDuration(350);
    m_move->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_move, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_value = value.toDouble();
        update();
    });
}

void SyncProgressRing::setFraction(double fraction)
{
    fraction = std::clamp(fraction, 0.0, 1.0);
    if (fraction == m_target)
        return;
    m_target = fraction;
    m_move->stop();
    m_move->setStartValue(m_value);
    m_move->setEndValue(fraction);
    m_move->start();
}

void SyncProgressRing::setIcon(KorvoIcon icon)
{
    m_icon = icon;
    update();
}

void SyncProgressRing::setColor(const QColor &color)
{
    m_color = color;
    update();
}

void SyncProgressRing::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double side = std::min(width(), height()) - 3;
    const QRectF box((width() - side) / 2, (height() - side) / 2, side, side);
    QColor track = m_color;
    track.setAlphaF(0.25);
    painter.setPen(QPen(track, 2.2));
    painter.drawEllipse(box);
    painter.setPen(QPen(m_color, 2.2, Qt::SolidLine, Qt::RoundCap));
    painter.drawArc(box, 90 * 16, -int(m_value * 360 * 16));
    paintIcon(painter, m_icon, box, 14 * KorvoTextScale::fontScale(this), m_color);
}

HomeSyncButton::HomeSyncButton(QWidget *parent)
    : HomeSyncButton(HomeSyncInputs::fromRegistry(), parent)
{
}

HomeSyncButton::HomeSyncButton(HomeSyncInputs inputs, QWidget *parent)
    : QAbstractButton(parent)
    , m_in(std::move(inputs))
{
    completeHomeSyncInputs(m_in);
    setObjectName(QStringLiteral("homeSyncButton"));
    setCursor(Qt::PointingHandCursor);
    m_delay = new SyncActivityDelay(m_in.showDelayMs, m_in.holdMs, this);
    m_ring = new SyncProgressRing(this);
    m_spin = new QVariantAnimation(this);
    m_spin->setDuration(900);
    m_spin->setStartValue(0.0);
    m_spin->setEndValue(360.0);
    m_spin->setLoopCount(-1);
    connect(m_spin, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_angle = value.toDouble();
        update();
    });
    connect(m_delay, &SyncActivityDelay::changed, this, &HomeSyncButton::refresh);
    if (m_in.activity)
        m_delay->follow(*m_in.activity);
    if (m_in.status)
        connect(m_in.status, &sync::SyncStateNotifier::changed, this, &HomeSyncButton::refresh);
    if (m_in.mode)
        connect(m_in.mode, &sync::SyncModeStore::modeChanged, this, &HomeSyncButton::refresh);
    if (m_in.database) {
        m_counts = m_in.database->syncDao().watchQueueCounts(this, [this](db::QueueCounts counts) {
            m_failed = counts.failed;
            refresh();
        });
    }
    connect(this, &QAbstractButton::clicked, this, [this] { m_in.openSyncStatus(); });
    refresh();
}

bool HomeSyncButton::isSpinning() const
{
    return m_spin->state() == QAbstractAnimation::Running;
}

QSize HomeSyncButton::sizeHint() const
{
    const int side = int(KorvoTextScale::fontScaledBy(this, 40, 10));
    return { side, side };
}

void HomeSyncButton::refresh()
{
    setVisible(!homeSyncOfflineOnly(m_in));
    const auto status = m_in.status ? m_in.status->status() : connectivity::SyncStatus::idle;
    const bool syncing = status == connectivity::SyncStatus::syncing;
    if (syncing && !isSpinning()) {
        m_spin->start();
    } else if (!syncing) {
        // Back to the start position.
        m_spin->stop();
        m_angle = 0;
    }
    const auto &activity = m_delay->shown();
    if (activity)
        m_glyph = Glyph::ring;
    else if (status == connectivity::SyncStatus::offline)
        m_glyph = Glyph::cloudOff;
    else
        m_glyph = syncing ? Glyph::syncing : Glyph::idle;
    m_ring->setVisible(activity.has_value());
    if (activity) {
        m_ring->setFraction(activity->fraction());
        m_ring->setIcon(
            activity->phase == sync::SyncActivityPhase::sending ? KorvoIcon::arrowUp : KorvoIcon::arrowDown);
    }
    setToolTip(l10n::text(m_failed > 0 ? u"sync_activity.has_failed" : u"sync_status"));
    const int inset = int(width() * 0.2);
    m_ring->setGeometry(rect().adjusted(inset, inset, -inset, -inset));
    update();
}

void HomeSyncButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF face = QRectF(rect()).adjusted(3, 3, -3, -3);
    QLinearGradient gradient(face.topLeft(), face.bottomRight());
    gradient.setColorAt(0, QColor::fromRgba(KorvoColors::brandBright));
    gradient.setColorAt(1, QColor::fromRgba(KorvoColors::brand));
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawRoundedRect(face, 10, 10);
    if (m_glyph != Glyph::ring) {
        const KorvoIcon icon = m_glyph == Glyph::cloudOff ? KorvoIcon::wifiOff
            : m_glyph == Glyph::syncing                   ? KorvoIcon::refresh
                                                          : KorvoIcon::cloudSync;
        painter.save();
        painter.translate(face.center());
        painter.rotate(m_angle);
        paintIcon(painter, icon, QRectF(-12, -12, 24, 24), 20, Qt::white);
        painter.restore();
    }
    if (m_failed > 0) {
        const QRectF dot = korvo_ui::mirrored(this, QRectF(width() - 12, 0, 12, 12));
        painter.setBrush(QColor::fromRgba(0xFFF44336));
        painter.setPen(QPen(KorvoColors::bg(), 2));
        painter.drawEllipse(dot.adjusted(1, 1, -1, -1));
    }
}

HomeSyncStrip::HomeSyncStrip(QWidget *parent)
    : HomeSyncStrip(HomeSyncInputs::fromRegistry(), parent)
{
}

HomeSyncStrip::HomeSyncStrip(HomeSyncInputs inputs, QWidget *parent)
    : QWidget(parent)
    , m_in(std::move(inputs))
{
    completeHomeSyncInputs(m_in);
    setObjectName(QStringLiteral("homeSyncStrip"));
    m_delay = new SyncActivityDelay(m_in.showDelayMs, m_in.holdMs, this);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);

    auto *card = new QPushButton(this);
    card->setFlat(true);
    card->setCursor(Qt::PointingHandCursor);
    m_card = card;
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(12, 10, 12, 10);
    column->setSpacing(6);
    auto *row = new QHBoxLayout;
    row->setSpacing(10);
    m_phase = new KorvoLabel(
        {}, [] { return KorvoText::caption().withColor(KorvoColors::brand); }, card);
    m_subject = new KorvoLabel(
        {}, [] { return KorvoText::body().withWeight(700); }, card);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(0);
    texts->addWidget(m_phase);
    texts->addWidget(m_subject);
    row->addLayout(texts, 1);
    m_progress = new KorvoLabel(
        {}, [] { return KorvoText::caption().withColor(KorvoColors::ink3()); }, card);
    row->addWidget(m_progress);
    column->addLayout(row);
    m_bar = new KorvoProgress(0, card);
    m_bar->setColor(QColor::fromRgba(KorvoColors::brand));
    m_bar->setFixedHeight(4);
    column->addWidget(m_bar);
    outer->addSpacing(10);
    outer->addWidget(card);
    connect(card, &QAbstractButton::clicked, this, [this] { m_in.openSyncStatus(); });

    connect(m_delay, &SyncActivityDelay::changed, this, &HomeSyncStrip::refresh);
    if (m_in.activity)
        m_delay->follow(*m_in.activity);
    refresh();
}

QString HomeSyncStrip::progressText() const
{
    return m_progress->text();
}

void HomeSyncStrip::refresh()
{
    const auto &activity = m_delay->shown();
    const bool shown = activity.has_value() && !homeSyncOfflineOnly(m_in);
    m_card->setVisible(shown);
    setVisible(shown);
    if (!shown)
        return;
    const bool sending = activity->phase == sync::SyncActivityPhase::sending;
    m_phase->setText(l10n::text(sending ? u"sync_activity.sending" : u"sync_activity.receiving"));
    m_subject->setText(activity->subject);
    m_progress->setText(l10n::text(QStringLiteral("sync_activity.progress"),
        { QString::number(activity->done), QString::number(activity->total) }));
    m_bar->setValue(activity->fraction());
}

} // namespace korvo::main
