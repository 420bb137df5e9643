#include "design/party/party_ledger.h"

#include "core/localisation/translator.h"
#include "core/theme/korvo_palette.h"
#include "design/foundation/korvo_icon_view.h"
#include "design/foundation/korvo_label.h"
#include "design/foundation/korvo_style.h"
#include "design/tour/tour_ids.h"
#include "design/tour/tour_registry.h"
#include "design/widgets/currency_text.h"
#include "di/service_registry.h"

#include <QBoxLayout>
#include <QPainter>
#include <QtMath>

namespace korvo {

namespace {
namespace party_ledger_cpp {

constexpr QRgb kCard = 0xFF1B2680;
constexpr QRgb kOwesDot = 0xFFF99A45;
constexpr QRgb kOweDot = 0xFFFF8F8F;
constexpr QRgb kClearDot = 0xFF5FD39B;
constexpr QRgb kHairline = 0x24FFFFFF;

QColor white(double opacity = 1.0)
{
    return KorvoColors::withOpacity(0xFFFFFFFF, opacity);
}

// The faint box around the breakdown.
class BreakdownBox : public QWidget {
public:
    BreakdownBox(QWidget *content, QWidget *parent)
        : QWidget(parent)
    {
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(12, 12, 12, 12);
        content->setParent(this);
        layout->addWidget(content);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        korvo_ui::paintBox(painter, QRectF(rect()), 8, QColor::fromRgba(0x14FFFFFF));
    }
};

class Hairline : public QWidget {
public:
    explicit Hairline(QWidget *parent)
        : QWidget(parent)
    {
        setFixedHeight(1);
    }

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), QColor::fromRgba(kHairline)); }
};

} // namespace party_ledger_cpp
} // namespace

PartyLedgerLabels PartyLedgerLabels::customer()
{
    return { l10n::text(QStringLiteral("customer_owes_you")), l10n::text(QStringLiteral("you_owe_customer")),
        l10n::text(QStringLiteral("receive_from_client")), l10n::text(QStringLiteral("pay_to_client")),
        tour_ids::customerBalance, tour_ids::customerReceive, tour_ids::customerPay };
}

PartyLedgerLabels PartyLedgerLabels::supplier()
{
    return { l10n::text(QStringLiteral("supplier_details_view.owes_you")),
        l10n::text(QStringLiteral("supplier_details_view.you_owe")),
        l10n::text(QStringLiteral("supplier_details_view.receive")),
        l10n::text(QStringLiteral("supplier_details_view.pay")), tour_ids::supplierBalance,
        tour_ids::supplierReceive, tour_ids::supplierPay };
}

LedgerDirectionPill::LedgerDirectionPill(
    PartyLedgerDirection direction, const PartyLedgerLabels &labels, QWidget *parent)
    : QWidget(parent)
{
    using namespace party_ledger_cpp;
    switch (direction) {
    case PartyLedgerDirection::owesYou:
        m_text = labels.owesYou;
        m_dot = QColor::fromRgba(kOwesDot);
        break;
    case PartyLedgerDirection::youOwe:
        m_text = labels.youOwe;
        m_dot = QColor::fromRgba(kOweDot);
        break;
    case PartyLedgerDirection::clear:
        m_text = l10n::text(QStringLiteral("balance_is_clear"));
        m_dot = QColor::fromRgba(kClearDot);
        break;
    }
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize LedgerDirectionPill::sizeHint() const
{
    const double scale = KorvoTextScale::fontScale(this);
    const KorvoTextStyle style = KorvoText::label();
    return QSize(qCeil(12 + 8 + 8 + korvo_ui::textWidth(m_text, style, scale) + 12),
        qCeil(4 + std::max(8.0, style.lineHeightPx(scale)) + 4));
}

void LedgerDirectionPill::paintEvent(QPaintEvent *)
{
    using namespace party_ledger_cpp;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    korvo_ui::paintBox(painter, box, box.height() / 2, white(0.12));
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_dot);
    painter.drawEllipse(korvo_ui::mirrored(this, QRectF(12, (height() - 8) / 2.0, 8, 8)));
    korvo_ui::drawText(painter, korvo_ui::mirrored(this, QRectF(28, 0, std::max(0, width() - 40), height())),
        m_text, KorvoText::label().withColor(white()), KorvoTextScale::fontScale(this),
        Qt::AlignLeft | Qt::AlignVCenter);
}

LedgerTotal::LedgerTotal(KorvoIcon icon, const QString &label, std::optional<double> amount, QWidget *parent)
    : QWidget(parent)
{
    using namespace party_ledger_cpp;
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    auto *iconView = new KorvoIconView(
        icon, 16, [] { return white(0.7); }, this);
    iconView->setFixedSize(16, 16);
    row->addWidget(iconView, 0, Qt::AlignTop);
    auto *column = new QVBoxLayout;
    column->setSpacing(0);
    column->addWidget(new KorvoLabel(
        label, [] { return KorvoText::caption().withColor(white(0.7)); }, this));
    const auto amountStyle
        = [] { return KorvoText::tabular(KorvoText::h3()).withWeight(700).withColor(white()); };
    if (amount) {
        m_amount = new CurrencyText(*amount, true, std::nullopt, false, this);
        m_amount->setStyleFn(amountStyle);
        column->addWidget(m_amount);
    } else {
        m_dash = new KorvoLabel(QStringLiteral("—"), amountStyle, this);
        column->addWidget(m_dash);
    }
    row->addLayout(column, 1);
}

QString LedgerTotal::amountText() const
{
    return m_amount ? m_amount->text() : m_dash->text();
}

LedgerButton::LedgerButton(const QString &label, KorvoIcon icon, bool primary, QWidget *parent)
    : QAbstractButton(parent)
    , m_icon(icon)
    , m_primary(primary)
{
    QAbstractButton::setText(label);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setFixedHeight(46);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize LedgerButton::sizeHint() const
{
    const double scale = KorvoTextScale::fontScale(this);
    return QSize(
        qCeil(12 + 18 + 8 + korvo_ui::textWidth(text(), KorvoText::h3().withSize(14), scale) + 12), 46);
}

void LedgerButton::paintEvent(QPaintEvent *)
{
    using namespace party_ledger_cpp;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QColor content = m_primary ? QColor::fromRgba(kCard) : white();
    QColor fill = m_primary ? white() : QColor(Qt::transparent);
    if (isDown()) {
        fill = m_primary ? white(0.85) : white(0.08);
    }
    korvo_ui::paintBox(painter, box, 10, fill, m_primary ? QColor() : QColor::fromRgba(0x59FFFFFF));
    // Icon and label centred together on one line.
    const KorvoTextStyle style = KorvoText::h3().withSize(14).withColor(content);
    const double scale = KorvoTextScale::fontScale(this);
    const double labelWidth
        = std::min(korvo_ui::textWidth(text(), style, scale), std::max(0.0, width() - 24.0 - 18 - 8));
    const double start = (width() - (18 + 8 + labelWidth)) / 2;
    paintIcon(
        painter, m_icon, korvo_ui::mirrored(this, QRectF(start, (height() - 18) / 2.0, 18, 18)), 18, content);
    korvo_ui::drawText(painter, korvo_ui::mirrored(this, QRectF(start + 26, 0, labelWidth + 1, height())),
        text(), style, scale, Qt::AlignLeft | Qt::AlignVCenter);
}

PartyLedgerCard::PartyLedgerCard(Options options, QWidget *parent)
    : QWidget(parent)
{
    using namespace party_ledger_cpp;
    TourAnchor::attach(this, options.labels.cardTourId);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(0);

    auto *top = new QHBoxLayout;
    top->setSpacing(8);
    top->addWidget(new KorvoLabel(
                       l10n::text(QStringLiteral("party_balance_total")),
                       [] { return KorvoText::label().withColor(white(0.7)); }, this),
        1);
    if (options.showBalances) {
        m_pill = new LedgerDirectionPill(
            ledgerDirection(options.balance, options.supplierSide), options.labels, this);
        top->addWidget(m_pill, 0, Qt::AlignVCenter);
    }
    column->addLayout(top);
    column->addSpacing(8);

    const auto amountStyle
        = [] { return KorvoText::tabular(KorvoText::display()).withSize(34).withColor(white()); };
    if (options.showBalances) {
        m_amount = new CurrencyText(std::abs(options.balance), true, std::nullopt, false, this);
        m_amount->setStyleFn(amountStyle);
        m_amount->setFitToWidth(true);
        column->addWidget(m_amount);
        if (options.breakdown && di::sl().isRegistered<BalanceBreakdownViews>()) {
            QWidget *view = di::sl().get<BalanceBreakdownViews>().create(
                *options.breakdown, options.supplierSide, true, false, nullptr);
            if (view) {
                column->addSpacing(16);
                m_breakdown = new BreakdownBox(view, this);
                column->addWidget(m_breakdown);
            }
        }
    } else {
        m_hidden = new KorvoLabel(QStringLiteral("••••"), amountStyle, this);
        column->addWidget(m_hidden);
    }

    column->addSpacing(16);
    column->addWidget(new Hairline(this));
    column->addSpacing(16);

    auto *totals = new QHBoxLayout;
    totals->setSpacing(12);
    const std::optional<PartyActivitySummary> &summary = options.summary;
    m_received = new LedgerTotal(KorvoIcon::arrowSouthWest, l10n::text(QStringLiteral("total_received")),
        summary ? std::optional<double>(summary->totalIn) : std::nullopt, this);
    m_paid = new LedgerTotal(KorvoIcon::arrowNorthEast, l10n::text(QStringLiteral("total_paid")),
        summary ? std::optional<double>(summary->totalOut) : std::nullopt, this);
    totals->addWidget(m_received, 1);
    totals->addWidget(m_paid, 1);
    column->addLayout(totals);
    column->addSpacing(20);

    // The side's usual move comes first and is the filled one.
    const bool supplier = options.supplierSide;
    m_receive = new LedgerButton(options.labels.receive, KorvoIcon::arrowSouthWest, !supplier, this);
    m_pay = new LedgerButton(options.labels.pay, KorvoIcon::arrowNorthEast, supplier, this);
    TourAnchor::attach(m_receive, options.labels.receiveTourId);
    TourAnchor::attach(m_pay, options.labels.payTourId);
    if (options.onReceive) {
        connect(m_receive, &QAbstractButton::clicked, this, [f = options.onReceive] { f(); });
    }
    if (options.onPay) {
        connect(m_pay, &QAbstractButton::clicked, this, [f = options.onPay] { f(); });
    }
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    buttons->addWidget(supplier ? m_pay : m_receive, 1);
    buttons->addWidget(supplier ? m_receive : m_pay, 1);
    column->addLayout(buttons);
}

QString PartyLedgerCard::amountText() const
{
    return m_amount ? m_amount->text() : m_hidden->text();
}

void PartyLedgerCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    korvo_ui::paintBox(painter, QRectF(rect()), 16, QColor::fromRgba(party_ledger_cpp::kCard));
}

} // namespace korvo
