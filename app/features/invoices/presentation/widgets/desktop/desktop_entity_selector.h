#pragma once

#include "design/foundation/korvo_icons.h"

#include <QAbstractButton>
#include <QColor>
#include <QList>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace korvo {

class KorvoFloatingPanel;
class KorvoModal;
class KorvoSearchList;

// One row a desktop picker offers: a customer, a supplier, a vault, a warehouse...
struct EntityPickerItem {
    qint64 id = 0;
    QString label;
    // A second line (a phone, a company); empty for none.
    QString subtitle;
};

// The rows of any list, through the caller's id, label and second-line functions.
template <typename T, typename IdOf, typename LabelOf>
QList<EntityPickerItem> entityPickerItems(
    const std::vector<T> &rows, IdOf idOf, LabelOf labelOf, std::function<QString(const T &)> subtitleOf = {})
{
    QList<EntityPickerItem> items;
    items.reserve(qsizetype(rows.size()));
    for (const T &row : rows) {
        EntityPickerItem item;
        item.id = idOf(row);
        item.label = labelOf(row);
        if (subtitleOf) {
            item.subtitle = subtitleOf(row);
        }
        items.append(std::move(item));
    }
    return items;
}

// The items whose lower-cased label or second line contains the trimmed, lower-cased search,
// in their order; all of them for a blank search. Nothing else is normalised (digits and
// diacritics compare as they are).
QList<EntityPickerItem> filterEntityItems(const QList<EntityPickerItem> &items, const QString &search);

// A choice: the item's id, or none for the none entry.
using EntityChoice = std::function<void(std::optional<qint64>)>;

// What the picker dialog and the selector's menu offer.
struct EntityPickerList {
    QList<EntityPickerItem> items;
    std::optional<qint64> selectedId;
    bool searchable = true;
    QString searchHint;
    bool allowNone = false;
    QString noneLabel;
    // The entry that starts creating a new item. The menu shows it whenever a callback is
    // given; the dialog only with a label as well.
    std::function<void()> onAddNew;
    QString addNewLabel;
    KorvoIcon addNewIcon = KorvoIcon::add;
};

inline constexpr QRgb kEntityPickerAccent = 0xFF4169E1;

// The modal picker: a 420 px card whose list scrolls beyond 60 % of the window's height. A
// choice closes the dialog first, then reports; the add-new entry closes it, then runs its
// callback. The close button and a click outside close it without a choice.
class EntityPickerDialog : public QWidget {
    Q_OBJECT
public:
    struct Options {
        EntityPickerList list;
        QString title;
        KorvoIcon icon = KorvoIcon::search;
        QColor accent = QColor::fromRgba(kEntityPickerAccent);
        EntityChoice onSelected;
    };
    explicit EntityPickerDialog(Options options, QWidget *parent = nullptr);
    KorvoSearchList *list() const { return m_list; }
    const Options &options() const { return m_options; }

Q_SIGNALS:
    void done();

private:
    QList<std::function<QWidget *()>> rows(const QString &search);
    Options m_options;
    KorvoSearchList *m_list;
};

// Opens the dialog over the anchor's window; nullptr when it has none.
KorvoModal *showDesktopEntityPickerDialog(QWidget *anchor, EntityPickerDialog::Options options);

// A form field showing the chosen item's label (the hint while none is chosen) that opens a
// menu anchored to it, or the picker dialog with `useDialog`. The menu opens below the field,
// above it when less than 300 px remain below; its width is the field's, its height at most
// 300 px. A choice reports first, then closes the menu.
class DesktopEntitySelector : public QAbstractButton {
    Q_OBJECT
public:
    struct Options {
        EntityPickerList list;
        EntityChoice onChanged;
        QString hint;
        KorvoIcon icon = KorvoIcon::none;
        int height = 44;
        bool useDialog = false;
    };
    explicit DesktopEntitySelector(Options options, QWidget *parent = nullptr);
    ~DesktopEntitySelector() override;
    void setOptions(Options options);
    const Options &options() const { return m_options; }

    // Opens from outside (a shortcut): the dialog with `useDialog`, else the menu unless it is
    // open already.
    void open();
    void closeMenu();
    bool isMenuOpen() const { return m_floating != nullptr; }
    bool opensUp() const { return m_openUp; }
    // While the menu is open.
    KorvoSearchList *menu() const { return m_menu; }
    KorvoFloatingPanel *floating() const { return m_floating; }
    // The label shown in the field (the hint when nothing is chosen).
    QString shownText() const;
    bool showsHint() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void openMenu();
    void openDialog();
    void pick(std::optional<qint64> id);
    QList<std::function<QWidget *()>> menuRows(const QString &search);
    Options m_options;
    QPointer<KorvoFloatingPanel> m_floating;
    QPointer<KorvoSearchList> m_menu;
    bool m_openUp = false;
};

} // namespace korvo
