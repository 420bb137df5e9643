#include "features/main/presentation/widgets/quick_actions/quick_actions_sheet.h"

#include "core/localisation/translator.h"
#include "core/theme/korvo_palette.h"
#include "core/theme/korvo_text.h"
#include "design/components/korvo_button.h"
#include "design/components/korvo_dialog.h"
#include "design/foundation/korvo_icon_view.h"
#include "design/foundation/korvo_label.h"
#include "design/foundation/korvo_style.h"
#include "design/tour/tour_registry.h"
#include "features/main/data/models/quick_action.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace korvo::main {

namespace {

class QuickFabButton : public QAbstractButton {
public:
    explicit QuickFabButton(QWidget *parent)
        : QAbstractButton(parent)
    {
        setCursor(Qt::PointingHandCursor);
        setObjectName(QStringLiteral("quickActionFabButton"));
        setAccessibleName(l10n::text(u"home_quick_actions.fab_label"));
        setFixedSize(58, 58);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QLinearGradient gradient(0, 0, width(), height());
        gradient.setColorAt(0, QColor::fromRgba(0xFFFFA24D));
        gradient.setColorAt(1, QColor::fromRgba(KorvoColors::accent));
        painter.setBrush(gradient);
        painter.setPen(QPen(Qt::white, 1.5));
        painter.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
        paintIcon(painter, KorvoIcon::add, QRectF(rect()), 32, Qt::white);
    }
};

QAbstractButton *quickRoundButton(KorvoIcon icon, const QString &tooltip, QWidget *parent)
{
    auto *button = new KorvoButton({}, KorvoButtonVariant::secondary, KorvoButtonSize::small, parent);
    button->setLeadingIcon(icon);
    button->setToolTip(tooltip);
    return button;
}

} // namespace

QuickActionTile::QuickActionTile(const QuickActionSheetEntry &entry, const QColor &color, QWidget *parent)
    : QAbstractButton(parent)
    , m_entry(entry)
    , m_color(color)
{
    setCursor(Qt::PointingHandCursor);
    setObjectName(QStringLiteral("quickActionTile_") + entry.id);
    setText(l10n::text(entry.labelKey));
    if (entry.id == QStringLiteral("new_invoice"))
        TourAnchor::attach(this, QStringLiteral("dash.quick_invoice"));
}

QSize QuickActionTile::sizeHint() const
{
    return { 320, int(KorvoTextScale::fontScaledBy(this, 76, 20)) };
}

void QuickActionTile::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double scale = KorvoTextScale::fontScale(this);
    const QRectF card = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QColor fill = korvo_ui::mix(KorvoColors::surface(), m_color, isDown() ? 0.16 : 0.06);
    korvo_ui::paintBox(painter, card, 16, fill, korvo_ui::mix(KorvoColors::surface(), m_color, 0.25));
    const QRectF icon = korvo_ui::mirrored(this, QRectF(12, (height() - 52) / 2.0, 52, 52));
    QLinearGradient gradient(icon.topLeft(), icon.bottomRight());
    gradient.setColorAt(0, korvo_ui::mix(m_color, Qt::white, 0.2));
    gradient.setColorAt(1, m_color);
    QPainterPath square;
    square.addRoundedRect(icon, 14, 14);
    painter.fillPath(square, gradient);
    paintIcon(painter, m_entry.icon, icon, 24, Qt::white);
    const QRectF arrow = korvo_ui::mirrored(this, QRectF(width() - 12 - 28, (height() - 28) / 2.0, 28, 28));
    painter.setPen(Qt::NoPen);
    painter.setBrush(korvo_ui::mix(KorvoColors::surface(), m_color, 0.15));
    painter.drawEllipse(arrow);
    paintIcon(painter, layoutDirection() == Qt::RightToLeft ? KorvoIcon::arrowBack : KorvoIcon::arrowForward,
        arrow, 16, m_color);
    const QRectF texts
        = korvo_ui::mirrored(this, QRectF(12 + 52 + 12, 0, width() - 12 - 52 - 12 - 12 - 28 - 8, height()));
    const auto title = KorvoText::body().withWeight(700);
    if (m_entry.descriptionKey.isEmpty()) {
        korvo_ui::drawText(painter, texts, text(), title, scale, Qt::AlignVCenter | Qt::AlignLeft);
        return;
    }
    const double titleHeight = title.lineHeightPx(scale);
    korvo_ui::drawText(painter,
        QRectF(texts.left(), texts.center().y() - titleHeight, texts.width(), titleHeight), text(), title,
        scale, Qt::AlignBottom | Qt::AlignLeft);
    korvo_ui::drawText(painter, QRectF(texts.left(), texts.center().y(), texts.width(), titleHeight * 1.6),
        l10n::text(m_entry.descriptionKey), KorvoText::caption().withColor(KorvoColors::ink3()), scale,
        Qt::AlignTop | Qt::AlignLeft);
}

QuickActionsSheet::QuickActionsSheet(
    std::vector<QuickActionSheetEntry> entries, int bottomInset, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("quickActionsSheet"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 22, 20, 20 + bottomInset);
    column->setSpacing(0);

    auto *header = new QHBoxLayout;
    header->setSpacing(12);
    header->addWidget(new KorvoIconView(
        KorvoIcon::rocket, 22, [] { return QColor::fromRgba(KorvoColors::accent); }, this));
    auto *titles = new QVBoxLayout;
    titles->setSpacing(0);
    titles->addWidget(new KorvoLabel(
        l10n::text(u"quick_actions"), [] { return KorvoText::h3().withWeight(800); }, this));
    titles->addWidget(new KorvoLabel(
        l10n::text(u"home_quick_actions.subtitle"),
        [] { return KorvoText::caption().withColor(KorvoColors::ink3()); }, this));
    header->addLayout(titles, 1);
    m_customize = quickRoundButton(KorvoIcon::tune, l10n::text(u"shortcuts_page.customize"), this);
    m_close = quickRoundButton(KorvoIcon::close, l10n::text(u"close"), this);
    header->addWidget(m_customize);
    header->addWidget(m_close);
    column->addLayout(header);
    column->addSpacing(16);
    auto *line = new QWidget(this);
    line->setFixedHeight(1);
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, KorvoColors::line());
    line->setPalette(palette);
    column->addWidget(line);
    column->addSpacing(15);

    if (entries.empty()) {
        auto *empty = new KorvoLabel(
            l10n::text(u"shortcuts_page.sheet_empty"),
            [] { return KorvoText::body().withColor(KorvoColors::ink3()); }, this);
        empty->setAlignment(Qt::AlignCenter);
        empty->setObjectName(QStringLiteral("quickActionsEmpty"));
        column->addWidget(empty);
    } else {
        auto *list = new QWidget(this);
        auto *tiles = new QVBoxLayout(list);
        tiles->setContentsMargins(0, 0, 0, 0);
        tiles->setSpacing(12);
        for (int position = 0; position < int(entries.size()); ++position) {
            auto *tile = new QuickActionTile(
                entries[position], quickActionTileColor(position, entries[position].color), list);
            connect(tile, &QAbstractButton::clicked, this, [this, position] { Q_EMIT finished(position); });
            tiles->addWidget(tile);
            m_tiles.append(tile);
        }
        auto *scroll = new QScrollArea(this);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setWidget(list);
        // The sheet's own surface shows through.
        scroll->viewport()->setAutoFillBackground(false);
        list->setAutoFillBackground(false);
        scroll->setMinimumHeight(std::min(list->sizeHint().height(), 480));
        column->addWidget(scroll, 1);
    }
    connect(
        m_customize, &QAbstractButton::clicked, this, [this] { Q_EMIT finished(QuickActionsCustomize {}); });
    connect(m_close, &QAbstractButton::clicked, this, [this] { Q_EMIT finished(std::monostate {}); });
    setMinimumWidth(360);
}

void QuickActionsSheet::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()).adjusted(0, 0, 0, 28), 28, 28);
    painter.fillPath(path, KorvoColors::surface());
}

void QuickActionsSheet::open(QWidget *anchor, std::vector<QuickActionSheetEntry> entries,
    std::function<void(QuickActionsResult)> onResult)
{
    auto *sheet = new QuickActionsSheet(std::move(entries));
    KorvoModal *modal = KorvoModal::open(anchor, sheet, true);
    if (!modal) {
        delete sheet;
        if (onResult)
            onResult(std::monostate {});
        return;
    }
    auto result = std::make_shared<QuickActionsResult>();
    connect(sheet, &QuickActionsSheet::finished, modal, [modal, result](QuickActionsResult chosen) {
        *result = chosen;
        modal->finish(1);
    });
    connect(modal, &KorvoModal::finished, modal, [result, onResult](std::optional<int> closed) {
        if (onResult)
            onResult(closed ? *result : QuickActionsResult {});
    });
}

QuickActionFab::QuickActionFab(QVariantAnimation *pulse, std::function<void()> onTap, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("quickActionFab"));
    setFixedSize(110, 98);
    m_button = new QuickFabButton(this);
    m_button->move((110 - 58) / 2, 98 - 82 + (82 - 58) / 2);
    connect(m_button, &QAbstractButton::clicked, this, [onTap] {
        if (onTap)
            onTap();
    });
    if (pulse) {
        connect(pulse, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
            // Ease in and out between 1.0 and 1.08.
            m_scale = 1.0 + 0.08 * QEasingCurve(QEasingCurve::InOutQuad).valueForProgress(value.toDouble());
            update();
        });
    }
}

void QuickActionFab::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre(width() / 2.0, height() - 41.0);
    const double radius = 41.0 * m_scale;
    painter.setBrush(KorvoColors::withOpacity(KorvoColors::accent, 0.18));
    painter.setPen(QPen(KorvoColors::withOpacity(KorvoColors::accent, 0.5), 1));
    painter.drawEllipse(centre, radius, radius);
    // The label pill is decoration: the button carries the accessible name.
    const auto style = KorvoText::caption().withSize(10.5).withWeight(700).withColor(0xFFFFFFFF);
    const QString label = l10n::text(u"home_quick_actions.fab_label");
    const double textWidth = std::min(110.0 - 12, korvo_ui::textWidth(label, style, 1.0));
    const QRectF pill((width() - textWidth - 12) / 2, 0, textWidth + 12, 22);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(0xE6212121));
    painter.drawRoundedRect(pill, 11, 11);
    const QString shown = QFontMetricsF(style.font()).elidedText(label, Qt::ElideRight, pill.width() - 12);
    korvo_ui::drawText(painter, pill, shown, style, 1.0, Qt::AlignCenter);
}

} // namespace korvo::main
