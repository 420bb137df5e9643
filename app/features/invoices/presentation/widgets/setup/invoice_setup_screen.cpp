#include "features/invoices/presentation/widgets/setup/invoice_setup_screen.h"

#include "core/localisation/translator.h"
#include "core/theme/korvo_palette.h"
#include "design/components/korvo_button.h"
#include "design/components/korvo_controls.h"
#include "design/foundation/korvo_icons.h"
#include "design/foundation/korvo_label.h"
#include "design/foundation/korvo_style.h"
#include "features/invoices/presentation/widgets/selection/picker_controls.h"
#include "features/invoices/presentation/widgets/selection/selection_look.h"
#include "features/invoices/presentation/widgets/setup/master_data_kinds.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>
#include <cmath>

namespace korvo {

namespace {
namespace invoice_setup_screen_cpp {

constexpr QRgb kDone = KorvoColors::success;

QColor warningText(const QWidget *widget)
{
    return SelectionColors::of(widget).dark ? QColor::fromRgba(0xFFE2A312) : KorvoColors::warningInk();
}

// The step's tinted square: a check mark when done, else the kind's icon under its number.
class StepBadge : public QWidget {
public:
    StepBadge(int number, KorvoIcon icon, bool done, QWidget *parent)
        : QWidget(parent)
        , m_number(number)
        , m_icon(icon)
        , m_done(done)
    {
        setFixedSize(52, 52);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const SelectionColors c = SelectionColors::of(this);
        const QColor tint = m_done ? QColor::fromRgba(kDone) : c.accent;
        const QRectF square = korvo_ui::mirrored(this, QRectF(6, 6, 46, 46));
        korvo_ui::paintBox(p, square, 14, KorvoColors::withOpacity(tint, 0.12));
        paintIcon(p, m_done ? KorvoIcon::check : m_icon, square, 24, tint);
        if (m_done) {
            return;
        }
        const double side = std::min(22 * KorvoTextScale::fontScale(this), 30.0);
        const QRectF dot = korvo_ui::mirrored(this, QRectF(0, 0, side, side));
        p.setPen(QPen(c.surface, 2));
        p.setBrush(c.accent);
        p.drawEllipse(dot.adjusted(1, 1, -1, -1));
        korvo_ui::drawText(p, dot, QString::number(m_number), selectionTextStyle(11, 800, Qt::white, 1.0),
            1.0, Qt::AlignCenter);
    }

private:
    int m_number;
    KorvoIcon m_icon;
    bool m_done;
};

// A rounded pill in its colour on the same colour at 12 %.
class Chip : public QWidget {
public:
    Chip(const QString &text, std::function<QColor()> color, QWidget *parent)
        : QWidget(parent)
        , m_text(text)
        , m_color(std::move(color))
    {
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override
    {
        const double scale = KorvoTextScale::fontScale(this);
        return QSize(
            int(std::ceil(korvo_ui::textWidth(m_text, style(), scale))) + 20, int(std::ceil(22 * scale)));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF box(rect());
        korvo_ui::paintBox(p, box, box.height() / 2, KorvoColors::withOpacity(m_color(), 0.12));
        korvo_ui::drawText(
            p, box, m_text, style(), KorvoTextScale::fontScale(this), Qt::AlignCenter, m_color());
    }

private:
    KorvoTextStyle style() const { return selectionTextStyle(11.5, 600, m_color(), 1.2); }
    QString m_text;
    std::function<QColor()> m_color;
};

// The round storefront mark over the title.
class HeroMark : public QWidget {
public:
    explicit HeroMark(QWidget *parent)
        : QWidget(parent)
    {
        setFixedSize(76, 76);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const SelectionColors c = SelectionColors::of(this);
        p.setPen(Qt::NoPen);
        p.setBrush(c.accentTint);
        p.drawEllipse(QRectF(rect()));
        paintIcon(p, KorvoIcon::storefront, QRectF(rect()), 36, c.accent);
    }
};

// Keeps the checklist's column at most 560 wide, centred.
class CentredColumn : public QWidget {
public:
    explicit CentredColumn(QWidget *column)
    {
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(20, 16, 20, 24);
        row->addStretch(1);
        column->setMaximumWidth(560);
        row->addWidget(column, 100);
        row->addStretch(1);
        setAutoFillBackground(false);
    }
};

} // namespace invoice_setup_screen_cpp
} // namespace

// ---------------------------------------------------------------- SetupStepCard

std::optional<QString> SetupStepCard::messageFor(
    SetupStepState state, const std::optional<QString> &note, bool canAdd)
{
    switch (state) {
    case SetupStepState::unassigned:
        return note ? *note : l10n::text(u"master_data.not_assigned");
    case SetupStepState::locked:
        return l10n::text(u"invoice_setup.needs_category_warehouse");
    case SetupStepState::todo:
        if (!canAdd) {
            return l10n::text(u"master_data.ask_admin");
        }
        return std::nullopt;
    case SetupStepState::done:
        break;
    }
    return std::nullopt;
}

SetupStepCard::SetupStepCard(Options options, QWidget *parent)
    : QWidget(parent)
    , m_options(std::move(options))
    , m_title(new KorvoLabel(l10n::text(QString::fromUtf16(master_data_kinds::info(m_options.kind).titleKey)),
          [this] { return selectionTextStyle(16, 700, KorvoColors::ink()); }))
{
    using namespace invoice_setup_screen_cpp;
    const bool done = m_options.state == SetupStepState::done;
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(14, 14, 16, 14);
    row->setSpacing(12);
    row->addWidget(new StepBadge(m_options.number, master_data_kinds::info(m_options.kind).icon, done, this),
        0, Qt::AlignTop);
    auto *column = new QVBoxLayout;
    column->setSpacing(4);
    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    titleRow->addWidget(m_title);
    if (m_options.optional && !done) {
        m_chip = l10n::text(u"invoice_setup.optional");
        titleRow->addWidget(new Chip(
            m_chip, [this] { return SelectionColors::of(this).mutedText; }, this));
    }
    titleRow->addStretch(1);
    if (done) {
        m_chip = l10n::text(u"invoice_setup.done");
        titleRow->addWidget(new Chip(
            m_chip, [] { return QColor::fromRgba(kDone); }, this));
    }
    column->addLayout(titleRow);
    auto *hint
        = new KorvoLabel(l10n::text(QString::fromUtf16(master_data_kinds::info(m_options.kind).hintKey)),
            [this] { return selectionTextStyle(13, 400, SelectionColors::of(this).mutedText, 1.35); });
    hint->setWrap(true);
    column->addWidget(hint);
    if (const std::optional<QString> message
        = messageFor(m_options.state, m_options.note, m_options.canAdd)) {
        m_message = new KorvoLabel(
            *message, [this] { return selectionTextStyle(13, 600, warningText(this), 1.35); });
        m_message->setWrap(true);
        column->addWidget(m_message);
    }
    if (m_options.offersAdd && !done && m_options.state != SetupStepState::unassigned) {
        auto *add = new KorvoButton(
            l10n::text(QString::fromUtf16(master_data_kinds::info(m_options.kind).addLabelKey)),
            KorvoButtonVariant::primary, KorvoButtonSize::medium, this);
        add->setLeadingIcon(KorvoIcon::add);
        add->setObjectName(QStringLiteral("stepAdd"));
        add->setEnabled(m_options.state != SetupStepState::locked);
        connect(add, &QAbstractButton::clicked, this, [onAdd = m_options.onAdd] {
            if (onAdd) {
                onAdd();
            }
        });
        column->addSpacing(4);
        column->addWidget(add, 0, Qt::AlignLeading);
        m_add = add;
    }
    row->addLayout(column, 1);
}

QString SetupStepCard::titleText() const
{
    return m_title->text();
}

QString SetupStepCard::message() const
{
    return m_message ? m_message->text() : QString();
}

void SetupStepCard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const SelectionColors c = SelectionColors::of(this);
    const bool done = m_options.state == SetupStepState::done;
    korvo_ui::paintBox(p, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 18, c.surface,
        done ? KorvoColors::withOpacity(invoice_setup_screen_cpp::kDone, 0.35) : c.border, done ? 1.5 : 1);
}

// ---------------------------------------------------------------- InvoiceSetupScreen

SetupStepState InvoiceSetupScreen::stateOf(const InvoiceSetupStatus &status, MasterDataKind kind)
{
    if (status.isDone(kind)) {
        return SetupStepState::done;
    }
    if (status.outOfReach.contains(kind)) {
        return SetupStepState::unassigned;
    }
    if (kind != MasterDataKind::product) {
        return SetupStepState::todo;
    }
    // Products need somewhere to be filed and stocked first.
    return status.isDone(MasterDataKind::category) && status.isDone(MasterDataKind::warehouse)
        ? SetupStepState::todo
        : SetupStepState::locked;
}

InvoiceSetupScreen::InvoiceSetupScreen(Options options, QWidget *parent)
    : QWidget(parent)
    , m_status(options.status)
    , m_progress(new KorvoLabel(
          QString(), [this] { return selectionTextStyle(14, 600, SelectionColors::of(this).secondaryText); }))
    , m_bar(new KorvoProgress(0))
{
    using namespace invoice_setup_screen_cpp;
    auto *column = new QWidget;
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);

    auto *close = new SelectionIconButton(
        { .icon = KorvoIcon::close, .circle = true, .size = 48, .tooltip = l10n::text(u"close") });
    close->setObjectName(QStringLiteral("setupClose"));
    connect(close, &QAbstractButton::clicked, this, [onClose = options.onClose] {
        if (onClose) {
            onClose();
        }
    });
    m_close = close;
    layout->addWidget(close, 0, Qt::AlignLeading);

    layout->addWidget(new HeroMark(column), 0, Qt::AlignHCenter);
    auto *title = new KorvoLabel(l10n::text(u"invoice_setup.title"),
        [this] { return selectionTextStyle(22, 800, KorvoColors::ink()); });
    title->setAlignment(Qt::AlignCenter);
    title->setWrap(true);
    layout->addWidget(title);
    auto *subtitle = new KorvoLabel(l10n::text(u"invoice_setup.subtitle"),
        [this] { return selectionTextStyle(14, 400, SelectionColors::of(this).mutedText, 1.4); });
    subtitle->setAlignment(Qt::AlignCenter);
    subtitle->setWrap(true);
    layout->addWidget(subtitle);
    layout->addSpacing(8);

    static constexpr MasterDataKind kKinds[] = { MasterDataKind::category, MasterDataKind::warehouse,
        MasterDataKind::cashVault, MasterDataKind::product };
    for (const MasterDataKind kind : kKinds) {
        if (m_status.isDone(kind)) {
            ++m_done;
        }
    }
    m_progress->setText(progressText());
    m_bar->setValue(kSteps == 0 ? 0 : double(m_done) / kSteps);
    m_bar->setColor(QColor::fromRgba(KorvoColors::brand));
    m_bar->setFixedHeight(8);
    layout->addWidget(m_progress);
    layout->addWidget(m_bar);
    layout->addSpacing(4);

    int number = 0;
    for (const MasterDataKind kind : kKinds) {
        SetupStepCard::Options card;
        card.number = ++number;
        card.kind = kind;
        card.state = stateOf(m_status, kind);
        card.optional = kind == MasterDataKind::product;
        card.canAdd = options.canAdd && options.canAdd(kind);
        card.offersAdd = options.offersAdd && options.offersAdd(kind);
        card.onAdd = [onAdd = options.onAdd, kind] {
            if (onAdd) {
                onAdd(kind);
            }
        };
        if (kind == MasterDataKind::warehouse && m_status.vanWithoutWarehouse) {
            card.note = l10n::textNamed(QStringLiteral("vans.warehouse_missing_body"),
                { { QStringLiteral("van"), *m_status.vanWithoutWarehouse } });
        }
        auto *view = new SetupStepCard(std::move(card), column);
        m_cards << view;
        layout->addWidget(view);
    }
    layout->addStretch(1);

    auto *scroll = new QScrollArea(this);
    scroll->setWidget(new CentredColumn(column));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->viewport()->setAutoFillBackground(false);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, KorvoColors::bg());
    setPalette(palette);
}

QString InvoiceSetupScreen::progressText() const
{
    return l10n::textNamed(QStringLiteral("invoice_setup.progress"),
        { { QStringLiteral("done"), QString::number(m_done) },
            { QStringLiteral("total"), QString::number(kSteps) } });
}

SetupStepCard *InvoiceSetupScreen::card(MasterDataKind kind) const
{
    return m_cards.value(int(kind));
}

} // namespace korvo
