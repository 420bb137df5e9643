#include "features/remote_scanner/presentation/widgets/scanner_firewall_card.h"

#include "core/localisation/translator.h"
#include "core/theme/korvo_palette.h"
#include "core/utils/detached_task.h"
#include "design/components/korvo_button.h"
#include "design/components/korvo_dialog.h"
#include "design/foundation/korvo_icon_view.h"
#include "design/foundation/korvo_label.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace korvo {

namespace {
namespace scanner_firewall_card_cpp {

// The warning-tinted panel of the blocked card.
class TintedPanel : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
        painter.fillPath(path, KorvoColors::warningBg());
        painter.setPen(QPen(KorvoColors::warningBorder(), 1));
        painter.drawPath(path);
    }
};

} // namespace scanner_firewall_card_cpp
} // namespace

ScannerFirewallCard::ScannerFirewallCard(std::unique_ptr<ScannerFirewallCubit> cubit, QWidget *parent)
    : QWidget(parent)
    , m_cubit(std::move(cubit))
{
    setObjectName(QStringLiteral("ScannerFirewallCard"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_blocked = new scanner_firewall_card_cpp::TintedPanel;
    auto *row = new QHBoxLayout(m_blocked);
    row->setContentsMargins(16, 16, 16, 16);
    row->setSpacing(12);
    row->addWidget(
        new KorvoIconView(KorvoIcon::shield, 28, [] { return KorvoColors::warningInk(); }), 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    auto *title = new KorvoLabel(l10n::text(u"remote_scanner.firewall_blocked_title"),
        [] { return KorvoText::h3().withColor(KorvoColors::warningInk()); });
    auto *body = new KorvoLabel(
        l10n::text(u"remote_scanner.firewall_blocked_body"), [] { return KorvoText::body(); });
    body->setWrap(true);
    m_allow = new KorvoButton(
        l10n::text(u"remote_scanner.firewall_allow"), KorvoButtonVariant::primary, KorvoButtonSize::medium);
    m_allow->setLeadingIcon(KorvoIcon::shield);
    texts->addWidget(title);
    texts->addWidget(body);
    texts->addWidget(m_allow, 0, Qt::AlignLeading);
    row->addLayout(texts, 1);
    column->addWidget(m_blocked);
    m_blocked->hide();

    connect(m_allow, &QAbstractButton::clicked, this,
        [this] { startDetached(m_cubit->allow(), QStringLiteral("ScannerFirewallCard")); });
    connect(m_cubit.get(), &ScannerFirewallCubit::stateChanged, this, &ScannerFirewallCard::render);
    render(m_cubit->state());
    startDetached(m_cubit->check(), QStringLiteral("ScannerFirewallCard"));
}

ScannerFirewallCard::~ScannerFirewallCard()
{
    m_cubit->close();
}

void ScannerFirewallCard::render(const ScannerFirewallState &state)
{
    const bool blocked = state.status == ScannerFirewallStatus::blocked;
    m_blocked->setVisible(blocked);
    setVisible(blocked);
    m_allow->setLoading(state.busy);
    if (state.notice != m_lastNotice && state.notice != ScannerFirewallNotice::none) {
        switch (state.notice) {
        case ScannerFirewallNotice::fixed:
            KorvoSnackbar::show(
                this, l10n::text(u"remote_scanner.firewall_fixed"), KorvoSnackbarKind::success);
            break;
        case ScannerFirewallNotice::cancelled:
            KorvoSnackbar::show(
                this, l10n::text(u"remote_scanner.firewall_fix_cancelled"), KorvoSnackbarKind::error);
            break;
        default:
            KorvoSnackbar::show(
                this, l10n::text(u"remote_scanner.firewall_fix_failed"), KorvoSnackbarKind::error);
            break;
        }
    }
    m_lastNotice = state.notice;
}

} // namespace korvo
