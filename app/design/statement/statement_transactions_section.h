#pragma once

#include "core/document/statement_entry.h"

#include <QDate>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

class QAbstractScrollArea;
class QVBoxLayout;

namespace korvo {

class KorvoBadge;
class KorvoMenu;
class KorvoSegmented;

enum class StatementKind { all, invoices, receipts };

// A statement line as a list row: kind tile, title and number, meta line, paid and remaining
// pills of an invoice, note; amount and balance at the end; a menu with edit and delete when
// either is given.
class StatementEntryTile : public QWidget {
    Q_OBJECT
public:
    StatementEntryTile(const StatementEntry &entry, std::function<void()> onEdit = {},
        std::function<void()> onDelete = {}, QWidget *parent = nullptr);
    // Both given and above 0 on an invoice line.
    static bool showsPills(const StatementEntry &entry);
    const StatementEntry &entry() const { return m_entry; }
    // Null without edit and delete.
    KorvoMenu *menu() const { return m_menu; }

private:
    StatementEntry m_entry;
    KorvoMenu *m_menu = nullptr;
};

// The band above the lines of one day.
class StatementDayHeader : public QWidget {
    Q_OBJECT
public:
    explicit StatementDayHeader(const QString &label, QWidget *parent = nullptr);
    QString label() const { return m_label; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_label;
};

// A statement's lines grouped by day under a title with their count, filtered between all
// lines, invoices and money lines. The rows are the statement's own; the section sees them as
// entries and hands a money line's row back for editing or deleting. Inside a scrolling page
// the rows are made a page at a time as the scroll nears their end, so a statement of ten
// thousand lines opens at once; outside one every row is made.
class StatementTransactionsSection : public QWidget {
    Q_OBJECT
public:
    // What the rows of one filter are, in order: a band opens each day, a divider separates
    // lines of the same day.
    struct Item {
        enum class Type { day, divider, line };
        Type type;
        // The day's label for a band.
        QString label;
        // Index into the entries for a line.
        int entry = -1;
        bool operator==(const Item &) const = default;
    };
    static bool passes(const StatementEntry &entry, StatementKind kind);
    static QList<Item> layoutOf(
        const QList<StatementEntry> &entries, StatementKind kind, const QDate &today = QDate::currentDate());

    // onEdit and onDelete get the index of the entry's row.
    StatementTransactionsSection(const QString &title, QList<StatementEntry> entries,
        std::function<void(int)> onEdit, std::function<void(int)> onDelete, QWidget *parent = nullptr);

    StatementKind kind() const { return m_kind; }
    void setKind(StatementKind kind);
    // Null while there are no rows.
    KorvoSegmented *filter() const { return m_filter; }
    KorvoBadge *countBadge() const { return m_count; }
    // The widgets in the box, top to bottom: bands, dividers and tiles, or the empty state.
    QList<QWidget *> boxWidgets() const;
    // Bands, dividers and lines of the current filter, and how many of them are made so far.
    int itemCount() const { return int(m_items.size()); }
    int builtItems() const { return m_built; }
    static constexpr int kPageItems = 60;

protected:
    bool event(QEvent *event) override;

private:
    void rebuild();
    void makeItems(int count);
    void makeItemsNearTheEnd();
    void watchScrolling();

    QList<StatementEntry> m_entries;
    std::function<void(int)> m_onEdit;
    std::function<void(int)> m_onDelete;
    StatementKind m_kind = StatementKind::all;
    KorvoSegmented *m_filter = nullptr;
    KorvoBadge *m_count = nullptr;
    QWidget *m_box;
    QVBoxLayout *m_boxLayout;
    QList<Item> m_items;
    int m_built = 0;
    // The scrolling page the section sits in; none outside one, or before it is placed.
    QPointer<QAbstractScrollArea> m_area;
    bool m_placed = false;
};

// The section over a statement's own rows and a conversion to entries.
template <typename T>
StatementTransactionsSection *makeStatementTransactionsSection(const QString &title, QList<T> rows,
    const std::function<StatementEntry(const T &)> &toEntry, std::function<void(const T &)> onEdit,
    std::function<void(const T &)> onDelete, QWidget *parent = nullptr)
{
    QList<StatementEntry> entries;
    entries.reserve(rows.size());
    for (const T &row : rows) {
        entries.append(toEntry(row));
    }
    auto kept = std::make_shared<const QList<T>>(std::move(rows));
    return new StatementTransactionsSection(
        title, std::move(entries), [kept, onEdit](int index) { onEdit(kept->at(index)); },
        [kept, onDelete](int index) { onDelete(kept->at(index)); }, parent);
}

} // namespace korvo
