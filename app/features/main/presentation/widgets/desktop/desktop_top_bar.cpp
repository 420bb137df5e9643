#include "features/main/presentation/widgets/desktop/desktop_top_bar.h"

#include "core/localisation/translator.h"
#include "core/theme/korvo_palette.h"
#include "core/theme/korvo_text.h"
#include "design/components/korvo_controls.h"
#include "design/components/korvo_dialog.h"
#include "design/foundation/korvo_icon_view.h"
#include "design/foundation/korvo_label.h"
#include "design/foundation/korvo_style.h"

#include <QHBoxLayout>
#include <QPainter>

namespace korvo::main {

namespace {

class TopBarSurface : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), KorvoColors::surface());
        painter.fillRect(QRectF(0, height() - 1, width(), 1), KorvoColors::line());
    }
};

} // namespace

DesktopTopBar::DesktopTopBar(std::vector<NavigationItem> items, int selectedIndex, QString userName,
    bool offlineOnly, TopBarActions actions, QWidget *parent)
    : QWidget(parent)
    , m_items(std::move(items))
{
    setObjectName(QStringLiteral("desktopTopBar"));
    auto *surface = new TopBarSurface(this);
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(surface);
    setFixedHeight(int(KorvoTextScale::fontScaledBy(this, 56, 24)));

    auto *layout = new QHBoxLayout(surface);
    layout->setContentsMargins(20, 0, 20, 1);
    layout->setSpacing(8);
    layout->addWidget(new KorvoLabel(
        l10n::text(u"home"), [] { return KorvoText::body().withColor(KorvoColors::ink3()); }, surface));
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    layout->addWidget(new KorvoIconView(
        rtl ? KorvoIcon::chevronLeft : KorvoIcon::chevronRight, 16, [] { return KorvoColors::ink3(); },
        surface));
    m_current = new KorvoLabel(
        {}, [] { return KorvoText::body().withWeight(600); }, surface);
    m_current->setObjectName(QStringLiteral("breadcrumbCurrent"));
    layout->addWidget(m_current);
    layout->addStretch(1);

    m_trailing = new QWidget(surface);
    auto *trailing = new QHBoxLayout(m_trailing);
    trailing->setContentsMargins(0, 0, 0, 0);
    trailing->setSpacing(8);
    layout->addWidget(m_trailing);

    // The user menu: name and avatar; "?" without a name.
    const QString name = userName.trimmed();
    auto *trigger = new QWidget(surface);
    auto *triggerRow = new QHBoxLayout(trigger);
    triggerRow->setContentsMargins(6, 0, 0, 0);
    triggerRow->setSpacing(8);
    if (!name.isEmpty())
        triggerRow->addWidget(new KorvoLabel(
            name, [] { return KorvoText::body().withWeight(500); }, trigger));
    triggerRow->addWidget(new KorvoAvatar(name.isEmpty() ? QStringLiteral("?") : name, 32, trigger));
    trigger->setCursor(Qt::PointingHandCursor);

    QList<KorvoMenuEntry> entries;
    entries << KorvoMenuEntry::item(KorvoIcon::person, l10n::text(u"profile"), actions.profile);
    if (offlineOnly) {
        entries << KorvoMenuEntry::separator();
        entries << KorvoMenuEntry::item(KorvoIcon::devices, l10n::text(u"switch_user"), actions.switchUser);
    }
    entries << KorvoMenuEntry::separator();
    entries << KorvoMenuEntry::item(KorvoIcon::login, l10n::text(u"logout"), actions.logout, true);
    for (const auto &entry : entries)
        m_menuLabels << entry.label;
    m_menu = new KorvoMenu(trigger, entries, surface);
    m_menu->setObjectName(QStringLiteral("userMenu"));
    layout->addWidget(m_menu);

    setSelectedIndex(selectedIndex);
}

void DesktopTopBar::setSelectedIndex(int index)
{
    const auto it = std::find_if(
        m_items.begin(), m_items.end(), [index](const auto &item) { return item.index == index; });
    m_current->setText(it == m_items.end() ? QString() : l10n::text(it->labelKey));
}

QString DesktopTopBar::breadcrumb() const
{
    return m_current->text();
}

} // namespace korvo::main
