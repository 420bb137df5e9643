#include "features/auth/presentation/widgets/auth_desktop_shell.h"

#include "core/localisation/translator.h"
#include "core/theme/korvo_palette.h"
#include "design/foundation/korvo_icons.h"
#include "design/foundation/korvo_label.h"
#include "design/foundation/korvo_style.h"
#include "design/tour/tour_registry.h"
#include "design/utils/app_language_switch.h"
#include "design/widgets/korvo_wordmark.h"
#include "features/auth/presentation/widgets/auth_look.h"

#include <QEasingCurve>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPixmapCache>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <algorithm>
#include <cmath>

namespace korvo {

namespace {
namespace auth_desktop_shell_cpp {

QPixmap background()
{
    const QString path = QStringLiteral(":/assets/images/korvo_bg.png");
    QPixmap pixmap;
    if (!QPixmapCache::find(path, &pixmap)) {
        pixmap.load(path);
        QPixmapCache::insert(path, pixmap);
    }
    return pixmap;
}

void paintCover(QPainter &painter, const QRectF &area, const QPixmap &pixmap)
{
    if (pixmap.isNull()) {
        return;
    }
    const double scale = std::max(area.width() / pixmap.width(), area.height() / pixmap.height());
    const QSizeF size(pixmap.width() * scale, pixmap.height() * scale);
    painter.drawPixmap(QRectF(area.center().x() - size.width() / 2, area.center().y() - size.height() / 2,
                           size.width(), size.height()),
        pixmap, QRectF(pixmap.rect()));
}

// Room around the card for its shadows.
constexpr int kRim = 28;
constexpr int kInset = 20;

// How far the panes travel as they come in; absolute, also in right-to-left text.
constexpr double kRevealShift = 24;

// `curve` over the part [begin, end] of a run at t.
double interval(double t, double begin, double end, QEasingCurve::Type curve)
{
    return QEasingCurve(curve).valueForProgress(std::clamp((t - begin) / (end - begin), 0.0, 1.0));
}

class Card : public QWidget {
public:
    using QWidget::QWidget;
    // The card's box follows the entrance's fade, scaled about its centre.
    double fade = 1;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (fade < 1) {
            const QPointF centre = QRectF(rect()).center();
            const double scale = 0.97 + 0.03 * fade;
            painter.setOpacity(std::clamp(fade, 0.0, 1.0));
            painter.translate(centre);
            painter.scale(scale, scale);
            painter.translate(-centre);
        }
        const QRectF box = QRectF(rect()).adjusted(kRim, kRim, -kRim, -kRim);
        korvo_ui::paintShadows(painter, box, 28, { { 0x120F1733, 4, 12 }, { 0x1F0F1733, 18, 44 } });
        korvo_ui::paintBox(painter, box, 28, KorvoColors::surface(), KorvoColors::line(), 1);
    }
};

// The picture side: the background picture, a dark wash and a floating caption.
class HeroPanel : public QWidget {
public:
    explicit HeroPanel(QWidget *parent)
        : QWidget(parent)
        , m_float(new QVariantAnimation(this))
    {
        m_float->setStartValue(0.0);
        m_float->setEndValue(1.0);
        m_float->setDuration(5000);
        m_float->setEasingCurve(QEasingCurve::InOutSine);
        connect(m_float, &QVariantAnimation::valueChanged, this, [this] { update(); });
        connect(m_float, &QVariantAnimation::finished, this, [this] {
            m_float->setDirection(m_float->direction() == QAbstractAnimation::Forward
                    ? QAbstractAnimation::Backward
                    : QAbstractAnimation::Forward);
            m_float->start();
        });
        m_float->start();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath clip;
        clip.addRoundedRect(QRectF(rect()), 20, 20);
        painter.setClipPath(clip);
        paintCover(painter, QRectF(rect()), background());
        QLinearGradient wash(QRectF(rect()).topRight(), QRectF(rect()).bottomLeft());
        wash.setColorAt(0, QColor::fromRgba(0x33000000));
        wash.setColorAt(1, QColor::fromRgba(0x88000000));
        painter.fillRect(rect(), wash);
        // Caption pill, drifting 4 px above and below its place.
        QFont font = this->font();
        font.setPixelSize(15);
        font.setWeight(QFont::DemiBold);
        const QString caption = l10n::text(u"complete_sales_management_app");
        const QRectF textBox = QFontMetricsF(font).boundingRect(
            QRectF(0, 0, 280, 1000), Qt::TextWordWrap | Qt::AlignLeft, caption);
        const QSizeF pillSize(textBox.width() + 32, textBox.height() + 24);
        const double v = m_float->currentValue().toDouble();
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        const QRectF pill(rtl ? width() - 24 - pillSize.width() : 24,
            height() - 32 - pillSize.height() - (v - 0.5) * 8, pillSize.width(), pillSize.height());
        korvo_ui::paintShadows(
            painter, pill, pill.height() / 2, { { 0x0D0F1733, 2, 6 }, { 0x120F1733, 8, 20 } });
        korvo_ui::paintBox(painter, pill, std::min(pill.height() / 2, 28.0), QColor::fromRgba(0x592A2A3A),
            QColor::fromRgba(0x3DFFFFFF), 1);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(pill.adjusted(16, 12, -16, -12),
            Qt::TextWordWrap | (rtl ? Qt::AlignRight : Qt::AlignLeft), caption);
    }

private:
    QVariantAnimation *m_float;
};

class FooterLink : public QAbstractButton {
public:
    FooterLink(const QString &label, QWidget *parent)
        : QAbstractButton(parent)
    {
        setText(label);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
        setAttribute(Qt::WA_Hover);
    }
    QSize sizeHint() const override
    {
        return { int(std::ceil(QFontMetricsF(linkFont()).horizontalAdvance(text()))) + 18,
            int(std::ceil(QFontMetricsF(linkFont()).height())) + 10 };
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const bool hovered = underMouse() || hasFocus();
        if (hovered) {
            korvo_ui::paintBox(painter, QRectF(rect()), 6, KorvoColors::brand50());
        }
        QFont font = linkFont();
        font.setUnderline(hovered);
        painter.setFont(font);
        painter.setPen(hovered ? QColor::fromRgba(KorvoColors::brand) : KorvoColors::ink2());
        painter.drawText(rect(), Qt::AlignCenter, text());
    }
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::HoverEnter || event->type() == QEvent::HoverLeave) {
            update();
        }
        return QAbstractButton::event(event);
    }

private:
    QFont linkFont() const
    {
        QFont font = this->font();
        font.setPixelSize(12);
        font.setWeight(QFont::DemiBold);
        return font;
    }
};

class Dot : public QWidget {
public:
    explicit Dot(QWidget *parent)
        : QWidget(parent)
    {
        setFixedSize(11, 11);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(KorvoColors::ink4());
        painter.drawEllipse(QRectF(4, 4, 3, 3));
    }
};

class LanguageSegment : public QAbstractButton {
public:
    LanguageSegment(const QString &code, const QString &name, QWidget *parent)
        : QAbstractButton(parent)
        , m_code(code)
    {
        setText(name);
        setAttribute(Qt::WA_Hover);
        setFocusPolicy(Qt::TabFocus);
        setAccessibleName(name);
        const bool selected = isSelected();
        setCursor(selected ? Qt::ArrowCursor : Qt::PointingHandCursor);
        setEnabled(!selected);
    }
    bool isSelected() const { return currentAppLanguage() == m_code; }
    const QString &code() const { return m_code; }
    QSize sizeHint() const override
    {
        return { int(std::ceil(QFontMetricsF(segmentFont(true)).horizontalAdvance(text()))) + 24,
            int(std::ceil(QFontMetricsF(segmentFont(true)).height())) + 10 };
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const bool selected = isSelected();
        const bool hovered = underMouse() && !selected;
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        if (selected) {
            korvo_ui::paintShadows(painter, box, box.height() / 2, { { 0x0A0F1733, 1, 1 } });
            korvo_ui::paintBox(painter, box, box.height() / 2, KorvoColors::surface());
        } else if (hovered) {
            korvo_ui::paintBox(painter, box, box.height() / 2, KorvoColors::surface2());
        }
        painter.setFont(segmentFont(selected));
        painter.setPen(selected ? QColor::fromRgba(KorvoColors::brand)
                                : (hovered ? KorvoColors::ink2() : KorvoColors::ink3()));
        painter.drawText(rect(), Qt::AlignCenter, text());
    }
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::HoverEnter || event->type() == QEvent::HoverLeave) {
            update();
        }
        return QAbstractButton::event(event);
    }

private:
    QFont segmentFont(bool selected) const
    {
        QFont font = this->font();
        font.setPixelSize(12);
        font.setWeight(selected ? QFont::Bold : QFont::Medium);
        return font;
    }
    QString m_code;
};

} // namespace auth_desktop_shell_cpp
} // namespace

// --- entrance

AuthEntranceEffect::AuthEntranceEffect(QObject *parent)
    : QGraphicsEffect(parent)
{
}

void AuthEntranceEffect::set(double opacity, double scale, QPointF centre, double shift)
{
    m_opacity = std::clamp(opacity, 0.0, 1.0);
    m_scale = scale;
    m_centre = centre;
    m_shift = shift;
    updateBoundingRect();
    update();
}

QRectF AuthEntranceEffect::boundingRectFor(const QRectF &rect) const
{
    return rect.adjusted(-auth_desktop_shell_cpp::kRevealShift, 0, auth_desktop_shell_cpp::kRevealShift, 0);
}

void AuthEntranceEffect::draw(QPainter *painter)
{
    if (m_opacity <= 0) {
        return;
    }
    QPoint offset;
    const QPixmap pixmap = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::NoPad);
    if (pixmap.isNull()) {
        return;
    }
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->setOpacity(painter->opacity() * m_opacity);
    painter->translate(m_centre);
    painter->scale(m_scale, m_scale);
    painter->translate(-m_centre);
    painter->translate(m_shift, 0);
    painter->drawPixmap(offset, pixmap);
    painter->restore();
}

// --- shell

AuthDesktopShell::AuthDesktopShell(Options options, QWidget *parent)
    : QWidget(parent)
    , m_options(std::move(options))
    , m_scroll(new QScrollArea(this))
    , m_content(new QWidget)
    , m_card(new auth_desktop_shell_cpp::Card(m_content))
    , m_form(new QWidget(m_card))
    , m_hero(new auth_desktop_shell_cpp::HeroPanel(m_card))
    , m_entrance(new QVariantAnimation(this))
{
    m_entrance->setStartValue(0.0);
    m_entrance->setEndValue(1.0);
    m_entrance->setDuration(800);
    connect(m_entrance, &QVariantAnimation::valueChanged, this,
        [this](const QVariant &value) { applyEntrance(value.toDouble()); });
    connect(m_entrance, &QVariantAnimation::finished, this, &AuthDesktopShell::endEntrance);

    setAutoFillBackground(false);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_content->setAutoFillBackground(false);
    m_scroll->setWidget(m_content);
    // The page's picture shows through the scrolling area.
    m_content->setAutoFillBackground(false);

    // Form side: brand row, title, subtitle, body.
    auto *form = new QVBoxLayout(m_form);
    form->setContentsMargins(16, 16, 16, 16);
    form->setSpacing(0);
    form->addStretch(1);
    auto *brandRow = new QHBoxLayout;
    auto *logoLabel = new QLabel(m_form);
    logoLabel->setPixmap(QPixmap(QStringLiteral(":/assets/images/logo.png"))
                             .scaled(40, 40, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    brandRow->addWidget(logoLabel);
    brandRow->addSpacing(12);
    brandRow->addWidget(
        new KorvoWordmark(24, QColor::fromRgba(KorvoColors::brand), m_form), 0, Qt::AlignVCenter);
    brandRow->addStretch(1);
    form->addLayout(brandRow);
    form->addSpacing(24);
    auto *title = new KorvoLabel(m_options.title,
        [] { return KorvoText::display().withSize(34).withWeight(800).withLineHeight(1.1); });
    title->setWrap(true);
    form->addWidget(title);
    form->addSpacing(12);
    auto *subtitle
        = new KorvoLabel(m_options.subtitle, [] { return KorvoText::body().withColor(KorvoColors::ink3()); });
    subtitle->setWrap(true);
    form->addWidget(subtitle);
    form->addSpacing(24);
    if (m_options.body) {
        form->addWidget(m_options.body);
    }
    form->addStretch(1);
    m_form->setMinimumHeight(500);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(m_scroll, 1);
    if (m_options.footer) {
        outer->addWidget(m_options.footer);
    }
    decide();
}

bool AuthDesktopShell::isWideFor(double availableWidth, double formWidth)
{
    return availableWidth >= formWidth + 380;
}

double AuthDesktopShell::maxCardWidth(bool wide, double formWidth)
{
    return wide ? formWidth + 32 + 520 + 40 : formWidth + 48;
}

void AuthDesktopShell::resizeEvent(QResizeEvent *)
{
    decide();
}

void AuthDesktopShell::decide()
{
    using auth_desktop_shell_cpp::kInset;
    using auth_desktop_shell_cpp::kRim;
    const double available = width() - 2 * 24;
    m_wide = isWideFor(available, m_options.formWidth);
    m_hero->setVisible(m_wide);
    const double maxW = maxCardWidth(m_wide, m_options.formWidth);
    const double cardW = std::min(maxW, std::max(0.0, available));
    const double inner = cardW - 2 * kInset;
    const double formW = m_wide ? m_options.formWidth : std::min(m_options.formWidth, inner);
    const int formH = std::max(500, m_form->sizeHint().height());
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // The form stands on the start side, the picture on the end side.
    const double formX = m_wide ? (rtl ? kRim + kInset + inner - formW : kRim + kInset)
                                : kRim + kInset + (inner - formW) / 2;
    m_form->setGeometry(int(formX), kRim + kInset, int(formW), formH);
    if (m_wide) {
        const double heroW = inner - formW - 32;
        const double heroX = rtl ? kRim + kInset : kRim + kInset + formW + 32;
        m_hero->setGeometry(int(heroX), kRim + kInset, int(heroW), formH);
    }
    const int cardH = formH + 2 * kInset;
    int bannerH = 0;
    if (m_options.topBanner) {
        m_options.topBanner->setParent(m_content);
        bannerH = m_options.topBanner->sizeHint().height();
        m_options.topBanner->setVisible(bannerH > 0);
    }
    m_content->setMinimumHeight(cardH + bannerH + 48);
    const int top = std::max(24, (m_scroll->viewport()->height() - cardH - bannerH) / 2);
    const int left = int((width() - cardW) / 2);
    if (m_options.topBanner && bannerH > 0) {
        m_options.topBanner->setGeometry(left, top, int(cardW), bannerH);
    }
    m_card->setGeometry(left - kRim, top + bannerH - kRim, int(cardW) + 2 * kRim, cardH + 2 * kRim);
}

double AuthDesktopShell::fadeAt(double t)
{
    return auth_desktop_shell_cpp::interval(t, 0.0, 0.6, QEasingCurve::OutQuad);
}

double AuthDesktopShell::leftRevealAt(double t)
{
    return auth_desktop_shell_cpp::interval(t, 0.1, 0.75, QEasingCurve::OutCubic);
}

double AuthDesktopShell::rightRevealAt(double t)
{
    return auth_desktop_shell_cpp::interval(t, 0.25, 1.0, QEasingCurve::OutCubic);
}

void AuthDesktopShell::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_entranceStarted) {
        return;
    }
    m_entranceStarted = true;
    m_formEffect = new AuthEntranceEffect(m_form);
    m_form->setGraphicsEffect(m_formEffect);
    m_heroEffect = new AuthEntranceEffect(m_hero);
    m_hero->setGraphicsEffect(m_heroEffect);
    applyEntrance(0);
    m_entrance->start();
}

bool AuthDesktopShell::isEntering() const
{
    return m_entrance->state() == QAbstractAnimation::Running;
}

double AuthDesktopShell::cardOpacity() const
{
    return static_cast<auth_desktop_shell_cpp::Card *>(m_card)->fade;
}

void AuthDesktopShell::finishEntrance()
{
    if (isEntering()) {
        m_entrance->setCurrentTime(m_entrance->duration());
        m_entrance->stop();
    }
    endEntrance();
}

void AuthDesktopShell::applyEntrance(double t)
{
    const double fade = fadeAt(t);
    const double left = leftRevealAt(t);
    const double right = rightRevealAt(t);
    auto *card = static_cast<auth_desktop_shell_cpp::Card *>(m_card);
    card->fade = fade;
    card->update();
    // The panes carry the card's fade and scale as well as their own reveal.
    const double scale = 0.97 + 0.03 * fade;
    const QPointF centre = QRectF(m_card->rect()).center();
    using auth_desktop_shell_cpp::kRevealShift;
    if (m_formEffect) {
        m_formEffect->set(fade * left, scale, centre - m_form->pos(), -kRevealShift * (1 - left));
    }
    if (m_heroEffect) {
        m_heroEffect->set(fade * right, scale, centre - m_hero->pos(), kRevealShift * (1 - right));
    }
}

void AuthDesktopShell::endEntrance()
{
    // Once in, the panes draw directly again.
    static_cast<auth_desktop_shell_cpp::Card *>(m_card)->fade = 1;
    m_card->update();
    if (m_formEffect) {
        m_form->setGraphicsEffect(nullptr);
    }
    if (m_heroEffect) {
        m_hero->setGraphicsEffect(nullptr);
    }
}

void AuthDesktopShell::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), KorvoColors::bg());
    auth_desktop_shell_cpp::paintCover(painter, QRectF(rect()), auth_desktop_shell_cpp::background());
}

// --- footer

AuthLoginFooter::AuthLoginFooter(QWidget *parent)
    : QWidget(parent)
    , m_bar(new QWidget(this))
{
    auto *copyright
        = new KorvoLabel(auth_look::copyrightText(), [] { return KorvoText::caption().withSize(12); });
    m_copyright = copyright;
    m_links = new QWidget(m_bar);
    auto *links = new QHBoxLayout(m_links);
    links->setContentsMargins(0, 0, 0, 0);
    links->setSpacing(0);
    auto *terms = new auth_desktop_shell_cpp::FooterLink(l10n::text(u"terms_and_conditions"), m_links);
    auto *privacy = new auth_desktop_shell_cpp::FooterLink(l10n::text(u"privacy_policy"), m_links);
    connect(terms, &QAbstractButton::clicked, this, [] { auth_look::openTermsPage(); });
    connect(privacy, &QAbstractButton::clicked, this, [] { auth_look::openPrivacyPage(); });
    links->addWidget(terms);
    links->addWidget(new auth_desktop_shell_cpp::Dot(m_links));
    links->addWidget(privacy);
    links->addSpacing(12);
    auto *picker = new AuthFooterLanguagePicker(m_links);
    TourAnchor::attach(picker, QStringLiteral("auth.language"));
    links->addWidget(picker);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 20, 0, 0);
    column->addWidget(m_bar);
    arrange();
}

void AuthLoginFooter::resizeEvent(QResizeEvent *)
{
    arrange();
}

void AuthLoginFooter::arrange()
{
    const bool wantInline = width() - 48 >= 720;
    if (m_arranged && wantInline == m_inline) {
        return;
    }
    m_arranged = true;
    m_inline = wantInline;
    delete m_bar->layout();
    auto *copyright = static_cast<KorvoLabel *>(m_copyright);
    if (m_inline) {
        auto *row = new QHBoxLayout(m_bar);
        row->setContentsMargins(24, 12, 24, 12);
        row->addWidget(m_copyright, 1);
        row->addSpacing(16);
        row->addWidget(m_links);
        copyright->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    } else {
        auto *column = new QVBoxLayout(m_bar);
        column->setContentsMargins(24, 12, 24, 12);
        column->setSpacing(8);
        column->addWidget(m_links, 0, Qt::AlignHCenter);
        column->addWidget(m_copyright);
        copyright->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    }
}

void AuthLoginFooter::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QLinearGradient fade(QPointF(0, 0), QPointF(0, 20));
    fade.setColorAt(0, QColor::fromRgba(0x00FFFFFF));
    fade.setColorAt(1, QColor::fromRgba(0xCCFFFFFF));
    painter.fillRect(QRectF(0, 0, width(), 20), fade);
    const QRectF bar(0, 20, width(), height() - 20);
    painter.fillRect(bar, KorvoColors::surface());
    painter.fillRect(QRectF(0, 20, width(), 1), KorvoColors::line());
}

// --- language picker

AuthFooterLanguagePicker::AuthFooterLanguagePicker(QWidget *parent)
    : QWidget(parent)
{
    setToolTip(l10n::text(u"change_language"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(3, 3, 3, 3);
    row->setSpacing(0);
    // Room for the globe, on the start side in either direction.
    row->addSpacing(8 + 14 + 4);
    const std::pair<const char16_t *, QString> languages[] = { { u"ar", QStringLiteral("العربية") },
        { u"en", QStringLiteral("English") }, { u"fr", QStringLiteral("Français") } };
    for (const auto &[code, name] : languages) {
        auto *segment = new auth_desktop_shell_cpp::LanguageSegment(QString::fromUtf16(code), name, this);
        connect(segment, &QAbstractButton::clicked, this, [segment] { select(segment->code()); });
        row->addWidget(segment);
    }
}

void AuthFooterLanguagePicker::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    korvo_ui::paintBox(painter, box, box.height() / 2, KorvoColors::surface3(), KorvoColors::line(), 1);
    const QRectF icon = korvo_ui::mirrored(this, QRectF(3 + 8, 0, 14, height()));
    paintIcon(painter, KorvoIcon::language, icon, 14, KorvoColors::ink4());
}

QAbstractButton *AuthFooterLanguagePicker::segment(int index) const
{
    const auto segments = findChildren<QAbstractButton *>(Qt::FindDirectChildrenOnly);
    return index >= 0 && index < segments.size() ? segments[index] : nullptr;
}

void AuthFooterLanguagePicker::select(const QString &code)
{
    if (code != currentAppLanguage()) {
        switchAppLanguage(code);
    }
}

} // namespace korvo
