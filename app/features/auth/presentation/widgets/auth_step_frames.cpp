#include "features/auth/presentation/widgets/auth_step_frames.h"

#include "core/localisation/translator.h"
#include "core/theme/korvo_palette.h"
#include "core/theme/legacy_theme.h"
#include "design/foundation/korvo_style.h"
#include "features/auth/presentation/widgets/auth_look.h"
#include "features/auth/presentation/widgets/auth_mobile_chrome.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>
#include <cmath>

namespace korvo {

namespace {
namespace auth_step_frames_cpp {

using auth_look::dp;

class BackArrow : public QAbstractButton {
public:
    explicit BackArrow(QWidget *parent)
        : QAbstractButton(parent)
    {
        setToolTip(l10n::text(u"back"));
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setFixedSize(int(dp(40)), int(dp(40)));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (hasFocus()) {
            korvo_ui::paintBox(painter, QRectF(rect()), width() / 2.0, auth_look::brand(0.12));
        }
        // Back points against the reading direction.
        const KorvoIcon icon
            = layoutDirection() == Qt::RightToLeft ? KorvoIcon::arrowForward : KorvoIcon::arrowBack;
        paintIcon(painter, icon, QRectF(rect()), dp(22), auth_look::primaryText());
    }
};

class Dots : public QWidget {
public:
    Dots(int step, QWidget *parent)
        : QWidget(parent)
        , m_step(step)
    {
        setFixedSize(int(std::ceil(20 + 7 + 7 + 2 * 5)), 7);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        double x = 0;
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        for (int dot = 1; dot <= auth_steps::kTotal; ++dot) {
            const double w = AuthMobileStepScaffold::dotWidth(dot, m_step);
            const QRectF r(rtl ? width() - x - w : x, 0, w, 7);
            painter.setPen(Qt::NoPen);
            painter.setBrush(auth_look::brand(AuthMobileStepScaffold::dotOpacity(dot, m_step)));
            painter.drawRoundedRect(r, 3.5, 3.5);
            x += w + 5;
        }
    }

private:
    int m_step;
};

QLabel *label(const QString &text, double size, int weight, const QColor &colour, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    QFont font = l->font();
    font.setPixelSize(std::max(1, int(std::lround(dp(size)))));
    font.setWeight(QFont::Weight(weight));
    l->setFont(font);
    QPalette colours = l->palette();
    colours.setColor(QPalette::WindowText, colour);
    l->setPalette(colours);
    return l;
}

class IconTile : public QWidget {
public:
    IconTile(KorvoIcon icon, QWidget *parent)
        : QWidget(parent)
        , m_icon(icon)
    {
        setFixedSize(int(dp(46)), int(dp(46)));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        korvo_ui::paintBox(painter, QRectF(rect()), dp(14), auth_look::brand(0.12));
        paintIcon(painter, m_icon, QRectF(rect()), dp(24), auth_look::brand());
    }

private:
    KorvoIcon m_icon;
};

} // namespace auth_step_frames_cpp
} // namespace

AuthMobileStepScaffold::AuthMobileStepScaffold(Options options, QWidget *parent)
    : QWidget(parent)
    , m_options(std::move(options))
    , m_backdrop(new AuthMobileBackdrop(this))
    , m_back(new auth_step_frames_cpp::BackArrow(this))
    , m_dots(new auth_step_frames_cpp::Dots(m_options.step, this))
{
    using namespace auth_step_frames_cpp;
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(8, 8, 16, 8);
    bar->addWidget(m_back);
    bar->addWidget(label(stepText(), 12, 600, QColor::fromRgba(0xFF8A8F98), this), 1);
    bar->addWidget(m_dots);
    // The guided tour's help button joins the bar once the tour exists.
    column->addLayout(bar);

    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    auto *content = new QWidget;
    content->setAutoFillBackground(false);
    auto *centre = new QHBoxLayout(content);
    centre->setContentsMargins(16, 8, 16, 16);
    auto *limited = new QWidget(content);
    limited->setMaximumWidth(460);
    auto *stack = new QVBoxLayout(limited);
    stack->setContentsMargins(0, 0, 0, 0);
    auto *cardBody = new QWidget;
    auto *body = new QVBoxLayout(cardBody);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    body->addWidget(new IconTile(m_options.icon, cardBody));
    body->addSpacing(int(dp(16)));
    body->addWidget(label(m_options.title, 19, 800, auth_look::primaryText(), cardBody));
    body->addSpacing(int(dp(6)));
    body->addWidget(label(m_options.subtitle, 12, 400, QColor::fromRgba(0xFF8A8F98), cardBody));
    body->addSpacing(int(dp(20)));
    if (m_options.body) {
        body->addWidget(m_options.body);
    }
    stack->addWidget(new AuthGlassCard(cardBody, limited));
    if (m_options.footer) {
        stack->addWidget(m_options.footer);
    }
    stack->addStretch(1);
    centre->addWidget(limited);
    scroll->setWidget(content);
    // The backdrop shows through the scrolling area.
    content->setAutoFillBackground(false);
    column->addWidget(scroll, 1);
    m_backdrop->lower();
    connect(m_back, &QAbstractButton::clicked, this, &AuthMobileStepScaffold::backRequested);
}

QString AuthMobileStepScaffold::stepText() const
{
    return l10n::textNamed(QStringLiteral("pwreset_step_of"),
        { { QStringLiteral("current"), QString::number(m_options.step) },
            { QStringLiteral("total"), QString::number(auth_steps::kTotal) } });
}

double AuthMobileStepScaffold::dotWidth(int dot, int step)
{
    return dot == step ? 20 : 7;
}

double AuthMobileStepScaffold::dotOpacity(int dot, int step)
{
    return dot <= step ? 1.0 : 0.22;
}

void AuthMobileStepScaffold::resizeEvent(QResizeEvent *)
{
    m_backdrop->setGeometry(rect());
}

AuthStepHeader::AuthStepHeader(int step, QWidget *parent)
    : QWidget(parent)
    , m_step(step)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

AuthStepHeader::Bullet AuthStepHeader::bulletOf(int bullet, int step)
{
    return bullet < step ? Bullet::done : (bullet == step ? Bullet::current : Bullet::toCome);
}

QSize AuthStepHeader::sizeHint() const
{
    return { 360, int(30 + 8 + std::ceil(KorvoText::caption().lineHeightPx())) + 2 };
}

QPointF AuthStepHeader::bulletCentre(int bullet) const
{
    // Labels need room: each bullet owns a column as wide as its label, at least 30.
    const double column = std::max(30.0, width() / 5.0);
    const double free = width() - 3 * column;
    const double x = column / 2 + (bullet - 1) * (column + free / 2);
    const double mirroredX = layoutDirection() == Qt::RightToLeft ? width() - x : x;
    return { mirroredX, 15 };
}

void AuthStepHeader::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor brand = QColor::fromRgba(KorvoColors::brand);
    const char16_t *labels[] = { u"pwreset_step_identify", u"pwreset_step_code", u"pwreset_step_password" };
    const double column = std::max(30.0, width() / 5.0);
    for (int i = 2; i <= auth_steps::kTotal; ++i) {
        const QPointF a = bulletCentre(i - 1);
        const QPointF b = bulletCentre(i);
        const double from = std::min(a.x(), b.x()) + column / 2 + 8;
        const double to = std::max(a.x(), b.x()) - column / 2 - 8;
        painter.fillRect(QRectF(from, 14, std::max(0.0, to - from), 2),
            connectorLit(i, m_step) ? brand : KorvoColors::line());
    }
    for (int i = 1; i <= auth_steps::kTotal; ++i) {
        const QPointF c = bulletCentre(i);
        const QRectF circle(c.x() - 15, 0, 30, 30);
        const Bullet kind = bulletOf(i, m_step);
        const QRectF ring = circle.adjusted(0.75, 0.75, -0.75, -0.75);
        painter.setPen(QPen(kind == Bullet::toCome ? KorvoColors::line() : brand, 1.5));
        painter.setBrush(kind == Bullet::current ? brand : QColor(Qt::transparent));
        painter.drawEllipse(ring);
        if (kind == Bullet::done) {
            paintIcon(painter, KorvoIcon::check, circle, 16, brand);
        } else {
            painter.setFont(KorvoText::label().font());
            painter.setPen(kind == Bullet::current ? QColor(Qt::white) : KorvoColors::ink4());
            painter.drawText(circle, Qt::AlignCenter, QString::number(i));
        }
        const KorvoTextStyle caption = KorvoText::caption();
        painter.setFont(caption.font());
        painter.setPen(kind == Bullet::toCome ? KorvoColors::ink4() : brand);
        painter.drawText(QRectF(c.x() - column / 2 - 20, 38, column + 40, caption.lineHeightPx()),
            Qt::AlignCenter, l10n::text(labels[i - 1]));
    }
}

} // namespace korvo
