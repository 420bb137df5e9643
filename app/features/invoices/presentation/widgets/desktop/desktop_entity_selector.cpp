#include "features/invoices/presentation/widgets/desktop/desktop_entity_selector.h"

#include "core/localisation/translator.h"
#include "core/theme/korvo_palette.h"
#include "design/components/korvo_button.h"
#include "design/components/korvo_controls.h"
#include "design/components/korvo_dialog.h"
#include "design/components/korvo_fields.h"
#include "design/components/korvo_search_menu.h"
#include "design/foundation/korvo_icon_view.h"
#include "design/foundation/korvo_label.h"
#include "design/foundation/korvo_style.h"
#include "features/invoices/presentation/widgets/sheet_modal.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

namespace korvo {

namespace {
namespace desktop_entity_selector_detail {

constexpr int kMenuMaxHeight = 300;
constexpr int kDialogWidth = 420;

// The label and, when given, the smaller second line.
QWidget *labelColumn(const QString &label, const QString &subtitle, bool selected, const QColor &accent)
{
    auto *column = new QWidget;
    column->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(new KorvoLabel(label, [selected, accent] {
        return selected ? KorvoText::body().withWeight(700).withColor(accent)
                        : KorvoText::body().withColor(KorvoColors::ink());
    }));
    if (!subtitle.isEmpty()) {
        layout->addWidget(
            new KorvoLabel(subtitle, [] { return KorvoText::caption().withColor(KorvoColors::ink3()); }));
    }
    return column;
}

KorvoLabel *noDataLabel()
{
    auto *label = new KorvoLabel(l10n::text(QStringLiteral("no_data")),
        [] { return KorvoText::body().withColor(KorvoColors::ink3()); });
    label->setObjectName(QStringLiteral("noData"));
    label->setAlignment(Qt::AlignCenter);
    label->setContentsMargins(0, 16, 0, 16);
    return label;
}

KorvoMenuRow *noneRow(const EntityPickerList &list, const QColor &accent, bool withIcon)
{
    auto *row = new KorvoMenuRow;
    row->setObjectName(QStringLiteral("noneEntry"));
    row->setAccent(accent);
    row->setHighlighted(!list.selectedId);
    if (withIcon) {
        row->row()->addWidget(new KorvoIconView(KorvoIcon::person, 18, [] { return KorvoColors::ink4(); }));
    }
    auto *label
        = new KorvoLabel(list.noneLabel, [] { return KorvoText::body().withColor(KorvoColors::ink3()); });
    row->row()->addWidget(label, 1);
    if (withIcon && !list.selectedId) {
        row->row()->addWidget(new KorvoIconView(KorvoIcon::check, 18, [accent] { return accent; }));
    }
    return row;
}

KorvoMenuRow *addNewRow(const EntityPickerList &list, const QColor &accent)
{
    auto *row = new KorvoMenuRow;
    row->setObjectName(QStringLiteral("addNewEntry"));
    row->setAccent(accent);
    row->row()->addWidget(new KorvoIconView(list.addNewIcon, 18, [accent] { return accent; }));
    row->row()->addWidget(new KorvoLabel(list.addNewLabel,
                              [accent] { return KorvoText::body().withWeight(600).withColor(accent); }),
        1);
    return row;
}

// The dialog's add-new entry: framed and tinted in the accent.
class FramedAddNewRow : public KorvoMenuRow {
public:
    using KorvoMenuRow::KorvoMenuRow;
    QColor accent;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        korvo_ui::paintBox(painter, QRectF(rect()).adjusted(4.5, 2.5, -4.5, -2.5), 10,
            KorvoColors::withOpacity(accent, underMouse() ? 0.14 : 0.08),
            KorvoColors::withOpacity(accent, 0.5));
    }
};

using RowBuilders = QList<KorvoSearchList::RowBuilder>;

// The none entry, the items matching the search, and "no_data" when none match: the same rows
// in the menu and in the dialog, whose look adds initial badges and a check mark.
void appendChoiceRows(RowBuilders &rows, const EntityPickerList &list, const QString &search,
    const QColor &accent, bool dialogLook, QObject *context, const EntityChoice &onPick)
{
    if (list.allowNone) {
        rows.append([list, accent, dialogLook, context, onPick]() -> QWidget * {
            KorvoMenuRow *row = noneRow(list, accent, dialogLook);
            QObject::connect(row, &QAbstractButton::clicked, context, [onPick] { onPick(std::nullopt); });
            return row;
        });
    }
    const QList<EntityPickerItem> items = filterEntityItems(list.items, search);
    for (const EntityPickerItem &item : items) {
        const bool selected = list.selectedId == item.id;
        rows.append([item, selected, accent, dialogLook, context, onPick]() -> QWidget * {
            auto *row = new KorvoMenuRow;
            row->setAccent(accent);
            row->setHighlighted(selected);
            if (dialogLook) {
                auto *badge = new KorvoAvatar(item.label, 32);
                badge->setColors(KorvoColors::withOpacity(accent, 0.14), accent);
                row->row()->addWidget(badge);
            }
            row->row()->addWidget(labelColumn(item.label, item.subtitle, selected, accent), 1);
            if (dialogLook && selected) {
                row->row()->addWidget(new KorvoIconView(KorvoIcon::check, 18, [accent] { return accent; }));
            }
            const qint64 id = item.id;
            QObject::connect(row, &QAbstractButton::clicked, context, [onPick, id] { onPick(id); });
            return row;
        });
    }
    if (items.isEmpty()) {
        rows.append([]() -> QWidget * { return noDataLabel(); });
    }
}

} // namespace desktop_entity_selector_detail
} // namespace

QList<EntityPickerItem> filterEntityItems(const QList<EntityPickerItem> &items, const QString &search)
{
    const QString needle = search.trimmed().toLower();
    if (needle.isEmpty()) {
        return items;
    }
    QList<EntityPickerItem> kept;
    for (const EntityPickerItem &item : items) {
        if (item.label.toLower().contains(needle) || item.subtitle.toLower().contains(needle)) {
            kept.append(item);
        }
    }
    return kept;
}

EntityPickerDialog::EntityPickerDialog(Options options, QWidget *parent)
    : QWidget(parent)
    , m_options(std::move(options))
{
    setObjectName(QStringLiteral("entityPickerDialog"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    KorvoSearchList::Options listOptions;
    listOptions.searchable = m_options.list.searchable;
    listOptions.searchHint = m_options.list.searchHint;
    listOptions.accent = m_options.accent;
    listOptions.maxHeight = 480;
    m_list = new KorvoSearchList(
        listOptions, [this](const QString &search) { return rows(search); }, this);
    column->addWidget(m_list);
}

QList<KorvoSearchList::RowBuilder> EntityPickerDialog::rows(const QString &search)
{
    namespace d = desktop_entity_selector_detail;
    const EntityPickerList &list = m_options.list;
    const QColor accent = m_options.accent;
    d::RowBuilders rows;
    if (list.onAddNew && !list.addNewLabel.isEmpty()) {
        rows.append([this, list, accent]() -> QWidget * {
            auto *row = new d::FramedAddNewRow;
            row->accent = accent;
            row->setObjectName(QStringLiteral("addNewEntry"));
            row->row()->setContentsMargins(14, 10, 14, 10);
            row->row()->addWidget(new KorvoIconView(list.addNewIcon, 18, [accent] { return accent; }));
            row->row()->addWidget(
                new KorvoLabel(list.addNewLabel,
                    [accent] { return KorvoText::body().withWeight(600).withColor(accent); }),
                1);
            const auto onAddNew = list.onAddNew;
            connect(row, &QAbstractButton::clicked, this, [this, onAddNew] {
                Q_EMIT done();
                onAddNew();
            });
            return row;
        });
    }
    d::appendChoiceRows(rows, list, search, accent, true, this, [this](std::optional<qint64> id) {
        // Closes first, then reports.
        const EntityChoice onSelected = m_options.onSelected;
        Q_EMIT done();
        if (onSelected) {
            onSelected(id);
        }
    });
    return rows;
}

KorvoModal *showDesktopEntityPickerDialog(QWidget *anchor, EntityPickerDialog::Options options)
{
    namespace d = desktop_entity_selector_detail;
    QWidget *window = anchor ? anchor->window() : nullptr;
    if (!window) {
        return nullptr;
    }
    auto *dialog = new EntityPickerDialog(std::move(options));
    dialog->list()->setMaxHeight(std::max(160, int(window->height() * 0.6)));
    dialog->setMinimumWidth(d::kDialogWidth - 48);
    KorvoDialogCard::Options card;
    card.title = dialog->options().title;
    card.icon = dialog->options().icon;
    card.accentColor = dialog->options().accent;
    card.body = dialog;
    card.maxWidth = d::kDialogWidth;
    card.showClose = true;
    KorvoModal *modal = openDialogCard(anchor, card);
    if (!modal) {
        return nullptr;
    }
    if (auto *dialogCard = qobject_cast<KorvoDialogCard *>(modal->content())) {
        if (dialogCard->closeButton()) {
            setKorvoTooltip(dialogCard->closeButton(), l10n::text(QStringLiteral("cancel")));
        }
    }
    QPointer<KorvoModal> guard(modal);
    QObject::connect(dialog, &EntityPickerDialog::done, modal, [guard] {
        if (guard) {
            guard->finish(1);
        }
    });
    if (dialog->list()->searchField()) {
        dialog->list()->searchField()->lineEdit()->setFocus(Qt::OtherFocusReason);
    }
    return modal;
}

DesktopEntitySelector::~DesktopEntitySelector()
{
    // The menu lives on the window; its rows call back into this field.
    closeMenu();
}

DesktopEntitySelector::DesktopEntitySelector(Options options, QWidget *parent)
    : QAbstractButton(parent)
    , m_options(std::move(options))
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_options.useDialog) {
            openDialog();
        } else if (isMenuOpen()) {
            closeMenu();
        } else {
            openMenu();
        }
    });
}

void DesktopEntitySelector::setOptions(Options options)
{
    m_options = std::move(options);
    updateGeometry();
    update();
    if (m_menu) {
        m_menu->rebuild();
    }
}

void DesktopEntitySelector::open()
{
    if (m_options.useDialog) {
        openDialog();
    } else if (!isMenuOpen()) {
        openMenu();
    }
}

void DesktopEntitySelector::openMenu()
{
    namespace d = desktop_entity_selector_detail;
    m_openUp = KorvoFloatingPanel::opensUp(this, d::kMenuMaxHeight);
    KorvoSearchList::Options listOptions;
    listOptions.searchable = m_options.list.searchable;
    listOptions.searchHint = m_options.list.searchHint;
    listOptions.accent = QColor::fromRgba(kEntityPickerAccent);
    listOptions.maxHeight = d::kMenuMaxHeight;
    // A new list each time: the search starts empty at every opening.
    auto *menu = new KorvoSearchList(listOptions, [this](const QString &search) { return menuRows(search); });
    m_menu = menu;
    KorvoFloatingPanel::Placement placement;
    placement.openUp = m_openUp;
    placement.width = width() > 0 ? width() : 240;
    placement.maxHeight = d::kMenuMaxHeight;
    m_floating = KorvoFloatingPanel::open(this, menu, placement);
    if (!m_floating) {
        return;
    }
    connect(m_floating, &KorvoFloatingPanel::closed, this, [this] {
        m_floating = nullptr;
        m_menu = nullptr;
        update();
    });
    if (menu->searchField()) {
        menu->searchField()->lineEdit()->setFocus(Qt::PopupFocusReason);
    }
    update();
}

void DesktopEntitySelector::closeMenu()
{
    if (m_floating) {
        m_floating->close();
    }
}

void DesktopEntitySelector::openDialog()
{
    EntityPickerDialog::Options options;
    options.list = m_options.list;
    options.title = m_options.hint;
    if (m_options.icon != KorvoIcon::none) {
        options.icon = m_options.icon;
    }
    options.onSelected = m_options.onChanged;
    showDesktopEntityPickerDialog(this, std::move(options));
}

void DesktopEntitySelector::pick(std::optional<qint64> id)
{
    if (m_options.onChanged) {
        m_options.onChanged(id);
    }
    closeMenu();
}

QList<KorvoSearchList::RowBuilder> DesktopEntitySelector::menuRows(const QString &search)
{
    namespace d = desktop_entity_selector_detail;
    const EntityPickerList &list = m_options.list;
    const QColor accent = QColor::fromRgba(kEntityPickerAccent);
    d::RowBuilders rows;
    if (list.onAddNew) {
        rows.append([this, list, accent]() -> QWidget * {
            KorvoMenuRow *row = d::addNewRow(list, accent);
            row->setDividerBelow(true);
            const auto onAddNew = list.onAddNew;
            connect(row, &QAbstractButton::clicked, this, [this, onAddNew] {
                closeMenu();
                onAddNew();
            });
            return row;
        });
    }
    d::appendChoiceRows(
        rows, list, search, accent, false, this, [this](std::optional<qint64> id) { pick(id); });
    return rows;
}

bool DesktopEntitySelector::showsHint() const
{
    if (!m_options.list.selectedId) {
        return true;
    }
    for (const EntityPickerItem &item : m_options.list.items) {
        if (item.id == *m_options.list.selectedId) {
            return false;
        }
    }
    return true;
}

QString DesktopEntitySelector::shownText() const
{
    if (m_options.list.selectedId) {
        for (const EntityPickerItem &item : m_options.list.items) {
            if (item.id == *m_options.list.selectedId) {
                return item.label;
            }
        }
    }
    return m_options.hint;
}

QSize DesktopEntitySelector::sizeHint() const
{
    return { 240, m_options.height };
}

void DesktopEntitySelector::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor accent = QColor::fromRgba(kEntityPickerAccent);
    const bool open = isMenuOpen();
    korvo_ui::paintBox(painter, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, KorvoColors::surface(),
        open ? accent : (hasFocus() ? KorvoColors::lineStrong() : KorvoColors::line()), open ? 2.0 : 1.0);
    const double scale = KorvoTextScale::fontScale(this);
    double start = 12;
    if (m_options.icon != KorvoIcon::none) {
        paintIcon(
            painter, m_options.icon, korvo_ui::mirrored(this, QRectF(start, 0, 20, height())), 20, accent);
        start += 28;
    }
    const double arrow = 20;
    const QRectF textRect
        = korvo_ui::mirrored(this, QRectF(start, 0, width() - start - arrow - 20, height()));
    const bool hint = showsHint();
    korvo_ui::drawText(painter, textRect, shownText(), KorvoText::body(), scale,
        Qt::AlignLeading | Qt::AlignVCenter, hint ? KorvoColors::ink4() : KorvoColors::ink());
    paintIcon(painter, open ? KorvoIcon::arrowUp : KorvoIcon::chevronDown,
        korvo_ui::mirrored(this, QRectF(width() - arrow - 10, 0, arrow, height())), 18, KorvoColors::ink3());
}

} // namespace korvo
