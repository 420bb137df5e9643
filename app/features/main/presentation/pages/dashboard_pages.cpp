#include "features/main/presentation/pages/dashboard_pages.h"

#include "core/localisation/translator.h"
#include "core/settings/preference_store.h"
#include "core/sync/pull/master_data_sync.h"
#include "core/sync/push/sync_state.h"
#include "core/theme/korvo_palette.h"
#include "core/theme/korvo_text.h"
#include "core/utils/detached_task.h"
#include "design/components/korvo_button.h"
#include "design/components/korvo_load_more.h"
#include "design/foundation/korvo_label.h"
#include "design/layout/layout_items.h"
#include "design/widgets/no_permission.h"
#include "features/main/presentation/cubit/dashboard_auto_refresh.h"
#include "features/main/presentation/cubit/dashboard_cubit.h"
#include "features/main/presentation/cubit/dashboard_desktop_cubit.h"
#include "features/main/presentation/widgets/desktop/desktop_deferred_tab.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>

namespace korvo {

namespace {
namespace dashboard_pages_detail {

QWidget *boxOf(QBoxLayout *layout)
{
    auto *w = new QWidget;
    layout->setContentsMargins(0, 0, 0, 0);
    w->setLayout(layout);
    return w;
}

QScrollArea *scrollOf(QWidget *content)
{
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(content);
    QPalette pal = scroll->palette();
    pal.setColor(QPalette::Window, KorvoColors::bg());
    scroll->setPalette(pal);
    scroll->viewport()->setAutoFillBackground(true);
    scroll->viewport()->setPalette(pal);
    content->setAutoFillBackground(true);
    content->setPalette(pal);
    return scroll;
}

bool flag(PreferenceStore *store, const QString &key, bool fallback)
{
    return store ? store->getBool(key).value_or(fallback) : fallback;
}

// The phone balance card's blue face with its arcs.
class BalanceFace : public QWidget {
protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient g(QPointF(0, 0), QPointF(width(), height()));
        g.setColorAt(0, QColor(0x4169E1));
        g.setColorAt(1, QColor(0x1840BB));
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), 20, 20);
        p.fillPath(path, g);
        p.setClipPath(path);
        p.setPen(QPen(QColor(255, 255, 255, 20), 1.2));
        p.setBrush(Qt::NoBrush);
        const QPointF centre(width() + 10, -30);
        for (int r = 50; r <= 218; r += 28) {
            p.drawEllipse(centre, r, r);
        }
    }
};

constexpr QRgb kChipDots[] = { 0xFFFFFFFF, 0xFF34D399, 0xFFF472B6, 0xFFFB923C, 0xFF60A5FA, 0xFFFBBF24 };

} // namespace dashboard_pages_detail
} // namespace

DesktopDashboardPage::DesktopDashboardPage(std::unique_ptr<DesktopDashboardCubit> desktop,
    std::unique_ptr<DashboardCubit> dashboard, DashboardPageInputs inputs, QWidget *parent)
    : QWidget(parent)
    , m_desktop(std::move(desktop))
    , m_dashboard(std::move(dashboard))
    , m_in(std::move(inputs))
{
    namespace detail = dashboard_pages_detail;
    m_showDailyTarget = detail::flag(m_in.store, QStringLiteral("show_daily_target"), false);
    m_showShiftCard = detail::flag(m_in.store, QStringLiteral("show_shift_card"), true);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *content = new QWidget;
    m_content = new QVBoxLayout(content);
    m_content->setContentsMargins(24, 24, 24, 24);
    m_content->setSpacing(24);
    outer->addWidget(detail::scrollOf(content));

    m_auto = new DashboardAutoRefresh(
        m_in.syncState ? m_in.syncState->status() : connectivity::SyncStatus::idle, this);
    connect(m_auto, &DashboardAutoRefresh::refreshRequested, this, [this] { refreshDashboard(true); });
    if (m_in.syncState) {
        connect(m_in.syncState, &sync::SyncStateNotifier::changed, m_auto,
            &DashboardAutoRefresh::syncStatusChanged);
    }
    if (m_in.pulls) {
        connect(m_in.pulls, &sync::MasterDataSync::pulled, m_auto,
            [this](const sync::PulledEntity &entity) { m_auto->pulled(entity.key); });
    }
    main::DesktopTabVisibility::watch(this, [this](bool tabShown) { m_auto->setShown(tabShown); });
    build();
}

DesktopDashboardPage::~DesktopDashboardPage()
{
    m_desktop->close();
    m_dashboard->close();
}

void DesktopDashboardPage::refreshDashboard(bool silent)
{
    ++m_refreshes;
    startDetached(m_dashboard->refreshDashboardData(QDateTime::currentDateTime(), silent),
        QStringLiteral("DesktopDashboardPage: vaults"));
    startDetached(m_dashboard->loadRecentInvoices(silent), QStringLiteral("DesktopDashboardPage: recent"));
    startDetached(m_desktop->loadAll(silent), QStringLiteral("DesktopDashboardPage: figures"));
    if (m_in.onRefresh) {
        m_in.onRefresh();
    }
    // A flag turned off in the settings shows at this refresh.
    const bool target = dashboard_pages_detail::flag(m_in.store, QStringLiteral("show_daily_target"), false);
    const bool shift = dashboard_pages_detail::flag(m_in.store, QStringLiteral("show_shift_card"), true);
    if (target != m_showDailyTarget || shift != m_showShiftCard) {
        m_showDailyTarget = target;
        m_showShiftCard = shift;
        build();
    }
}

void DesktopDashboardPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const bool wide = event->size().width() >= kWide;
    if (wide != m_wide) {
        m_wide = wide;
        build();
    }
}

void DesktopDashboardPage::build()
{
    namespace detail = dashboard_pages_detail;
    discardLayoutItems(m_content);
    const bool summary
        = m_in.actions.hasPermission && m_in.actions.hasPermission(QStringLiteral("dashboard.view_summary"));
    const bool online = m_in.online && m_in.online();

    auto *header = new QHBoxLayout;
    auto *titles = new QVBoxLayout;
    titles->addWidget(new KorvoLabel(l10n::text(QStringLiteral("home")),
        [] { return KorvoText::display().withColor(KorvoColors::ink()); }));
    titles->addWidget(new KorvoLabel(QLocale().toString(QDate::currentDate(), QLocale::LongFormat),
        [] { return KorvoText::body().withColor(KorvoColors::ink3()); }));
    header->addWidget(detail::boxOf(titles));
    header->addSpacing(20);
    auto *newSale = new KorvoButton(l10n::text(QStringLiteral("new_sale_invoice")));
    newSale->setLeadingIcon(KorvoIcon::cart);
    connect(newSale, &KorvoButton::clicked, this, [this] {
        if (m_in.newSale) {
            m_in.newSale();
        }
    });
    header->addWidget(newSale, 0, Qt::AlignVCenter);
    header->addStretch(3);
    auto *refresh = new KorvoButton(QString(), KorvoButtonVariant::outline);
    refresh->setLeadingIcon(KorvoIcon::refresh);
    refresh->setSquare(true);
    refresh->setObjectName(QStringLiteral("dashboard-refresh"));
    connect(refresh, &KorvoButton::clicked, this, [this] { refreshDashboard(false); });
    header->addWidget(refresh, 0, Qt::AlignVCenter);
    m_content->addWidget(detail::boxOf(header));

    auto *quick = new QHBoxLayout;
    quick->setSpacing(8);
    for (const auto &[id, key, variant, icon] :
        { std::tuple {
              "create_invoice", "create_new_invoice", KorvoButtonVariant::secondary, KorvoIcon::receipt },
            std::tuple { "purchase", "new_purchase_invoice", KorvoButtonVariant::secondary, KorvoIcon::cart },
            std::tuple { "add_product", "add_product", KorvoButtonVariant::ghost, KorvoIcon::inventory },
            std::tuple {
                "add_customer", "add_new_customer", KorvoButtonVariant::ghost, KorvoIcon::personAdd } }) {
        auto *button = new KorvoButton(l10n::text(QString::fromLatin1(key)), variant, KorvoButtonSize::large);
        button->setLeadingIcon(icon);
        connect(button, &KorvoButton::clicked, this, [this, action = QString::fromLatin1(id)] {
            if (m_in.quickAction && !m_in.quickAction(action)) {
                NoPermissionDialog::show(this);
            }
        });
        quick->addWidget(button);
    }
    quick->addStretch(1);
    m_content->addWidget(detail::boxOf(quick));

    if (!summary && online) {
        m_content->addWidget(new SyncCenterCard(*m_desktop, m_in.actions));
    }
    if (summary) {
        m_content->addWidget(new KpiRow(*m_desktop, *m_dashboard, m_in.actions, m_showDailyTarget));
        auto *chart = new SalesProfitChartCard(*m_desktop, m_in.actions);
        auto *side = new QVBoxLayout;
        side->setSpacing(24);
        if (online) {
            side->addWidget(new SyncCenterCard(*m_desktop, m_in.actions));
        }
        side->addWidget(new CashVaultCard(*m_dashboard));
        side->addStretch(1);
        QWidget *charts = nullptr;
        if (m_wide) {
            auto *row = new QHBoxLayout;
            row->setSpacing(24);
            row->addWidget(chart, 2);
            row->addWidget(detail::boxOf(side), 1);
            charts = detail::boxOf(row);
            charts->setObjectName(QStringLiteral("dashboard-charts-wide"));
        } else {
            auto *column = new QVBoxLayout;
            column->setSpacing(24);
            column->addWidget(chart);
            column->addWidget(detail::boxOf(side));
            charts = detail::boxOf(column);
            charts->setObjectName(QStringLiteral("dashboard-charts-narrow"));
        }
        m_content->addWidget(charts);
    }
    auto *recent = new RecentTransactionsTable(*m_dashboard, m_in.actions);
    auto *alerts = new NotificationsPanel(*m_desktop, m_in.actions);
    QWidget *tables = nullptr;
    if (m_wide) {
        auto *row = new QHBoxLayout;
        row->setSpacing(24);
        row->addWidget(recent, 1, Qt::AlignTop);
        row->addWidget(alerts, 1, Qt::AlignTop);
        tables = detail::boxOf(row);
        tables->setObjectName(QStringLiteral("dashboard-tables-wide"));
    } else {
        auto *column = new QVBoxLayout;
        column->setSpacing(24);
        column->addWidget(alerts);
        column->addWidget(recent);
        tables = detail::boxOf(column);
        tables->setObjectName(QStringLiteral("dashboard-tables-narrow"));
    }
    m_content->addWidget(tables);
    m_content->addStretch(1);
}

const QString DashboardPage::kBalanceVisibility = QStringLiteral("balance_visibility");

DashboardPage::DashboardPage(
    std::unique_ptr<DashboardCubit> dashboard, DashboardPageInputs inputs, QWidget *parent)
    : QWidget(parent)
    , m_dashboard(std::move(dashboard))
    , m_in(std::move(inputs))
{
    namespace detail = dashboard_pages_detail;
    m_amountsShown = detail::flag(m_in.store, kBalanceVisibility, true);
    m_showDailyTarget = detail::flag(m_in.store, QStringLiteral("show_daily_target"), false);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(16);
    auto *face = new detail::BalanceFace;
    m_balance = new QVBoxLayout(face);
    m_balance->setContentsMargins(20, 20, 20, 20);
    m_balance->setSpacing(10);
    face->setObjectName(QStringLiteral("dashboard-balance-card"));
    column->addWidget(face);
    column->addWidget(new RecentInvoicesSection(*m_dashboard, m_in.actions));
    column->addStretch(1);
    outer->addWidget(detail::scrollOf(content));
    connect(m_dashboard.get(), &DashboardCubit::stateChanged, this, [this] { buildBalance(); });
    buildBalance();
}

DashboardPage::~DashboardPage()
{
    m_dashboard->close();
}

void DashboardPage::setAmountsShown(bool shown)
{
    m_amountsShown = shown;
    if (m_in.store) {
        startDetached(
            [](PreferenceStore *store, bool value) -> QCoro::Task<void> {
                co_await store->setBool(kBalanceVisibility, value);
            }(m_in.store, shown),
            QStringLiteral("DashboardPage: amounts"));
    }
    buildBalance();
}

void DashboardPage::refreshDashboard(QDateTime day)
{
    startDetached(m_dashboard->refreshDashboardData(day), QStringLiteral("DashboardPage: vaults"));
    startDetached(m_dashboard->loadRecentInvoices(), QStringLiteral("DashboardPage: recent"));
}

void DashboardPage::buildBalance()
{
    namespace detail = dashboard_pages_detail;
    discardLayoutItems(m_balance);
    const bool summary
        = m_in.actions.hasPermission && m_in.actions.hasPermission(QStringLiteral("dashboard.view_summary"));
    if (!summary) {
        return;
    }
    const DashboardState &s = m_dashboard->state();
    const auto white = [](const QString &text, double size, int weight, double opacity) {
        return new KorvoLabel(text, [size, weight, opacity] {
            QColor c(Qt::white);
            c.setAlphaF(opacity);
            return KorvoText::body().withSize(size).withWeight(weight).withColor(c);
        });
    };
    if (s.vaultStatus == SectionStatus::ready && !s.cashVaults.empty()) {
        auto *chips = new QHBoxLayout;
        chips->setSpacing(8);
        for (size_t i = 0; i < s.cashVaults.size(); ++i) {
            const db::CashVault vault = s.cashVaults[i];
            const bool selected = s.selectedCashVault && s.selectedCashVault->id == vault.id;
            auto *chip = new KorvoButton(vault.name,
                selected ? KorvoButtonVariant::secondary : KorvoButtonVariant::ghost, KorvoButtonSize::small);
            chip->setProperty(
                "dotColor", QColor::fromRgba(detail::kChipDots[i % std::size(detail::kChipDots)]));
            connect(chip, &KorvoButton::clicked, this, [this, vault] {
                startDetached(m_dashboard->selectCashVault(vault), QStringLiteral("DashboardPage: vault"));
            });
            chips->addWidget(chip);
        }
        chips->addStretch(1);
        m_balance->addWidget(detail::boxOf(chips));
    } else if (s.vaultStatus == SectionStatus::loading) {
        m_balance->addWidget(new KorvoSpinner(18, 2, QColor(Qt::white)), 0, Qt::AlignLeft);
    }
    m_balance->addWidget(white(l10n::text(QStringLiteral("daily_balance")).toUpper(), 12, 700, 0.7));
    auto *amountRow = new QHBoxLayout;
    const QString amount = !m_amountsShown ? QStringLiteral("••••")
        : s.selectedCashVault              ? s.dailyVaultBalance
                                           : QStringLiteral("0.00");
    KorvoLabel *amountLabel = white(amount, 30, 800, 1.0);
    amountLabel->setObjectName(QStringLiteral("dashboard-daily-balance"));
    amountRow->addWidget(amountLabel);
    const QString currency = s.selectedCashVault && !s.selectedCashVault->currency.isEmpty()
        ? s.selectedCashVault->currency
        : l10n::text(QStringLiteral("no_cash_vault"));
    amountRow->addWidget(white(currency, 14, 600, 0.8), 0, Qt::AlignBottom);
    amountRow->addStretch(1);
    auto *eye = new KorvoButton(QString(), KorvoButtonVariant::secondary, KorvoButtonSize::small);
    eye->setLeadingIcon(m_amountsShown ? KorvoIcon::visibility : KorvoIcon::visibilityOff);
    eye->setSquare(true);
    eye->setObjectName(QStringLiteral("dashboard-eye"));
    connect(eye, &KorvoButton::clicked, this, [this] { setAmountsShown(!m_amountsShown); });
    amountRow->addWidget(eye);
    m_balance->addWidget(detail::boxOf(amountRow));
    if (m_showDailyTarget) {
        m_balance->addWidget(new DailyTargetWidget(*m_dashboard, m_in.actions));
    }
}

} // namespace korvo
