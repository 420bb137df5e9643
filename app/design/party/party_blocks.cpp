#include "design/party/party_blocks.h"

#include "core/localisation/translator.h"
#include "core/theme/korvo_palette.h"
#include "design/components/korvo_controls.h"
#include "design/foundation/korvo_icon_view.h"
#include "design/foundation/korvo_label.h"
#include "design/foundation/korvo_style.h"
#include "design/layout/wrap_layout.h"
#include "design/utils/app_utils.h"

#include <QBoxLayout>
#include <QClipboard>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QtMath>

namespace korvo {

namespace {
namespace party_blocks_cpp {

// A 1 px soft line between a section's rows, inset 16 px at both ends.
class RowDivider : public QWidget {
public:
    explicit RowDivider(QWidget *parent)
        : QWidget(parent)
    {
        setFixedHeight(1);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter(this).fillRect(QRect(16, 0, std::max(0, width() - 32), 1), KorvoColors::lineSoft());
    }
};

// The bordered box of a section.
class SectionBox : public QWidget {
public:
    explicit SectionBox(QWidget *parent)
        : QWidget(parent)
    {
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        korvo_ui::paintBox(painter, QRectF(rect()), 12, KorvoColors::surface(), KorvoColors::line());
    }
    void resizeEvent(QResizeEvent *) override
    {
        // Rows never paint over the rounded corners.
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), 12, 12);
        setMask(QRegion(path.toFillPolygon().toPolygon()));
    }
};

KorvoLabel *label(const QString &text, KorvoLabel::StyleFn style, QWidget *parent)
{
    return new KorvoLabel(text, std::move(style), parent);
}

} // namespace party_blocks_cpp
} // namespace

PartyIconCircle::PartyIconCircle(
    KorvoIcon icon, std::function<QColor()> ink, std::function<QColor()> tint, QWidget *parent)
    : QWidget(parent)
    , m_icon(icon)
    , m_ink(std::move(ink))
    , m_tint(std::move(tint))
{
    setFixedSize(36, 36);
}

void PartyIconCircle::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_tint());
    painter.drawEllipse(QRectF(rect()));
    paintIcon(painter, m_icon, QRectF(rect()), 18, m_ink());
}

PartyIdentityHeader::PartyIdentityHeader(const std::optional<QString> &name, QList<QWidget *> badges,
    const std::optional<QString> &subtitle, QList<PartyContactChip *> chips, QWidget *parent)
    : QWidget(parent)
{
    using namespace party_blocks_cpp;
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto *top = new QHBoxLayout;
    top->setSpacing(12);
    auto *avatar = new KorvoAvatar(name.value_or(QString()), 56, this);
    m_letter = avatar->letter();
    top->addWidget(avatar, 0, Qt::AlignTop);
    auto *column = new QVBoxLayout;
    column->setSpacing(4);
    m_name = label(
        name ? *name : l10n::text(QStringLiteral("not_specified")),
        [] { return KorvoText::h1().withSize(20); }, this);
    m_name->setWrap(true, 2);
    column->addWidget(m_name);
    auto *badgeRow = new QWidget(this);
    auto *wrap = new WrapLayout(8, 4, badgeRow);
    for (QWidget *badge : badges) {
        wrap->addWidget(badge);
    }
    if (subtitle) {
        wrap->addWidget(label(
            *subtitle, [] { return KorvoText::caption(); }, badgeRow));
    }
    if (!badges.isEmpty() || subtitle) {
        column->addWidget(badgeRow);
    } else {
        badgeRow->hide();
    }
    column->addStretch(1);
    top->addLayout(column, 1);
    outer->addLayout(top);
    if (!chips.isEmpty()) {
        outer->addSpacing(16);
        auto *chipRow = new QWidget(this);
        auto *chipWrap = new WrapLayout(8, 8, chipRow);
        for (PartyContactChip *chip : chips) {
            chipWrap->addWidget(chip);
        }
        outer->addWidget(chipRow);
    }
}

QString PartyIdentityHeader::shownName() const
{
    return m_name->text();
}

QString PartyIdentityHeader::avatarLetter() const
{
    return m_letter;
}

PartyContactChip::PartyContactChip(
    KorvoIcon icon, const QString &text, std::function<void()> onTap, bool leftToRight, QWidget *parent)
    : QAbstractButton(parent)
    , m_icon(icon)
    , m_leftToRight(leftToRight)
{
    QAbstractButton::setText(text);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setFixedHeight(40);
    if (onTap) {
        connect(this, &QAbstractButton::clicked, this, [onTap] { onTap(); });
    }
}

QSize PartyContactChip::sizeHint() const
{
    const double scale = KorvoTextScale::fontScale(this);
    const double textWidth = korvo_ui::textWidth(text(), KorvoText::tabular(KorvoText::tableStrong()), scale);
    return QSize(qCeil(16 + 18 + 8 + textWidth + 16), 40);
}

void PartyContactChip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    const QColor fill = isDown() ? korvo_ui::mix(KorvoColors::surface(), KorvoColors::brand50(), 0.6)
                                 : KorvoColors::surface();
    korvo_ui::paintBox(painter, box, box.height() / 2, fill, KorvoColors::line());
    // The icon stays at the start; a phone number keeps its own left-to-right order.
    const QRectF iconRect = korvo_ui::mirrored(this, QRectF(16, (height() - 18) / 2.0, 18, 18));
    paintIcon(painter, m_icon, iconRect, 18, QColor::fromRgba(KorvoColors::brand));
    const QRectF textRect = korvo_ui::mirrored(this, QRectF(42, 0, std::max(0, width() - 58), height()));
    const Qt::Alignment alignment = m_leftToRight && layoutDirection() == Qt::RightToLeft
        ? Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter
        : Qt::AlignLeading | Qt::AlignVCenter;
    korvo_ui::drawText(painter, textRect, text(), KorvoText::tabular(KorvoText::tableStrong()),
        KorvoTextScale::fontScale(this), alignment);
}

PartyInfoRow::PartyInfoRow(Options options, QWidget *parent)
    : QAbstractButton(parent)
    , m_options(std::move(options))
{
    using namespace party_blocks_cpp;
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 12, 16, 12);
    row->setSpacing(12);
    row->addWidget(
        new PartyIconCircle(
            m_options.icon, [] { return KorvoColors::ink3(); }, [] { return KorvoColors::surface3(); }, this),
        0, Qt::AlignVCenter);
    auto *column = new QVBoxLayout;
    column->setSpacing(2);
    column->addWidget(label(
        m_options.label, [] { return KorvoText::caption(); }, this));
    const std::optional<QColor> valueColor = m_options.valueColor;
    auto *value = label(
        m_options.value,
        [valueColor] {
            return KorvoText::body().withWeight(600).withColor(valueColor.value_or(KorvoColors::ink()));
        },
        this);
    if (m_options.leftToRight) {
        value->setLayoutDirection(Qt::LeftToRight);
    }
    column->addWidget(value);
    row->addLayout(column, 1);
    if (m_options.trailingIcon != KorvoIcon::none) {
        auto *trailing = new KorvoIconView(
            m_options.trailingIcon, 20, [] { return KorvoColors::ink4(); }, this);
        trailing->setFixedSize(20, 20);
        row->addWidget(trailing, 0, Qt::AlignVCenter);
    }
    if (m_options.onTap) {
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
        connect(this, &QAbstractButton::clicked, this, [tap = m_options.onTap] { tap(); });
    } else {
        setFocusPolicy(Qt::NoFocus);
    }
}

void PartyInfoRow::paintEvent(QPaintEvent *)
{
    if (isDown() && m_options.onTap) {
        QPainter(this).fillRect(rect(), KorvoColors::withOpacity(KorvoColors::ink(), 0.04));
    }
}

void copyPartyInfo(QWidget *context, const QString &text)
{
    QGuiApplication::clipboard()->setText(text);
    // The copied text is data: it is shown as it stands, never looked up as a key.
    AppUtils::showToastText(text, l10n::text(QStringLiteral("copied")), context);
}

PartyDetailsSection::PartyDetailsSection(const QString &title, QList<QWidget *> children,
    std::optional<int> count, QWidget *trailing, QWidget *parent)
    : QWidget(parent)
{
    using namespace party_blocks_cpp;
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(8);
    auto *header = new QWidget(this);
    header->setFixedHeight(36);
    auto *headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(4, 0, 0, 0);
    headerRow->setSpacing(0);
    headerRow->addWidget(label(
                             title, [] { return KorvoText::h3(); }, header),
        1);
    if (count.value_or(0) > 0) {
        headerRow->addSpacing(8);
        m_badge = new KorvoBadge(QString::number(*count), KorvoBadgeVariant::neutral, header);
        headerRow->addWidget(m_badge, 0, Qt::AlignVCenter);
        headerRow->addStretch(1);
    }
    if (trailing) {
        trailing->setParent(header);
        headerRow->addWidget(trailing, 0, Qt::AlignVCenter);
    }
    outer->addWidget(header);
    m_box = new SectionBox(this);
    auto *column = new QVBoxLayout(m_box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    bool first = true;
    for (QWidget *child : children) {
        if (!first) {
            column->addWidget(new RowDivider(m_box));
        }
        first = false;
        child->setParent(m_box);
        column->addWidget(child);
    }
    if (children.isEmpty()) {
        m_box->setMinimumHeight(2);
    }
    outer->addWidget(m_box);
}

PartySectionMessage::PartySectionMessage(
    KorvoIcon icon, const QString &text, const QString &subtitle, bool error, QWidget *parent)
    : QWidget(parent)
    , m_text(text)
    , m_error(error)
{
    using namespace party_blocks_cpp;
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 20);
    column->setSpacing(0);
    auto *iconView = new KorvoIconView(
        icon, 28, [error] { return error ? KorvoColors::errorInk() : KorvoColors::ink4(); }, this);
    iconView->setFixedSize(28, 28);
    column->addWidget(iconView, 0, Qt::AlignHCenter);
    column->addSpacing(8);
    auto *main = label(
        text,
        [error] {
            return KorvoText::body().withWeight(600).withColor(
                error ? KorvoColors::errorInk() : KorvoColors::ink2());
        },
        this);
    main->setWrap(true);
    main->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    column->addWidget(main);
    if (!subtitle.isEmpty()) {
        column->addSpacing(4);
        auto *sub = label(
            subtitle, [] { return KorvoText::caption(); }, this);
        sub->setWrap(true);
        sub->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
        column->addWidget(sub);
    }
}

PartySectionLoading::PartySectionLoading(QWidget *parent)
    : QWidget(parent)
{
    setFixedHeight(96);
    auto *timer = new QTimer(this);
    timer->setInterval(40);
    connect(timer, &QTimer::timeout, this, [this] {
        if (isVisible()) {
            m_angle = (m_angle + 12) % 360;
            update();
        }
    });
    timer->start();
}

void PartySectionLoading::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(QColor::fromRgba(KorvoColors::brand), 2.5, Qt::SolidLine, Qt::RoundCap);
    painter.setPen(pen);
    const QRectF ring(width() / 2.0 - 11 + 1.25, height() / 2.0 - 11 + 1.25, 22 - 2.5, 22 - 2.5);
    painter.drawArc(ring, -m_angle * 16, 270 * 16);
}

} // namespace korvo
