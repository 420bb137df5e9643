#include "features/main/presentation/layers/mobile/main_mobile_layout.h"

#include "core/connectivity/sync_pass_services.h"
#include "core/localisation/translator.h"
#include "core/permissions/permission_service.h"
#include "core/theme/korvo_palette.h"
#include "core/theme/korvo_text.h"
#include "core/utils/detached_task.h"
#include "design/components/korvo_dialog.h"
#include "design/foundation/korvo_style.h"
#include "design/tour/tour_registry.h"
#include "design/widgets/no_permission.h"
#include "design/widgets/offline_banner.h"
#include "di/service_registry.h"
#include "features/main/presentation/shell_lookups.h"
#include "features/main/presentation/widgets/desktop/desktop_deferred_tab.h"
#include "features/main/presentation/widgets/unsent_work_badge.h"
#include "router/app_router.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QUrlQuery>
#include <QVBoxLayout>

namespace korvo::main {

namespace {

constexpr QRgb kMobileBarBrand = 0xFF4169E1;

struct MobileTabLook {
    int pageIndex;
    const char16_t *labelKey;
    KorvoIcon icon;
    const char *tourId;
};

// Bar order: home, assistant, (scan), settings, support.
const MobileTabLook kMobileBarTabs[] = {
    { mobile_tab::dashboard, u"home", KorvoIcon::store, "nav.home" },
    { mobile_tab::assistant, u"korvo_ai.tab", KorvoIcon::rocket, "nav.korvo_ai" },
    { mobile_tab::settings, u"settings", KorvoIcon::settings, "nav.settings" },
    { mobile_tab::support, u"support.title", KorvoIcon::supportAgent, "nav.support" },
};

class MobileNavTab : public QAbstractButton {
public:
    MobileNavTab(const MobileTabLook &look, QWidget *parent)
        : QAbstractButton(parent)
        , m_look(look)
    {
        setCursor(Qt::PointingHandCursor);
        setText(l10n::text(look.labelKey));
        setObjectName(QStringLiteral("mobileTab%1").arg(look.pageIndex));
        TourAnchor::attach(this, QString::fromLatin1(look.tourId));
        if (look.pageIndex == mobile_tab::settings) {
            m_badge = new UnsentWorkBadge(UnsentWorkBadge::Look::round, this);
        }
    }
    int pageIndex() const { return m_look.pageIndex; }
    void setSelected(bool selected)
    {
        m_selected = selected;
        update();
    }

protected:
    void resizeEvent(QResizeEvent *) override
    {
        if (m_badge)
            m_badge->move(int(pill().right() - 6), int(pill().top() - 5));
    }
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor tint = m_selected ? QColor::fromRgba(kMobileBarBrand)
                                       : QColor::fromRgba(KorvoPalette::isDark() ? 0xFFB0B0B0 : 0xFF57636F);
        const QRectF box = pill();
        if (m_selected)
            korvo_ui::paintBox(
                painter, box, box.height() / 2, KorvoColors::withOpacity(kMobileBarBrand, 0.12));
        paintIcon(painter, m_look.icon, box, 23, tint);
        const auto style = KorvoText::caption().withSize(11).withWeight(600).withColor(tint);
        const QRectF label(0, box.bottom() + 1, width(), 19);
        const QString shown
            = QFontMetricsF(style.font()).elidedText(text(), Qt::ElideRight, label.width() - 4);
        korvo_ui::drawText(painter, label, shown, style, 1.0, Qt::AlignHCenter | Qt::AlignTop);
    }

private:
    QRectF pill() const { return QRectF((width() - 56) / 2.0, 1, 56, 34); }

    MobileTabLook m_look;
    bool m_selected = false;
    UnsentWorkBadge *m_badge = nullptr;
};

class MobileScanFab : public QAbstractButton {
public:
    explicit MobileScanFab(QWidget *parent)
        : QAbstractButton(parent)
    {
        setCursor(Qt::PointingHandCursor);
        setObjectName(QStringLiteral("navScanFab"));
        TourAnchor::attach(this, QStringLiteral("nav.scan"));
        setFixedSize(MainBottomNavBar::kFabDiameter + 12, MainBottomNavBar::kFabDiameter + 12);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(KorvoColors::bg());
        painter.drawEllipse(QRectF(rect()));
        QLinearGradient gradient(6, 6, width() - 6, height() - 6);
        gradient.setColorAt(0, QColor::fromRgba(KorvoColors::brandBright));
        gradient.setColorAt(1, QColor::fromRgba(kMobileBarBrand));
        painter.setBrush(gradient);
        const QRectF circle = QRectF(rect()).adjusted(6, 6, -6, -6);
        painter.drawEllipse(circle);
        paintIcon(painter, KorvoIcon::search, circle, 28, Qt::white);
    }
};

} // namespace

int MainBottomNavBar::clearance(int bottomInset)
{
    return kSurfaceHeight + (bottomInset > 0 ? bottomInset : 12);
}

MainBottomNavBar::MainBottomNavBar(int currentIndex, std::function<void(int)> onTab,
    std::function<void()> onScan, int bottomInset, QWidget *parent)
    : QWidget(parent)
    , m_current(currentIndex)
    , m_inset(bottomInset)
{
    setObjectName(QStringLiteral("mainBottomNavBar"));
    for (const auto &look : kMobileBarTabs) {
        auto *tab = new MobileNavTab(look, this);
        connect(tab, &QAbstractButton::clicked, this, [onTab, index = look.pageIndex] {
            if (onTab)
                onTab(index);
        });
        m_tabs.append(tab);
    }
    m_scan = new MobileScanFab(this);
    connect(m_scan, &QAbstractButton::clicked, this, [onScan] {
        if (onScan)
            onScan();
    });
    setFixedHeight(clearanceWithFab(bottomInset));
    setCurrentIndex(currentIndex);
}

void MainBottomNavBar::setCurrentIndex(int index)
{
    m_current = index;
    for (auto *tab : m_tabs)
        static_cast<MobileNavTab *>(tab)->setSelected(static_cast<MobileNavTab *>(tab)->pageIndex() == index);
}

QAbstractButton *MainBottomNavBar::tabButton(int pageIndex) const
{
    for (auto *tab : m_tabs) {
        if (static_cast<MobileNavTab *>(tab)->pageIndex() == pageIndex)
            return tab;
    }
    return nullptr;
}

QSize MainBottomNavBar::sizeHint() const
{
    return { 360, clearanceWithFab(m_inset) };
}

void MainBottomNavBar::resizeEvent(QResizeEvent *)
{
    place();
}

void MainBottomNavBar::place()
{
    // Four equal shares around a 76-pixel gap for the scan button, in reading order.
    const double share = (width() - 12 - 76) / 4.0;
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    for (int position = 0; position < m_tabs.size(); ++position) {
        double x = 6 + share * position + (position >= 2 ? 76 : 0);
        if (rtl)
            x = width() - x - share;
        m_tabs[position]->setGeometry(int(x), kFabRise + 6, int(share), kSurfaceHeight - 6);
    }
    m_scan->move((width() - m_scan->width()) / 2, 0);
}

void MainBottomNavBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF surface(0, kFabRise, width(), height() - kFabRise);
    QPainterPath path;
    path.addRoundedRect(surface.adjusted(0, 0, 0, 26), 26, 26);
    korvo_ui::paintShadows(painter, surface, 26, { { 0x1A000000, -2, 12 } });
    painter.fillPath(path, KorvoColors::surface());
}

MobileLayoutInputs MobileLayoutInputs::fromRegistry()
{
    MobileLayoutInputs in;
    in.pages = &di::sl().get<TabPageRegistry>();
    in.tabs = &di::sl().get<MobileTabs>();
    in.has = registryPermissionCheck();
    in.afterFirstFrame = registryStalePull(QStringLiteral("phone home: stale lists"));
    return in;
}

MainMobileLayout::MainMobileLayout(QWidget *parent)
    : MainMobileLayout(MobileLayoutInputs::fromRegistry(), parent)
{
}

MainMobileLayout::MainMobileLayout(MobileLayoutInputs inputs, QWidget *parent)
    : QWidget(parent)
    , m_in(std::move(inputs))
{
    setObjectName(QStringLiteral("mainMobileLayout"));
    setFocusPolicy(Qt::StrongFocus);
    if (!m_in.pages)
        m_in.pages = &di::sl().get<TabPageRegistry>();
    if (!m_in.has)
        m_in.has = [](const QString &) { return false; };
    if (!m_in.noPermission)
        m_in.noPermission = [](QWidget *anchor) { NoPermissionDialog::show(anchor); };
    if (!m_in.openBarcodeSale) {
        m_in.openBarcodeSale = [] {
            if (auto *router = registryFind<router::AppRouter>()) {
                QUrlQuery query;
                query.addQueryItem(QStringLiteral("clear"), QStringLiteral("1"));
                query.addQueryItem(QStringLiteral("scan"), QStringLiteral("1"));
                router->pushNamed(QStringLiteral("invoiceProductSelection"),
                    { { QStringLiteral("invoiceType"), QStringLiteral("sale") } }, query);
            }
        };
    }
    if (!m_in.leaveApp)
        m_in.leaveApp = [] { QApplication::quit(); };

    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, KorvoPalette::isDark() ? QColor(0xFF121212) : QColor(Qt::white));
    setPalette(palette);

    m_pageHost = new QWidget;
    m_content = OfflineBanner::wrap(m_pageHost);
    m_content->setParent(this);
    auto *hostLayout = new QVBoxLayout(m_pageHost);
    hostLayout->setContentsMargins(0, 0, 0, 0);
    m_bar = new MainBottomNavBar(
        m_current, [this](int index) { switchToTab(index); }, [this] { openBarcodeSale(); }, m_in.bottomInset,
        this);
    showPage(m_current);
    if (m_in.tabs)
        m_in.tabs->attachLayout(this, this);
}

MainMobileLayout::~MainMobileLayout()
{
    if (m_in.tabs)
        m_in.tabs->detachLayout(this);
}

void MainMobileLayout::switchToTab(int index)
{
    if (index < 0 || index >= mobile_tab::count)
        return;
    if ((index == mobile_tab::settings && !m_in.has(QStringLiteral("system.view_settings")))
        || (index == mobile_tab::assistant && !m_in.has(QStringLiteral("ai.use")))) {
        m_in.noPermission(this);
        return;
    }
    if (index == m_current && m_page)
        return;
    m_current = index;
    m_bar->setCurrentIndex(index);
    showPage(index);
}

void MainMobileLayout::showPage(int index)
{
    // Only the shown tab lives: its page and state holders go when another is chosen.
    delete m_page;
    m_page = m_in.pages->buildMobilePage(index);
    m_pageHost->layout()->addWidget(m_page);
}

void MainMobileLayout::openBarcodeSale()
{
    if (!m_in.has(QStringLiteral("invoices.add"))) {
        m_in.noPermission(this);
        return;
    }
    m_in.openBarcodeSale();
}

void MainMobileLayout::confirmExit()
{
    QPointer<MainMobileLayout> self(this);
    ExitConfirmDialog::show(this, [self](bool leave) {
        if (leave && self)
            self->m_in.leaveApp();
    });
}

void MainMobileLayout::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Back || event->key() == Qt::Key_Escape) {
        confirmExit();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void MainMobileLayout::resizeEvent(QResizeEvent *)
{
    place();
}

void MainMobileLayout::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_firstFrameDone)
        return;
    m_firstFrameDone = true;
    QTimer::singleShot(0, this, [this] {
        if (m_in.afterFirstFrame)
            m_in.afterFirstFrame();
    });
}

void MainMobileLayout::place()
{
    // The pages run under the bar; pages keep their content clear with `clearance`.
    m_content->setGeometry(rect());
    m_bar->setGeometry(0, height() - m_bar->height(), width(), m_bar->height());
    m_bar->raise();
}

void ExitConfirmDialog::show(QWidget *anchor, std::function<void(bool)> onResult)
{
    showKorvoConfirm(anchor, l10n::text(u"exit_app_title"), l10n::text(u"exit_app_message"),
        l10n::text(u"exit_app"), l10n::text(u"cancel"), std::move(onResult), false, KorvoIcon::login);
}

} // namespace korvo::main
