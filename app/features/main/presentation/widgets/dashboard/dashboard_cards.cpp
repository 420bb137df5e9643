#include "features/main/presentation/widgets/dashboard/dashboard_cards.h"

#include "core/localisation/translator.h"
#include "core/theme/korvo_palette.h"
#include "core/theme/korvo_text.h"
#include "core/utils/detached_task.h"
#include "core/utils/number_text.h"
#include "design/components/korvo_button.h"
#include "design/components/korvo_card.h"
#include "design/components/korvo_charts.h"
#include "design/components/korvo_controls.h"
#include "design/components/korvo_data_table.h"
#include "design/components/korvo_dialog.h"
#include "design/components/korvo_fields.h"
#include "design/components/korvo_load_more.h"
#include "design/components/korvo_states.h"
#include "design/foundation/korvo_icon_view.h"
#include "design/foundation/korvo_label.h"
#include "design/layout/layout_items.h"
#include "design/widgets/currency_text.h"
#include "features/invoices/data/models/invoice_kinds.h"
#include "features/main/data/models/dashboard_view_rules.h"
#include "features/main/data/services/desktop_tabs.h"
#include "features/main/presentation/cubit/dashboard_cubit.h"
#include "features/main/presentation/cubit/dashboard_desktop_cubit.h"

#include <QHBoxLayout>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace korvo {

namespace {
namespace dashboard_cards_detail {

constexpr QRgb kBrand = 0xFF3D4FE0;
constexpr QRgb kGreen = 0xFF1FAE6B;
constexpr QRgb kOrange = 0xFFF58634;
constexpr QRgb kPurple = 0xFF7A5BD4;
constexpr QRgb kRed = 0xFFE04E4E;
constexpr QRgb kAmber = 0xFFE2A312;

KorvoLabel *label(const QString &text, std::function<KorvoTextStyle()> style, QWidget *parent = nullptr)
{
    return new KorvoLabel(text, std::move(style), parent);
}

KorvoLabel *caption(const QString &text)
{
    return label(text, [] { return KorvoText::caption().withColor(KorvoColors::ink3()); });
}

QWidget *box(QBoxLayout *layout, QWidget *parent = nullptr)
{
    auto *w = new QWidget(parent);
    w->setLayout(layout);
    layout->setContentsMargins(0, 0, 0, 0);
    return w;
}

QWidget *fixedBox(QWidget *content, int height)
{
    auto *layout = new QVBoxLayout;
    layout->addWidget(content, 0, Qt::AlignCenter);
    QWidget *w = box(layout);
    w->setFixedHeight(height);
    return w;
}

// A widget whose clicks run an action, with the hand cursor.
class TapArea : public QWidget {
public:
    TapArea(std::function<void()> onTap, QWidget *parent = nullptr)
        : QWidget(parent)
        , m_onTap(std::move(onTap))
    {
        if (m_onTap) {
            setCursor(Qt::PointingHandCursor);
        }
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (m_onTap && rect().contains(event->position().toPoint())) {
            m_onTap();
        }
    }

private:
    std::function<void()> m_onTap;
};

// The accent strip and the rounded face of a KPI card.
class KpiFace : public TapArea {
public:
    KpiFace(QColor accent, std::function<void()> onTap)
        : TapArea(std::move(onTap))
        , m_accent(accent)
    {
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
        p.fillPath(path, KorvoColors::surface());
        p.setPen(KorvoColors::line());
        p.drawPath(path);
        p.setClipPath(path);
        p.fillRect(QRectF(0, 0, width(), 4), m_accent);
    }

private:
    QColor m_accent;
};

QWidget *kpiCard(const QString &title, QWidget *value, KorvoIcon icon, QColor accent,
    std::optional<double> delta, QWidget *footnote, bool loading, std::function<void()> onTap)
{
    auto *card = new KpiFace(accent, std::move(onTap));
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(16, 20, 16, 16);
    layout->setSpacing(8);
    layout->addWidget(new KorvoIconTile(icon, accent, 52, 12, 26), 0, Qt::AlignHCenter);
    KorvoLabel *name = label(title, [] { return KorvoText::label().withColor(KorvoColors::ink3()); });
    name->setAlignment(Qt::AlignCenter);
    layout->addWidget(name);
    if (loading) {
        delete value;
        layout->addWidget(new KorvoSpinner(18, 2, QColor::fromRgba(kBrand)), 0, Qt::AlignHCenter);
        delete footnote;
    } else {
        layout->addWidget(value, 0, Qt::AlignHCenter);
        if (delta) {
            layout->addWidget(new KorvoDeltaChip(*delta), 0, Qt::AlignHCenter);
        }
        if (footnote) {
            layout->addWidget(footnote, 0, Qt::AlignHCenter);
        }
    }
    layout->addStretch(1);
    card->setMinimumHeight(170);
    return card;
}

CurrencyText *money(
    double amount, double size, QRgb color = 0, const std::optional<QString> &code = std::nullopt)
{
    auto *text = new CurrencyText(amount, true, code);
    text->setStyleFn([size, color] {
        KorvoTextStyle s = KorvoText::numeric().withSize(size).withWeight(700);
        return color ? s.withColor(color) : s.withColor(KorvoColors::ink());
    });
    text->setAlignment(Qt::AlignCenter);
    return text;
}

KorvoLabel *figure(const QString &text)
{
    KorvoLabel *l = label(
        text, [] { return KorvoText::numeric().withSize(24).withWeight(700).withColor(KorvoColors::ink()); });
    l->setAlignment(Qt::AlignCenter);
    return l;
}

QColor ringColor(double percent)
{
    switch (dashboard_rules::bracketOf(percent)) {
    case dashboard_rules::ProgressBracket::reached:
        return QColor::fromRgba(kGreen);
    case dashboard_rules::ProgressBracket::high:
    case dashboard_rules::ProgressBracket::half:
        return QColor::fromRgba(kBrand);
    case dashboard_rules::ProgressBracket::quarter:
        return QColor::fromRgba(kAmber);
    case dashboard_rules::ProgressBracket::low:
        break;
    }
    return QColor::fromRgba(kRed);
}

QColor barColor(double percent)
{
    switch (dashboard_rules::bracketOf(percent)) {
    case dashboard_rules::ProgressBracket::reached:
        return QColor(0x00E676);
    case dashboard_rules::ProgressBracket::high:
        return QColor(0x66BB6A);
    case dashboard_rules::ProgressBracket::half:
        return QColor(0xFFA726);
    case dashboard_rules::ProgressBracket::quarter:
        return QColor(0xFF7043);
    case dashboard_rules::ProgressBracket::low:
        break;
    }
    return QColor(0xEF5350);
}

// The desktop target card's ring.
class ProgressRing : public QWidget {
public:
    explicit ProgressRing(double percent)
        : m_percent(percent)
    {
        setFixedSize(74, 74);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = QRectF(rect()).adjusted(3, 3, -3, -3);
        p.setPen(QPen(KorvoColors::bgSunken(), 6));
        p.drawEllipse(r);
        p.setPen(QPen(ringColor(m_percent), 6, Qt::SolidLine, Qt::RoundCap));
        const double fill = std::clamp(m_percent / 100.0, 0.0, 1.0);
        p.drawArc(r, 90 * 16, int(-fill * 360 * 16));
        p.setPen(KorvoColors::ink());
        p.setFont(KorvoText::body().withSize(17).withWeight(700).font());
        p.drawText(rect(), Qt::AlignCenter, number_text::fixed(m_percent, 0) + u'%');
    }

private:
    double m_percent;
};

QWidget *targetKpiCard(const DashboardState &s, const DashboardCardActions &actions)
{
    auto *card = new KpiFace(
        QColor::fromRgba(kBrand), [actions, goal = s.targetAmount, currency = s.targetCurrency] {
            if (actions.editTarget) {
                actions.editTarget(goal, currency);
            }
        });
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(12);
    layout->addWidget(new ProgressRing(s.progressPercentage), 0, Qt::AlignHCenter);
    KorvoLabel *title = caption(l10n::text(QStringLiteral("daily_target")));
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);
    if (s.targetAmount > 0) {
        for (const auto &[key, amount, color] :
            { std::tuple { QStringLiteral("target_current"), s.currentSales, QRgb(0) },
                std::tuple { QStringLiteral("target_goal"), s.targetAmount, QRgb(1) } }) {
            auto *line = new QHBoxLayout;
            line->addStretch(1);
            line->addWidget(caption(l10n::text(key) + QStringLiteral(": ")));
            auto *amountText = new CurrencyText(
                amount, true, s.targetCurrency.isEmpty() ? std::nullopt : std::optional(s.targetCurrency));
            const bool faint = color == 1;
            amountText->setStyleFn([faint] {
                return KorvoText::numeric().withSize(12).withWeight(700).withColor(
                    faint ? KorvoColors::ink3() : KorvoColors::ink());
            });
            line->addWidget(amountText);
            line->addStretch(1);
            layout->addWidget(box(line));
        }
    } else {
        KorvoLabel *none = label(l10n::text(QStringLiteral("no_target_set")),
            [] { return KorvoText::caption().withColor(KorvoColors::ink4()); });
        none->setAlignment(Qt::AlignCenter);
        layout->addWidget(none);
    }
    layout->addStretch(1);
    return card;
}

QWidget *statRow(const QString &text, int value, QRgb alert)
{
    auto *row = new QHBoxLayout;
    row->addWidget(label(text, [] { return KorvoText::body().withColor(KorvoColors::ink3()); }), 1);
    row->addWidget(label(QString::number(value), [value, alert] {
        return KorvoText::numeric().withSize(16).withWeight(700).withColor(
            value > 0 ? QColor::fromRgba(alert) : KorvoColors::ink());
    }));
    return box(row);
}

} // namespace dashboard_cards_detail
} // namespace

DashboardSectionState::DashboardSectionState(SectionStatus status, const std::optional<QString> &error,
    std::function<void()> retry, bool isEmpty, QWidget *child, QWidget *parent)
    : QWidget(parent)
{
    namespace detail = dashboard_cards_detail;
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    switch (status) {
    case SectionStatus::initial:
    case SectionStatus::loading:
        layout->addWidget(detail::fixedBox(new KorvoSpinner(28, 2.5, QColor::fromRgba(detail::kBrand)), 120));
        delete child;
        break;
    case SectionStatus::failure:
        layout->addWidget(detail::fixedBox(
            new KorvoErrorState(error.value_or(l10n::text(QStringLiteral("something_went_wrong"))), {}, retry,
                retry ? l10n::text(QStringLiteral("retry")) : QString()),
            160));
        delete child;
        break;
    case SectionStatus::ready:
        if (isEmpty) {
            layout->addWidget(detail::fixedBox(
                new KorvoEmptyState(KorvoIcon::inbox, l10n::text(QStringLiteral("no_data_available"))), 120));
            delete child;
        } else {
            layout->addWidget(child);
        }
        break;
    }
}

QWidget *dashboardSectionCard(const QString &title, KorvoIcon icon, QWidget *trailing, QWidget *body)
{
    namespace detail = dashboard_cards_detail;
    auto *column = new QVBoxLayout;
    column->setSpacing(16);
    auto *header = new QHBoxLayout;
    header->setSpacing(8);
    header->addWidget(new KorvoIconView(icon, 18, [] { return QColor::fromRgba(detail::kBrand); }));
    header->addWidget(detail::label(title, [] { return KorvoText::h3().withColor(KorvoColors::ink()); }), 1);
    if (trailing) {
        header->addWidget(trailing);
    }
    column->addWidget(detail::box(header));
    column->addWidget(body);
    return new KorvoCard(detail::box(column));
}

DashboardCard::DashboardCard(QWidget *parent)
    : QWidget(parent)
    , m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
}

void DashboardCard::rebuild()
{
    discardLayoutItems(m_layout);
    if (QWidget *content = build()) {
        m_layout->addWidget(content);
    }
}

KpiRow::KpiRow(DesktopDashboardCubit &desktop, DashboardCubit &dashboard, DashboardCardActions actions,
    bool showDailyTarget, QWidget *parent)
    : DashboardCard(parent)
    , m_desktop(&desktop)
    , m_dashboard(&dashboard)
    , m_actions(std::move(actions))
    , m_showDailyTarget(showDailyTarget)
{
    connect(&desktop, &DesktopDashboardCubit::stateChanged, this, &KpiRow::rebuild);
    if (showDailyTarget) {
        connect(&dashboard, &DashboardCubit::stateChanged, this, &KpiRow::rebuild);
    }
    rebuild();
}

QWidget *KpiRow::build()
{
    namespace detail = dashboard_cards_detail;
    if (!m_desktop || !m_dashboard) {
        return nullptr;
    }
    const DesktopDashboardState &s = m_desktop->state();
    const bool figuresLoading
        = s.kpiStatus == SectionStatus::initial || s.kpiStatus == SectionStatus::loading;
    const bool lowStockLoading
        = s.alertsStatus == SectionStatus::initial || s.alertsStatus == SectionStatus::loading;
    const TodayKpis kpis = s.kpis.value_or(TodayKpis {});
    const auto delta = [&s](const KpiComparison &c) { return s.kpis ? c.changePercent() : std::nullopt; };
    const auto tab = [this](int index) -> std::function<void()> {
        return [open = m_actions.openTab, index] {
            if (open) {
                open(index);
            }
        };
    };
    QList<QWidget *> cards;
    if (m_showDailyTarget) {
        cards << detail::targetKpiCard(m_dashboard->state(), m_actions);
    }
    cards << detail::kpiCard(l10n::text(QStringLiteral("kpi_today_sales")),
        detail::money(kpis.netSales.today, 24), KorvoIcon::chart, QColor::fromRgba(detail::kBrand),
        delta(kpis.netSales), nullptr, figuresLoading, {});
    if (m_actions.hasPermission && m_actions.hasPermission(QStringLiteral("reports.view_profit"))) {
        auto *note = new QHBoxLayout;
        note->addWidget(detail::caption(
            l10n::text(QStringLiteral("collected_profit_by_receipt_today")) + QStringLiteral(": ")));
        note->addWidget(detail::money(kpis.collectedToday, 12, detail::kGreen));
        cards << detail::kpiCard(l10n::text(QStringLiteral("kpi_today_profit")),
            detail::money(kpis.netProfit.today, 24), KorvoIcon::arrowNorthEast,
            QColor::fromRgba(detail::kGreen), delta(kpis.netProfit), detail::box(note), figuresLoading, {});
    }
    cards << detail::kpiCard(l10n::text(QStringLiteral("kpi_today_invoices")),
        detail::figure(number_text::fixed(kpis.saleInvoices.today, 0)), KorvoIcon::receipt,
        QColor::fromRgba(detail::kOrange), delta(kpis.saleInvoices), nullptr, figuresLoading,
        tab(main::desktop_tab::invoices));
    cards << detail::kpiCard(l10n::text(QStringLiteral("kpi_new_customers")),
        detail::figure(number_text::fixed(kpis.customersAdded.today, 0)), KorvoIcon::personAdd,
        QColor::fromRgba(detail::kPurple), delta(kpis.customersAdded), nullptr, figuresLoading,
        tab(main::desktop_tab::customers));
    const std::optional<AlertsSummary> &alerts = s.alerts;
    QWidget *firstLow = nullptr;
    if (alerts && !alerts->lowStockNames.isEmpty()) {
        KorvoLabel *name = detail::caption(alerts->lowStockNames.front());
        name->setAlignment(Qt::AlignCenter);
        firstLow = name;
    }
    cards << detail::kpiCard(l10n::text(QStringLiteral("kpi_low_stock")),
        detail::figure(QString::number(alerts ? alerts->lowStockCount : 0)), KorvoIcon::inventory,
        QColor::fromRgba(detail::kRed), std::nullopt, firstLow, lowStockLoading,
        tab(main::desktop_tab::products));
    return new KorvoStatGrid(cards, 200, 16);
}

SalesProfitChartCard::SalesProfitChartCard(
    DesktopDashboardCubit &desktop, DashboardCardActions actions, QWidget *parent)
    : DashboardCard(parent)
    , m_desktop(&desktop)
    , m_actions(std::move(actions))
{
    connect(&desktop, &DesktopDashboardCubit::stateChanged, this, &SalesProfitChartCard::rebuild);
    rebuild();
}

QWidget *SalesProfitChartCard::build()
{
    namespace detail = dashboard_cards_detail;
    if (!m_desktop) {
        return nullptr;
    }
    const DesktopDashboardState &s = m_desktop->state();
    const bool seesProfit
        = m_actions.hasPermission && m_actions.hasPermission(QStringLiteral("reports.view_profit"));
    const std::vector<DailySalesPoint> shown = dashboard_rules::shownPoints(s.chartPoints, s.chartPeriod);
    double sales = 0;
    double profit = 0;
    QList<KorvoBar> bars;
    const QLocale locale;
    for (size_t i = 0; i < shown.size(); ++i) {
        sales += shown[i].sales;
        profit += shown[i].profit;
        QString text;
        if (dashboard_rules::labelsBar(int(i), int(shown.size()), s.chartPeriod)) {
            text = s.chartPeriod == ChartPeriod::hours24
                ? locale.toString(shown[i].time.time(), QStringLiteral("HH:mm"))
                : locale.toString(shown[i].time.date(), QStringLiteral("M/d"));
        }
        bars << KorvoBar { text, shown[i].sales, QColor(0x4F5EE6) };
    }
    auto *column = new QVBoxLayout;
    column->setSpacing(16);
    column->addWidget(new KorvoBarChart(bars, 200, s.chartPeriod == ChartPeriod::days7 ? 10 : 4));
    QList<KorvoLegendEntry> legend { { l10n::text(QStringLiteral("series_sales")),
        QColor::fromRgba(detail::kBrand) } };
    if (seesProfit) {
        legend << KorvoLegendEntry { l10n::text(QStringLiteral("series_profit")),
            QColor::fromRgba(detail::kGreen) };
    }
    column->addWidget(new KorvoChartLegend(legend));
    auto *totals = new QHBoxLayout;
    totals->setSpacing(12);
    const auto tile = [](const QString &name, double amount, QRgb color) {
        auto *l = new QVBoxLayout;
        l->addWidget(detail::caption(name));
        CurrencyText *value = detail::money(amount, 16, color);
        value->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        l->addWidget(value);
        QWidget *w = detail::box(l);
        w->setContentsMargins(12, 12, 12, 12);
        return w;
    };
    totals->addWidget(tile(l10n::text(QStringLiteral("series_sales")), sales, detail::kBrand), 1);
    if (seesProfit) {
        totals->addWidget(tile(l10n::text(QStringLiteral("series_profit")), profit, detail::kGreen), 1);
    }
    column->addWidget(detail::box(totals));

    QList<KorvoSegment> segments;
    for (const auto &[period, key] : { std::pair { ChartPeriod::days30, "period_30_days" },
             std::pair { ChartPeriod::days7, "period_7_days" },
             std::pair { ChartPeriod::hours24, "period_24_hours" } }) {
        segments << KorvoSegment { int(period), l10n::text(QString::fromLatin1(key)), KorvoIcon::none };
    }
    auto *chips = new KorvoSegmented(segments, int(s.chartPeriod));
    QPointer<DesktopDashboardCubit> cubit = m_desktop;
    connect(chips, &KorvoSegmented::changed, this, [cubit](const QVariant &value) {
        if (cubit) {
            startDetached(cubit->setChartPeriod(ChartPeriod(value.toInt())),
                QStringLiteral("SalesProfitChartCard: period"));
        }
    });
    auto *body = new DashboardSectionState(
        s.chartStatus, s.chartError,
        [cubit] {
            if (cubit) {
                startDetached(cubit->loadChart(), QStringLiteral("SalesProfitChartCard: retry"));
            }
        },
        shown.empty(), detail::box(column));
    return dashboardSectionCard(
        l10n::text(QStringLiteral("sales_statistics")), KorvoIcon::chart, chips, body);
}

namespace {
namespace dashboard_cards_detail {

struct AlertLook {
    QRgb accent;
    KorvoIcon icon;
};

AlertLook lookOf(dashboard_rules::AlertKind kind)
{
    using dashboard_rules::AlertKind;
    switch (kind) {
    case AlertKind::purchaseSuggestions:
        return { 0xFF2E7FF1, KorvoIcon::cart };
    case AlertKind::stockout:
        return { kRed, KorvoIcon::warning };
    case AlertKind::lowStock:
        return { kAmber, KorvoIcon::inventory };
    case AlertKind::overdueDebts:
        return { kRed, KorvoIcon::wallet };
    case AlertKind::recentReturns:
        break;
    }
    return { kAmber, KorvoIcon::assignmentReturn };
}

class AlertTile : public TapArea {
public:
    AlertTile(const dashboard_rules::AlertItem &item, std::function<void()> onTap)
        : TapArea(std::move(onTap))
        , m_accent(QColor::fromRgba(lookOf(item.kind).accent))
    {
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(12, 12, 12, 12);
        row->setSpacing(12);
        row->addWidget(new KorvoIconTile(lookOf(item.kind).icon, m_accent, 36, 8, 18));
        auto *texts = new QVBoxLayout;
        QString title = l10n::text(item.titleKey, item.titleArgs);
        if (!item.titleName.isEmpty()) {
            title += QStringLiteral(": ") + item.titleName;
        }
        texts->addWidget(
            label(title, [] { return KorvoText::body().withWeight(700).withColor(KorvoColors::ink()); }));
        KorvoLabel *sub = label(l10n::text(item.subtitleKey, item.subtitleArgs),
            [] { return KorvoText::caption().withColor(KorvoColors::ink3()); });
        sub->setWrap(true, 2);
        texts->addWidget(sub);
        row->addWidget(box(texts), 1);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QColor fill = m_accent;
        fill.setAlphaF(0.06);
        QColor border = m_accent;
        border.setAlphaF(0.2);
        p.setPen(border);
        p.setBrush(fill);
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    }

private:
    QColor m_accent;
};

std::pair<QString, KorvoBadgeVariant> statusOf(const QString &status)
{
    if (status == QLatin1String("confirmed")) {
        return { l10n::text(QStringLiteral("status_completed")), KorvoBadgeVariant::success };
    }
    if (status == QLatin1String("draft")) {
        return { l10n::text(QStringLiteral("status_pending")), KorvoBadgeVariant::warning };
    }
    if (status == QLatin1String("cancelled")) {
        return { l10n::text(QStringLiteral("status_cancelled")), KorvoBadgeVariant::error };
    }
    return { status.isEmpty() ? QStringLiteral("-") : status, KorvoBadgeVariant::neutral };
}

QString typeName(const RecentInvoiceItem &item)
{
    return item.type ? invoice_type::displayName(*item.type) : l10n::text(QStringLiteral("invoice"));
}

// The gradient face of the vault and balance cards.
void paintBrandGradient(QWidget *w, double radius)
{
    QPainter p(w);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(QPointF(0, 0), QPointF(w->width(), w->height()));
    g.setColorAt(0, QColor::fromRgba(kBrand));
    g.setColorAt(1, QColor::fromRgba(KorvoPalette::active().brand700));
    QPainterPath path;
    path.addRoundedRect(QRectF(w->rect()), radius, radius);
    p.fillPath(path, g);
    p.setClipPath(path);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 26));
    p.drawEllipse(QPointF(w->width() - 24 + 65 - 65, -34 + 65 - 65), 65, 65);
    p.setBrush(QColor(255, 255, 255, 18));
    p.drawEllipse(QPointF(w->width() - 42 - 48, w->height() + 46 - 48), 48, 48);
}

KorvoLabel *white(const QString &text, double size, int weight, double opacity = 1.0)
{
    return label(text, [size, weight, opacity] {
        QColor c(Qt::white);
        c.setAlphaF(opacity);
        return KorvoText::body().withSize(size).withWeight(weight).withColor(c);
    });
}

} // namespace dashboard_cards_detail
} // namespace

NotificationsPanel::NotificationsPanel(
    DesktopDashboardCubit &desktop, DashboardCardActions actions, QWidget *parent)
    : DashboardCard(parent)
    , m_desktop(&desktop)
    , m_actions(std::move(actions))
{
    connect(&desktop, &DesktopDashboardCubit::stateChanged, this, &NotificationsPanel::rebuild);
    rebuild();
}

QWidget *NotificationsPanel::build()
{
    namespace detail = dashboard_cards_detail;
    if (!m_desktop) {
        return nullptr;
    }
    const DesktopDashboardState &s = m_desktop->state();
    const std::vector<dashboard_rules::AlertItem> items = dashboard_rules::alertItems(s.alerts);
    auto *list = new QVBoxLayout;
    list->setSpacing(8);
    for (const dashboard_rules::AlertItem &item : items) {
        list->addWidget(new detail::AlertTile(item, [open = m_actions.openTab, tab = item.tab] {
            if (open) {
                open(tab);
            }
        }));
    }
    KorvoBadge *count = nullptr;
    if (!items.empty()) {
        count = new KorvoBadge(QString::number(items.size()), KorvoBadgeVariant::error);
    }
    QPointer<DesktopDashboardCubit> cubit = m_desktop;
    auto *body = new DashboardSectionState(
        s.alertsStatus, s.alertsError,
        [cubit] {
            if (cubit) {
                startDetached(cubit->loadAlerts(), QStringLiteral("NotificationsPanel: retry"));
            }
        },
        items.empty(), detail::box(list));
    return dashboardSectionCard(
        l10n::text(QStringLiteral("notifications_and_alerts")), KorvoIcon::info, count, body);
}

RecentTransactionsTable::RecentTransactionsTable(
    DashboardCubit &dashboard, DashboardCardActions actions, QWidget *parent)
    : DashboardCard(parent)
    , m_dashboard(&dashboard)
    , m_actions(std::move(actions))
{
    connect(&dashboard, &DashboardCubit::stateChanged, this, [this](const DashboardState &s) {
        if (s.recentInvoicesStatus != m_shownStatus || s.recentInvoices != m_shown) {
            rebuild();
        }
    });
    rebuild();
}

QWidget *RecentTransactionsTable::build()
{
    namespace detail = dashboard_cards_detail;
    if (!m_dashboard) {
        return nullptr;
    }
    const DashboardState &s = m_dashboard->state();
    m_shownStatus = s.recentInvoicesStatus;
    m_shown = s.recentInvoices;
    const std::vector<RecentInvoiceItem> items = s.recentInvoices;
    KorvoDataTable::Options options;
    options.rowCount = int(items.size());
    options.initialDensity = KorvoTableDensity::compact;
    options.shrinkWrap = true;
    options.rowTappable = true;
    options.columns = {
        KorvoColumn::textColumn(
            l10n::text(QStringLiteral("col_operation")),
            [items](int row) {
                const RecentInvoiceItem &i = items[size_t(row)];
                const QString by = i.userName.value_or(QString()).trimmed();
                return by.isEmpty() ? detail::typeName(i)
                                    : detail::typeName(i) + QStringLiteral(" · ")
                        + l10n::text(QStringLiteral("created_by")) + u' ' + by;
            },
            3),
        KorvoColumn::textColumn(
            l10n::text(QStringLiteral("col_customer")),
            [items](int row) {
                const QString name = items[size_t(row)].partyName.value_or(QString()).trimmed();
                return name.isEmpty() ? QStringLiteral("-") : name;
            },
            3),
        KorvoColumn::textColumn(
            l10n::text(QStringLiteral("col_amount")),
            [items](int row) {
                const RecentInvoiceItem &i = items[size_t(row)];
                QString text = number_text::fixed(i.netTotal, 2);
                if (!i.currency.isEmpty()) {
                    text += u' ' + i.currency;
                }
                if (i.showsPayment()) {
                    text += QStringLiteral(" · ") + l10n::text(*i.paymentType);
                }
                return text;
            },
            2, true),
        KorvoColumn::textColumn(
            l10n::text(QStringLiteral("col_status")),
            [items](int row) { return detail::statusOf(items[size_t(row)].status).first; }, 2),
    };
    auto *table = new KorvoDataTable(options);
    connect(table, &KorvoDataTable::rowTapped, this, [open = m_actions.openInvoice, items](int row) {
        if (open && row >= 0 && size_t(row) < items.size()) {
            open(items[size_t(row)].invoiceId);
        }
    });
    auto *viewLog = new KorvoButton(
        l10n::text(QStringLiteral("view_log")), KorvoButtonVariant::ghost, KorvoButtonSize::small);
    connect(viewLog, &KorvoButton::clicked, this, [open = m_actions.openTab] {
        if (open) {
            open(main::desktop_tab::invoices);
        }
    });
    auto *body = new DashboardSectionState(s.recentInvoicesStatus, std::nullopt, {}, items.empty(), table);
    return dashboardSectionCard(
        l10n::text(QStringLiteral("recent_transactions")), KorvoIcon::receipt, viewLog, body);
}

SyncCenterCard::SyncCenterCard(DesktopDashboardCubit &desktop, DashboardCardActions actions, QWidget *parent)
    : DashboardCard(parent)
    , m_desktop(&desktop)
    , m_actions(std::move(actions))
{
    connect(&desktop, &DesktopDashboardCubit::stateChanged, this, &SyncCenterCard::rebuild);
    rebuild();
}

QString SyncCenterCard::formatLastSync(const std::optional<QDateTime> &at, const QDateTime &now)
{
    if (!at) {
        return l10n::text(QStringLiteral("never_synced"));
    }
    const QLocale locale;
    const QDateTime local = at->toLocalTime();
    const QString time = locale.toString(local.time(), QLocale::ShortFormat);
    if (local.date() == now.toLocalTime().date()) {
        return time;
    }
    return locale.toString(local.date(), QStringLiteral("MMM d")) + u' ' + time;
}

QWidget *SyncCenterCard::build()
{
    namespace detail = dashboard_cards_detail;
    if (!m_desktop) {
        return nullptr;
    }
    const SyncCenterInfo info = m_desktop->state().syncInfo.value_or(SyncCenterInfo {});
    auto *column = new QVBoxLayout;
    column->setSpacing(8);
    auto *header = new QHBoxLayout;
    header->addWidget(
        new KorvoIconView(KorvoIcon::cloudSync, 18, [] { return QColor::fromRgba(detail::kBrand); }));
    header->addWidget(detail::label(l10n::text(QStringLiteral("sync_center")),
                          [] { return KorvoText::h3().withColor(KorvoColors::ink()); }),
        1);
    auto *viewAll = new KorvoButton(
        l10n::text(QStringLiteral("view_all")), KorvoButtonVariant::ghost, KorvoButtonSize::small);
    connect(viewAll, &KorvoButton::clicked, this, [open = m_actions.openSyncStatus] {
        if (open) {
            open();
        }
    });
    header->addWidget(viewAll);
    column->addWidget(detail::box(header));
    column->addWidget(
        detail::statRow(l10n::text(QStringLiteral("pending_operations")), info.pendingCount, detail::kAmber));
    column->addWidget(
        detail::statRow(l10n::text(QStringLiteral("failed_operations")), info.failedCount, detail::kRed));
    column->addSpacing(4);
    column->addWidget(detail::caption(l10n::text(QStringLiteral("last_sync_time")) + QStringLiteral(": ")
        + formatLastSync(info.lastSyncedAt, QDateTime::currentDateTime())));
    column->addSpacing(8);
    auto *now = new KorvoButton(l10n::text(QStringLiteral("sync_now")), KorvoButtonVariant::primary);
    now->setLeadingIcon(KorvoIcon::refresh);
    now->setFullWidth(true);
    QPointer<DesktopDashboardCubit> cubit = m_desktop;
    connect(now, &KorvoButton::clicked, this, [cubit] {
        if (cubit) {
            startDetached(cubit->syncNow(), QStringLiteral("SyncCenterCard: sync now"));
        }
    });
    column->addWidget(now);
    return new KorvoCard(detail::box(column));
}

CashVaultCard::CashVaultCard(DashboardCubit &dashboard, QWidget *parent)
    : DashboardCard(parent)
    , m_dashboard(&dashboard)
{
    setMinimumHeight(130);
    connect(&dashboard, &DashboardCubit::stateChanged, this, &CashVaultCard::rebuild);
    rebuild();
}

void CashVaultCard::paintEvent(QPaintEvent *)
{
    dashboard_cards_detail::paintBrandGradient(this, 16);
}

QWidget *CashVaultCard::build()
{
    namespace detail = dashboard_cards_detail;
    if (!m_dashboard) {
        return nullptr;
    }
    const DashboardState &s = m_dashboard->state();
    const std::optional<db::CashVault> vault = s.selectedCashVault;
    auto *row = new QHBoxLayout;
    row->setContentsMargins(20, 20, 20, 20);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(6);
    auto *title = new QHBoxLayout;
    title->addWidget(
        detail::white(vault ? vault->name : l10n::text(QStringLiteral("no_cash_vault")), 18, 700));
    if (s.cashVaults.size() > 1) {
        auto *pick = new KorvoButton(QString(), KorvoButtonVariant::ghost, KorvoButtonSize::small);
        pick->setLeadingIcon(KorvoIcon::chevronDown);
        pick->setSquare(true);
        QList<KorvoMenuEntry> entries;
        QPointer<DashboardCubit> cubit = m_dashboard;
        for (const db::CashVault &v : s.cashVaults) {
            const bool chosen = vault && vault->id == v.id;
            // Names come from data: a "&" stays a character.
            QString name = v.name;
            name.replace(u'&', QStringLiteral("&&"));
            entries << KorvoMenuEntry::item(
                chosen ? KorvoIcon::checkCircle : KorvoIcon::wallet, name, [cubit, v] {
                    if (cubit) {
                        startDetached(cubit->selectCashVault(v), QStringLiteral("CashVaultCard: vault"));
                    }
                });
        }
        // The menu holds its trigger.
        title->addWidget(new KorvoMenu(pick, entries));
    }
    title->addStretch(1);
    texts->addWidget(detail::box(title));
    texts->addSpacing(2);
    texts->addWidget(detail::white(l10n::text(QStringLiteral("current_balance")), 12, 400, 0.7));
    auto *amount = new CurrencyText(vault ? vault->currentBalance : 0.0, true,
        vault && !vault->currency.isEmpty() ? std::optional(vault->currency) : std::nullopt);
    amount->setStyleFn(
        [] { return KorvoText::numeric().withSize(30).withWeight(700).withColor(QColor(Qt::white)); });
    texts->addWidget(amount);
    row->addWidget(detail::box(texts), 1);
    row->addSpacing(16);
    row->addWidget(new KorvoIconTile(KorvoIcon::wallet, QColor(Qt::white), 48, 10, 26), 0, Qt::AlignTop);
    QWidget *face = detail::box(row);
    face->setContentsMargins(20, 20, 20, 20);
    return face;
}

RecentInvoicesSection::RecentInvoicesSection(
    DashboardCubit &dashboard, DashboardCardActions actions, QWidget *parent)
    : DashboardCard(parent)
    , m_dashboard(&dashboard)
    , m_actions(std::move(actions))
{
    connect(&dashboard, &DashboardCubit::stateChanged, this, [this](const DashboardState &s) {
        if (s.recentInvoicesStatus != m_shownStatus || s.recentInvoices != m_shown
            || s.previousRecentInvoices != m_previous) {
            rebuild();
        }
    });
    rebuild();
}

QWidget *RecentInvoicesSection::build()
{
    namespace detail = dashboard_cards_detail;
    if (!m_dashboard) {
        return nullptr;
    }
    const DashboardState &s = m_dashboard->state();
    m_shownStatus = s.recentInvoicesStatus;
    m_shown = s.recentInvoices;
    m_previous = s.previousRecentInvoices;
    const bool loading = s.recentInvoicesStatus == SectionStatus::loading;
    const std::vector<RecentInvoiceItem> items = s.recentInvoicesStatus == SectionStatus::ready
        ? s.recentInvoices
        : loading ? s.previousRecentInvoices
                  : std::vector<RecentInvoiceItem> {};
    if (!loading && items.empty()) {
        return nullptr;
    }
    auto *column = new QVBoxLayout;
    column->setSpacing(8);
    auto *header = new QHBoxLayout;
    header->addWidget(new KorvoIconView(KorvoIcon::receipt, 18, [] { return QColor(0x4169E1); }));
    header->addWidget(detail::label(l10n::text(QStringLiteral("recent_invoice_transactions")),
                          [] { return KorvoText::h3().withWeight(800).withColor(QColor(0x4169E1)); }),
        1);
    column->addWidget(detail::box(header));
    if (items.empty()) {
        column->addWidget(detail::fixedBox(new KorvoSpinner(22, 2, QColor(0x4169E1)), 54));
    }
    const QDateTime now = QDateTime::currentDateTime();
    for (const RecentInvoiceItem &item : items) {
        const QColor amountColor = item.owes()  ? QColor(0xEF7327)
            : dashboard_rules::isIncoming(item) ? QColor(0x198754)
                                                : QColor(0xFC1854);
        auto *tile = new detail::TapArea([open = m_actions.openInvoice, id = item.invoiceId] {
            if (open) {
                open(id);
            }
        });
        auto *row = new QHBoxLayout(tile);
        row->setContentsMargins(12, 10, 12, 10);
        auto *amount = new CurrencyText(
            item.netTotal, true, item.currency.isEmpty() ? std::nullopt : std::optional(item.currency));
        amount->setStyleFn([amountColor] {
            return KorvoText::numeric().withSize(15).withWeight(800).withColor(amountColor);
        });
        row->addWidget(amount);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        QString title = detail::typeName(item);
        const QString party = item.partyName.value_or(QString()).trimmed();
        if (!party.isEmpty()) {
            title += QStringLiteral(" — ") + party;
        }
        KorvoLabel *titleLabel = detail::label(
            title, [] { return KorvoText::body().withWeight(600).withColor(KorvoColors::ink()); });
        titleLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        texts->addWidget(titleLabel);
        QStringList meta;
        const QString by = item.userName.value_or(QString()).trimmed();
        if (!by.isEmpty()) {
            meta << by;
        }
        if (item.showsPayment()) {
            meta << l10n::text(*item.paymentType);
        }
        const dashboard_rules::RelativeTime ago = dashboard_rules::relativeTime(item.date, now);
        if (!ago.key.isEmpty()) {
            meta << l10n::text(
                ago.key, ago.count ? QStringList { QString::number(*ago.count) } : QStringList {});
        }
        KorvoLabel *metaLabel = detail::label(meta.join(QStringLiteral(" · ")),
            [] { return KorvoText::caption().withColor(QColor(0x57636F)); });
        metaLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        texts->addWidget(metaLabel);
        row->addWidget(detail::box(texts), 1);
        tile->setAutoFillBackground(true);
        QPalette pal = tile->palette();
        pal.setColor(QPalette::Window, KorvoColors::surface());
        tile->setPalette(pal);
        column->addWidget(tile);
    }
    return detail::box(column);
}

DailyTargetWidget::DailyTargetWidget(DashboardCubit &dashboard, DashboardCardActions actions, QWidget *parent)
    : DashboardCard(parent)
    , m_dashboard(&dashboard)
    , m_actions(std::move(actions))
{
    connect(&dashboard, &DashboardCubit::stateChanged, this, &DailyTargetWidget::rebuild);
    rebuild();
}

QWidget *DailyTargetWidget::build()
{
    namespace detail = dashboard_cards_detail;
    if (!m_dashboard) {
        return nullptr;
    }
    const DashboardState &s = m_dashboard->state();
    auto *column = new QVBoxLayout;
    column->setContentsMargins(12, 12, 12, 12);
    switch (s.targetStatus) {
    case SectionStatus::initial:
        return nullptr;
    case SectionStatus::loading:
        column->addWidget(new KorvoSpinner(18, 2, QColor(Qt::white)), 0, Qt::AlignCenter);
        return detail::box(column);
    case SectionStatus::failure:
        column->addWidget(detail::label(s.targetError.value_or(QString()),
            [] { return KorvoText::caption().withColor(QColor(0xEF5350)); }));
        return detail::box(column);
    case SectionStatus::ready:
        break;
    }
    const bool set = s.targetAmount > 0;
    auto *header = new QHBoxLayout;
    header->addWidget(detail::white(l10n::text(QStringLiteral("daily_target")), 13, 700));
    header->addStretch(1);
    auto *edit = new KorvoButton(l10n::text(set ? QStringLiteral("edit") : QStringLiteral("add")),
        KorvoButtonVariant::secondary, KorvoButtonSize::small);
    edit->setLeadingIcon(set ? KorvoIcon::edit : KorvoIcon::add);
    connect(edit, &KorvoButton::clicked, this,
        [actions = m_actions, goal = s.targetAmount, currency = s.targetCurrency] {
            if (actions.editTarget) {
                actions.editTarget(goal, currency);
            }
        });
    header->addWidget(edit);
    column->addWidget(detail::box(header));
    if (!set) {
        KorvoLabel *none = detail::white(l10n::text(QStringLiteral("no_target_set")), 12, 400, 0.7);
        none->setAlignment(Qt::AlignCenter);
        column->addWidget(none);
        return detail::box(column);
    }
    auto *bar = new KorvoProgress(std::clamp(s.progressPercentage / 100.0, 0.0, 1.0));
    bar->setColor(detail::barColor(s.progressPercentage));
    column->addWidget(bar);
    auto *figures = new QHBoxLayout;
    figures->addWidget(detail::white(l10n::text(QStringLiteral("current_sales")) + u'\n'
            + dashboard_rules::shortNumber(s.currentSales) + u' ' + s.targetCurrency,
        12, 600));
    figures->addStretch(1);
    figures->addWidget(detail::label(
        number_text::fixed(s.progressPercentage, 1) + u'%', [c = detail::barColor(s.progressPercentage)] {
            return KorvoText::body().withWeight(700).withColor(c);
        }));
    figures->addStretch(1);
    figures->addWidget(detail::white(l10n::text(QStringLiteral("target")) + u'\n'
            + dashboard_rules::shortNumber(s.targetAmount) + u' ' + s.targetCurrency,
        12, 600));
    column->addWidget(detail::box(figures));
    return detail::box(column);
}

void showDailyTargetDialog(
    QWidget *anchor, double goal, const QString &currency, std::function<void(double amount)> save)
{
    KorvoTextField::Options fieldOptions;
    fieldOptions.label = l10n::text(QStringLiteral("target_amount"));
    fieldOptions.hintText = QStringLiteral("0");
    fieldOptions.prefixText = currency;
    fieldOptions.tabular = true;
    auto *field = new KorvoTextField(fieldOptions);
    field->setText(dashboard_rules::initialTargetText(goal));
    auto *cancel = new KorvoButton(l10n::text(QStringLiteral("cancel")), KorvoButtonVariant::ghost);
    auto *saveButton
        = new KorvoButton(l10n::text(QStringLiteral("save_target")), KorvoButtonVariant::primary);
    KorvoDialogCard::Options options;
    options.title = l10n::text(QStringLiteral("set_sales_target"));
    options.icon = KorvoIcon::arrowNorthEast;
    options.body = field;
    options.actions = { cancel, saveButton };
    auto *card = new KorvoDialogCard(options);
    KorvoModal *modal = KorvoModal::open(anchor, card);
    QPointer<KorvoModal> guard(modal);
    QObject::connect(card, &KorvoDialogCard::closeRequested, modal, [guard] {
        if (guard) {
            guard->finish(std::nullopt);
        }
    });
    QObject::connect(cancel, &KorvoButton::clicked, modal, [guard] {
        if (guard) {
            guard->finish(std::nullopt);
        }
    });
    const auto submit = [guard, field, save] {
        // Anything but a number above 0 leaves the dialog open, without a message.
        const std::optional<double> amount = dashboard_rules::targetAmountFrom(field->text());
        if (!amount || !guard) {
            return;
        }
        save(*amount);
        guard->finish(1);
    };
    QObject::connect(saveButton, &KorvoButton::clicked, modal, submit);
    QObject::connect(field, &KorvoTextField::submitted, modal, submit);
}

} // namespace korvo
