#include "design/layout/system_bars.h"

#include "core/theme/korvo_palette.h"

#include <QEvent>
#include <QLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace korvo {

using system_bars_colors::BarView;

PageScaffold::PageScaffold(QWidget *parent)
    : QWidget(parent)
    , m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
}

void PageScaffold::place(QPointer<QWidget> &slot, QWidget *widget, int index)
{
    if (slot) {
        m_layout->removeWidget(slot);
        slot->deleteLater();
    }
    slot = widget;
    if (widget) {
        m_layout->insertWidget(index, widget, widget == m_body ? 1 : 0);
    }
}

void PageScaffold::setAppBar(QWidget *appBar, bool standard)
{
    m_standardAppBar = standard;
    place(m_appBar, appBar, 0);
}

void PageScaffold::setBody(QWidget *body)
{
    if (m_body) {
        m_layout->removeWidget(m_body);
        m_body->deleteLater();
    }
    m_body = body;
    if (body) {
        m_layout->insertWidget(m_appBar ? 1 : 0, body, 1);
    }
}

void PageScaffold::setBottomBar(QWidget *bottomBar)
{
    place(m_bottomBar, bottomBar, m_layout->count());
}

void PageScaffold::setBackground(std::optional<QColor> colour)
{
    m_background = std::move(colour);
    update();
}

void PageScaffold::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), KorvoColors::bg());
    if (m_background) {
        painter.fillRect(rect(), *m_background);
    }
}

SystemBars::SystemBars(QWidget *child, Options options, QWidget *parent)
    : QWidget(parent)
    , m_child(child)
    , m_options(std::move(options))
    , m_registry(&systemBars())
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (m_child) {
        layout->addWidget(m_child);
    }
    sync();
}

SystemBars::~SystemBars()
{
    if (m_entry && m_registry) {
        m_registry->remove(*m_entry);
    }
}

void SystemBars::setOptions(Options options)
{
    m_options = std::move(options);
    sync();
}

system_bars_colors::BarTheme SystemBars::currentTheme()
{
    return { KorvoColors::bg(), std::nullopt, KorvoColors::surface() };
}

std::shared_ptr<const BarView> SystemBars::describe(const QWidget *widget)
{
    if (widget == nullptr) {
        return nullptr;
    }
    auto view = std::make_shared<BarView>();
    // A filled widget shows its background; a widget that only frames one other widget
    // (padding, safe area) shows what that one shows.
    if (widget->autoFillBackground()) {
        view->kind = BarView::Kind::coloredBox;
        view->color = widget->palette().color(widget->backgroundRole());
        return view;
    }
    const QVariant declared = widget->property("barColor");
    if (declared.canConvert<QColor>() && declared.value<QColor>().isValid()) {
        view->kind = BarView::Kind::decoratedBox;
        view->boxColor = declared.value<QColor>();
        return view;
    }
    if (const QLayout *layout = widget->layout(); layout != nullptr && layout->count() == 1) {
        if (const QWidget *only = layout->itemAt(0)->widget()) {
            view->kind = BarView::Kind::wrapper;
            view->child = describe(only);
            return view;
        }
    }
    return view;
}

std::optional<system_bars_colors::ScaffoldView> SystemBars::describePage(const QWidget *page)
{
    const auto *scaffold = qobject_cast<const PageScaffold *>(page);
    if (scaffold == nullptr) {
        return std::nullopt;
    }
    system_bars_colors::ScaffoldView view;
    view.background = scaffold->background();
    view.standardAppBar = scaffold->hasStandardAppBar();
    if (view.standardAppBar && scaffold->appBar() && scaffold->appBar()->autoFillBackground()) {
        view.appBarBackground = scaffold->appBar()->palette().color(scaffold->appBar()->backgroundRole());
    }
    view.appBar = describe(scaffold->appBar());
    view.bottomBar = describe(scaffold->bottomBar());
    return view;
}

void SystemBars::sync()
{
    if (!m_options.enabled) {
        if (m_entry) {
            const SystemBarsRegistry::EntryId id = *m_entry;
            m_entry.reset();
            if (m_registry)
                m_registry->remove(id);
        }
        return;
    }
    const std::optional<system_bars_colors::ScaffoldView> page
        = m_options.fromChild ? describePage(m_child) : std::nullopt;
    const auto [top, bottom] = system_bars_colors::resolveSystemBarColors(
        currentTheme(), page ? &*page : nullptr, m_options.navigationBarColor, m_options.statusBarColor);
    if (m_entry && top == m_top && bottom == m_bottom) {
        return;
    }
    m_top = top;
    m_bottom = bottom;
    if (!m_registry)
        return;
    if (m_entry) {
        m_registry->update(*m_entry, m_top, m_bottom);
    } else {
        m_entry = m_registry->add(m_top, m_bottom);
    }
}

void SystemBars::changeEvent(QEvent *event)
{
    // A new palette (light or dark) changes the frame's fallback colours.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) {
        sync();
    }
    QWidget::changeEvent(event);
}

} // namespace korvo
