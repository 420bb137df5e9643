#include "features/onboarding/presentation/widgets/onboarding_widgets.h"

#include "core/localisation/translator.h"
#include "core/theme/window_metrics.h"
#include "design/components/korvo_chips.h"
#include "design/foundation/korvo_style.h"
#include "design/widgets/korvo_wordmark.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>
#include <algorithm>
#include <cmath>

namespace korvo {

namespace {
namespace onboarding_widgets_cpp {

double unit(double n)
{
    return WindowMetrics::current().screenRelative(n);
}

QColor white(double opacity)
{
    return QColor(255, 255, 255, int(std::lround(255 * opacity)));
}

QColor withAlpha(QColor colour, double opacity)
{
    colour.setAlphaF(float(opacity));
    return colour;
}

bool cachedPixmap(int index, QPixmap *out)
{
    const QString path = onboarding::resourcePath(onboarding::slides()[size_t(index)]);
    if (QPixmapCache::find(path, out)) {
        return !out->isNull();
    }
    QPixmap loaded(path);
    if (loaded.isNull()) {
        return false;
    }
    QPixmapCache::insert(path, loaded);
    *out = loaded;
    return true;
}

void paintImageLayer(QPainter &painter, const QRectF &area, int index, double opacity, double shift)
{
    if (opacity <= 0) {
        return;
    }
    const OnboardingSlide &slide = onboarding::slides()[size_t(index)];
    painter.save();
    painter.setOpacity(opacity);
    QPixmap pixmap;
    if (cachedPixmap(index, &pixmap)) {
        // Cover fit, then 1.12 about the centre, then the parallax shift.
        const double cover = std::max(area.width() / pixmap.width(), area.height() / pixmap.height()) * 1.12;
        const QSizeF size(pixmap.width() * cover, pixmap.height() * cover);
        const QRectF target(area.center().x() - size.width() / 2 + shift,
            area.center().y() - size.height() / 2, size.width(), size.height());
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawPixmap(target, pixmap, QRectF(pixmap.rect()));
    } else {
        QLinearGradient gradient(area.topLeft(), area.bottomRight());
        gradient.setColorAt(0, QColor::fromRgba(onboarding::kBaseColor));
        gradient.setColorAt(1, QColor::fromRgba(slide.accent));
        painter.fillRect(area, gradient);
    }
    painter.restore();
}

// The main button of the footer: accent gradient, label and an arrow or a rocket.
class PrimaryButton : public QAbstractButton {
public:
    explicit PrimaryButton(QWidget *parent)
        : QAbstractButton(parent)
    {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
    }
    void setLook(const QColor &accent, bool last)
    {
        m_accent = accent;
        if (m_last != last || text().isEmpty()) {
            m_last = last;
            setText(l10n::text(last ? u"get_started" : u"next"));
        }
        update();
    }
    bool isLast() const { return m_last; }
    QSize sizeHint() const override { return { 200, int(std::lround(unit(54))) }; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(0, 0, 0, -6);
        const double radius = box.height() / 2;
        korvo_ui::paintShadows(painter, box, radius, { { withAlpha(m_accent, 0.38).rgba(), 6, 14 } });
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        QLinearGradient gradient(rtl ? box.topRight() : box.topLeft(), rtl ? box.topLeft() : box.topRight());
        gradient.setColorAt(0, m_accent);
        gradient.setColorAt(1, onboarding::blend(m_accent, QColor::fromRgba(0xFF232E93), 0.45));
        QPainterPath path;
        path.addRoundedRect(box, radius, radius);
        painter.fillPath(path, gradient);
        if (hasFocus()) {
            painter.setPen(QPen(white(0.8), 2));
            painter.drawPath(path);
        }
        QFont font = this->font();
        font.setBold(true);
        font.setPixelSize(int(std::lround(unit(16))));
        painter.setFont(font);
        const double iconSize = unit(20);
        const double textW = QFontMetricsF(font).horizontalAdvance(text());
        const double total = textW + 8 + iconSize;
        double x = box.center().x() - total / 2;
        QRectF textRect(x, box.top(), textW, box.height());
        QRectF iconRect(x + textW + 8, box.center().y() - iconSize / 2, iconSize, iconSize);
        if (rtl) {
            iconRect.moveLeft(x);
            textRect.moveLeft(x + iconSize + 8);
        }
        painter.setPen(Qt::white);
        painter.drawText(textRect, Qt::AlignCenter, text());
        const KorvoIcon icon
            = m_last ? KorvoIcon::rocket : (rtl ? KorvoIcon::arrowBack : KorvoIcon::arrowForward);
        paintIcon(painter, icon, iconRect, iconSize, Qt::white);
    }

private:
    QColor m_accent = QColor::fromRgba(onboarding::slides()[0].accent);
    bool m_last = false;
};

class SkipButton : public OnboardingFadingButton {
public:
    explicit SkipButton(QWidget *parent)
        : OnboardingFadingButton(220, parent)
    {
        setText(l10n::text(u"skip"));
    }
    QSize sizeHint() const override
    {
        QFont font = this->font();
        font.setPixelSize(int(std::lround(unit(14))));
        font.setBold(true);
        return { int(QFontMetricsF(font).horizontalAdvance(text()) + 24), int(std::lround(unit(34))) };
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setOpacity(opacity());
        QFont font = this->font();
        font.setPixelSize(int(std::lround(unit(14))));
        font.setBold(true);
        painter.setFont(font);
        painter.setPen(white(hasFocus() ? 1.0 : 0.85));
        painter.drawText(rect(), Qt::AlignCenter, text());
    }
};

class CircleButton : public OnboardingFadingButton {
public:
    explicit CircleButton(QWidget *parent)
        : OnboardingFadingButton(200, parent)
    {
        setFixedSize(int(std::lround(unit(38))), int(std::lround(unit(38))));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setOpacity(opacity());
        painter.setPen(Qt::NoPen);
        painter.setBrush(white(hasFocus() ? 0.28 : 0.16));
        painter.drawEllipse(QRectF(rect()));
        // In right-to-left reading "back" points right.
        const KorvoIcon icon
            = layoutDirection() == Qt::RightToLeft ? KorvoIcon::arrowForward : KorvoIcon::arrowBack;
        paintIcon(painter, icon, QRectF(rect()), width() * 0.5, Qt::white);
    }
};

} // namespace onboarding_widgets_cpp
} // namespace

// --- backdrop

OnboardingBackdrop::OnboardingBackdrop(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void OnboardingBackdrop::setPage(double page)
{
    if (page != m_page) {
        m_page = page;
        update();
    }
}

void OnboardingBackdrop::precacheAround(int index)
{
    for (const int i : { index, index + 1 }) {
        if (i >= 0 && i < onboarding::kSlideCount) {
            QPixmap unused;
            onboarding_widgets_cpp::cachedPixmap(i, &unused);
        }
    }
}

bool OnboardingBackdrop::isCached(int index)
{
    QPixmap found;
    return QPixmapCache::find(onboarding::resourcePath(onboarding::slides()[size_t(index)]), &found);
}

void OnboardingBackdrop::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area(rect());
    painter.fillRect(area, QColor::fromRgba(onboarding::kBaseColor));
    const int low = std::clamp(int(std::floor(m_page)), 0, onboarding::kLastIndex);
    const int high = std::clamp(int(std::ceil(m_page)), 0, onboarding::kLastIndex);
    const double t = std::clamp(m_page - low, 0.0, 1.0);
    const double d = layoutDirection() == Qt::RightToLeft ? -1 : 1;
    onboarding_widgets_cpp::paintImageLayer(painter, area, low, 1.0, -t * 40 * d);
    if (high != low) {
        onboarding_widgets_cpp::paintImageLayer(painter, area, high, t, (1 - t) * 40 * d);
    }
    // The scrim keeps the white texts readable over any photo.
    QLinearGradient scrim(area.topLeft(), area.bottomLeft());
    scrim.setColorAt(0.0, QColor::fromRgba(0xB3060A1E));
    scrim.setColorAt(0.3, QColor::fromRgba(0x59060A1E));
    scrim.setColorAt(0.72, QColor::fromRgba(0xE6060A1E));
    scrim.setColorAt(1.0, QColor::fromRgba(0xFF060A1E));
    painter.fillRect(area, scrim);
    const QColor tint = onboarding::blend(QColor::fromRgba(onboarding::slides()[size_t(low)].accent),
        QColor::fromRgba(onboarding::slides()[size_t(high)].accent), t);
    QRadialGradient glow(QPointF(area.center().x(), area.bottom()), area.height() / 2);
    glow.setColorAt(0, onboarding_widgets_cpp::withAlpha(tint, 0.26));
    glow.setColorAt(1, Qt::transparent);
    painter.fillRect(area, glow);
}

// --- fading button

OnboardingFadingButton::OnboardingFadingButton(int fadeMs, QWidget *parent)
    : QAbstractButton(parent)
    , m_fade(new korvo_ui::Transition(this, fadeMs))
{
    m_fade->jump(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
}

void OnboardingFadingButton::setShown(bool shown)
{
    if (shown == m_shown) {
        return;
    }
    m_shown = shown;
    setEnabled(shown);
    m_fade->setTarget(shown);
}

double OnboardingFadingButton::opacity() const
{
    return m_fade->value();
}

bool OnboardingFadingButton::hitButton(const QPoint &pos) const
{
    return m_shown && QAbstractButton::hitButton(pos);
}

// --- top bar

OnboardingTopBar::OnboardingTopBar(const QString &languageCode, QWidget *parent)
    : QWidget(parent)
    , m_skip(new onboarding_widgets_cpp::SkipButton(this))
    , m_pill(new LanguageSwitchPill(languageCode, true, this))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 8, 0, 8);
    row->setSpacing(8);
    // The logo is painted at the start; the row keeps its room free.
    row->addSpacing(int(std::lround(onboarding_widgets_cpp::unit(22) * 4.2)));
    row->addStretch(1);
    row->addWidget(m_pill, 0, Qt::AlignVCenter);
    row->addWidget(m_skip, 0, Qt::AlignVCenter);
    connect(m_pill, &LanguageSwitchPill::languageSelected, this, &OnboardingTopBar::languageChanged);
    connect(m_skip, &QAbstractButton::clicked, this, &OnboardingTopBar::skipRequested);
    setMinimumHeight(int(std::lround(onboarding_widgets_cpp::unit(22))) + 24);
}

void OnboardingTopBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double h = onboarding_widgets_cpp::unit(22);
    const double x = layoutDirection() == Qt::RightToLeft ? width() - korvoWordmarkWidth(h) : 0;
    paintKorvoWordmark(painter, QPointF(x, (height() - h) / 2), h, Qt::white);
}

void OnboardingTopBar::setSkipVisible(bool visible)
{
    static_cast<OnboardingFadingButton *>(m_skip)->setShown(visible);
}

// --- slide view

OnboardingSlideView::OnboardingSlideView(const OnboardingSlide &slide, QWidget *parent)
    : QWidget(parent)
    , m_slide(slide)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void OnboardingSlideView::setOffset(double offset)
{
    if (offset != m_offset) {
        m_offset = offset;
        update();
    }
}

double OnboardingSlideView::opacity() const
{
    return 1 - std::clamp(std::abs(m_offset), 0.0, 1.0);
}

double OnboardingSlideView::sink() const
{
    return 32 * std::clamp(std::abs(m_offset), 0.0, 1.0);
}

void OnboardingSlideView::paintEvent(QPaintEvent *)
{
    if (opacity() <= 0) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(opacity());
    painter.translate(0, sink());
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const Qt::Alignment start = rtl ? Qt::AlignRight : Qt::AlignLeft;
    const double pad = 24;
    const double w = std::max(0.0, width() - 2 * pad);
    const QColor accent = QColor::fromRgba(m_slide.accent);

    QFont titleFont = font();
    titleFont.setPixelSize(int(std::lround(onboarding_widgets_cpp::unit(28))));
    titleFont.setWeight(QFont::ExtraBold);
    QFont descFont = font();
    descFont.setPixelSize(int(std::lround(onboarding_widgets_cpp::unit(15))));
    QFont tagFont = font();
    tagFont.setPixelSize(int(std::lround(onboarding_widgets_cpp::unit(12))));
    tagFont.setWeight(QFont::DemiBold);

    const QString title = l10n::text(m_slide.titleKey);
    const QString desc = l10n::text(m_slide.descKey);
    const QRectF titleBox
        = QFontMetricsF(titleFont).boundingRect(QRectF(0, 0, w, 10000), int(start) | Qt::TextWordWrap, title);
    const QRectF descBox
        = QFontMetricsF(descFont).boundingRect(QRectF(0, 0, w, 10000), int(start) | Qt::TextWordWrap, desc);

    // Tags flow in rows from the start side.
    struct Pill {
        QRectF box;
        QString text;
    };
    QList<Pill> pills;
    const QFontMetricsF tagMetrics(tagFont);
    const double pillH = onboarding_widgets_cpp::unit(30);
    const double spacing = onboarding_widgets_cpp::unit(8);
    const double check = onboarding_widgets_cpp::unit(14);
    double x = 0;
    double y = 0;
    for (const QString &key : m_slide.tags) {
        const QString text = l10n::text(key);
        const double pw = std::min(w, 12 + check + 6 + tagMetrics.horizontalAdvance(text) + 12);
        if (x > 0 && x + pw > w) {
            x = 0;
            y += pillH + spacing;
        }
        pills.append({ QRectF(x, y, pw, pillH), text });
        x += pw + spacing;
    }
    const double tagsH = pills.isEmpty() ? 0 : y + pillH;

    const double badge = onboarding_widgets_cpp::unit(52);
    const double total = badge + 20 + titleBox.height() + 10 + descBox.height() + 18 + tagsH;
    double top = height() - 16 - total;
    auto startX = [&](double itemWidth) { return rtl ? pad + w - itemWidth : pad; };

    // Badge.
    const QRectF badgeRect(startX(badge), top, badge, badge);
    korvo_ui::paintShadows(
        painter, badgeRect, 16, { { onboarding_widgets_cpp::withAlpha(accent, 0.35).rgba(), 8, 18 } });
    korvo_ui::paintBox(painter, badgeRect, 16, onboarding_widgets_cpp::withAlpha(accent, 0.22),
        onboarding_widgets_cpp::withAlpha(accent, 0.55), 1.0);
    paintIcon(painter, m_slide.icon, badgeRect, badge * 0.5, Qt::white);
    top += badge + 20;

    painter.setPen(Qt::white);
    painter.setFont(titleFont);
    painter.drawText(QRectF(pad, top, w, titleBox.height()), int(start) | Qt::TextWordWrap, title);
    top += titleBox.height() + 10;
    painter.setPen(onboarding_widgets_cpp::white(0.75));
    painter.setFont(descFont);
    painter.drawText(QRectF(pad, top, w, descBox.height()), int(start) | Qt::TextWordWrap, desc);
    top += descBox.height() + 18;

    painter.setFont(tagFont);
    for (const Pill &pill : pills) {
        QRectF box = pill.box.translated(pad, top);
        if (rtl) {
            box.moveLeft(pad + w - pill.box.right());
        }
        korvo_ui::paintBox(painter, box, box.height() / 2, onboarding_widgets_cpp::white(0.12),
            onboarding_widgets_cpp::white(0.2), 1.0);
        const QRectF checkRect(
            rtl ? box.right() - 12 - check : box.left() + 12, box.center().y() - check / 2, check, check);
        paintIcon(painter, KorvoIcon::check, checkRect, check, accent);
        const QRectF textRect = rtl
            ? QRectF(box.left() + 12, box.top(), box.width() - 30 - check, box.height())
            : QRectF(checkRect.right() + 6, box.top(), box.width() - 30 - check, box.height());
        painter.setPen(Qt::white);
        painter.drawText(textRect, int(start) | Qt::AlignVCenter,
            tagMetrics.elidedText(pill.text, Qt::ElideRight, textRect.width()));
    }
}

// --- pager

OnboardingPager::OnboardingPager(QWidget *parent)
    : QWidget(parent)
{
    for (int i = 0; i < onboarding::kSlideCount; ++i) {
        m_views[size_t(i)] = new OnboardingSlideView(onboarding::slides()[size_t(i)], this);
    }
    place();
}

void OnboardingPager::setPage(double page)
{
    m_page = page;
    place();
}

void OnboardingPager::resizeEvent(QResizeEvent *)
{
    place();
}

void OnboardingPager::place()
{
    const double d = layoutDirection() == Qt::RightToLeft ? -1 : 1;
    for (int i = 0; i < onboarding::kSlideCount; ++i) {
        OnboardingSlideView *view = m_views[size_t(i)];
        const double offset = m_page - i;
        view->setGeometry(int(std::lround(-offset * width() * d)), 0, width(), height());
        view->setOffset(offset);
        view->setVisible(std::abs(offset) < 1.0);
    }
}

double OnboardingPager::pageFor(double x) const
{
    const double d = layoutDirection() == Qt::RightToLeft ? -1 : 1;
    const double moved = width() > 0 ? (x - m_dragX) / width() : 0;
    return std::clamp(m_dragPage - moved * d, 0.0, double(onboarding::kLastIndex));
}

int OnboardingPager::settleIndex(double page, double pagesPerSecond, double pageWidth)
{
    const double speed = std::abs(pagesPerSecond) * pageWidth;
    double target = std::round(page);
    if (speed >= kFlingSpeed) {
        target = pagesPerSecond > 0 ? std::floor(page) + 1 : std::ceil(page) - 1;
    }
    return std::clamp(int(target), 0, onboarding::kLastIndex);
}

void OnboardingPager::sample(const QMouseEvent *event)
{
    const quint64 at = event->timestamp();
    // Events without a usable time (synthesised, out of order) say nothing about speed.
    if (!m_samples.empty() && at <= m_samples.back().first) {
        m_samples.clear();
    }
    m_samples.emplace_back(at, event->position().x());
    while (m_samples.size() > 2 && m_samples.back().first - m_samples.front().first > 100) {
        m_samples.erase(m_samples.begin());
    }
}

double OnboardingPager::velocity() const
{
    if (m_samples.size() < 2 || width() <= 0) {
        return 0;
    }
    const auto &[t0, x0] = m_samples.front();
    const auto &[t1, x1] = m_samples.back();
    if (t1 <= t0) {
        return 0;
    }
    const double d = layoutDirection() == Qt::RightToLeft ? -1 : 1;
    // Forward is a movement toward the start side.
    return -(x1 - x0) / width() * d * 1000.0 / double(t1 - t0);
}

void OnboardingPager::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        return;
    }
    m_dragging = true;
    m_dragX = event->position().x();
    m_dragPage = m_page;
    m_samples.clear();
    sample(event);
}

void OnboardingPager::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragging) {
        sample(event);
        Q_EMIT dragged(pageFor(event->position().x()));
    }
}

void OnboardingPager::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_dragging && event->button() == Qt::LeftButton) {
        m_dragging = false;
        sample(event);
        const double page = pageFor(event->position().x());
        Q_EMIT released(settleIndex(page, velocity(), width()));
    }
}

// --- footer

OnboardingFooter::OnboardingFooter(QWidget *parent)
    : QWidget(parent)
    , m_back(new onboarding_widgets_cpp::CircleButton(this))
    , m_primary(new onboarding_widgets_cpp::PrimaryButton(this))
{
    m_back->setShown(false);
    connect(m_back, &QAbstractButton::clicked, this, &OnboardingFooter::backRequested);
    connect(m_primary, &QAbstractButton::clicked, this, &OnboardingFooter::nextRequested);
    setFixedHeight(
        int(std::lround(onboarding_widgets_cpp::unit(38) + 18 + onboarding_widgets_cpp::unit(54) + 6 + 16)));
    setPage(0);
}

double OnboardingFooter::unit(double n) const
{
    return onboarding_widgets_cpp::unit(n);
}

bool OnboardingFooter::isLast() const
{
    return static_cast<onboarding_widgets_cpp::PrimaryButton *>(m_primary)->isLast();
}

void OnboardingFooter::setPage(double page)
{
    m_page = page;
    m_back->setShown(page > 0.01);
    static_cast<onboarding_widgets_cpp::PrimaryButton *>(m_primary)->setLook(
        onboarding::accentAt(page), onboarding::currentIndex(page) == onboarding::kLastIndex);
    update();
}

double OnboardingFooter::dotWidth(int index) const
{
    const double c = std::clamp(1 - std::abs(m_page - index), 0.0, 1.0);
    return onboarding_widgets_cpp::unit(7 + 19 * c);
}

QColor OnboardingFooter::dotColor(int index) const
{
    const double c = std::clamp(1 - std::abs(m_page - index), 0.0, 1.0);
    return onboarding::blend(onboarding_widgets_cpp::white(0.28), onboarding::accentAt(m_page), c);
}

void OnboardingFooter::resizeEvent(QResizeEvent *)
{
    place();
}

void OnboardingFooter::place()
{
    const int side = int(std::lround(onboarding_widgets_cpp::unit(38)));
    m_back->move(layoutDirection() == Qt::RightToLeft ? width() - side : 0, 0);
    m_primary->setGeometry(0, side + 18, width(), int(std::lround(onboarding_widgets_cpp::unit(54))) + 6);
}

void OnboardingFooter::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double rowH = onboarding_widgets_cpp::unit(38);
    const double h = onboarding_widgets_cpp::unit(6);
    const double margin = onboarding_widgets_cpp::unit(3);
    double total = 0;
    for (int i = 0; i < onboarding::kSlideCount; ++i) {
        total += dotWidth(i) + 2 * margin;
    }
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    double x = (width() - total) / 2;
    for (int k = 0; k < onboarding::kSlideCount; ++k) {
        const int i = rtl ? onboarding::kLastIndex - k : k;
        const QRectF dot(x + margin, rowH / 2 - h / 2, dotWidth(i), h);
        painter.setPen(Qt::NoPen);
        painter.setBrush(dotColor(i));
        painter.drawRoundedRect(dot, h / 2, h / 2);
        x += dotWidth(i) + 2 * margin;
    }
}

} // namespace korvo
