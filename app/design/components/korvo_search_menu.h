#pragma once

#include "design/foundation/korvo_icons.h"

#include <QAbstractButton>
#include <QColor>
#include <QPointer>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <optional>

class QHBoxLayout;
class QScrollArea;
class QVBoxLayout;

namespace korvo {

class KorvoLabel;
class KorvoTextField;

// One row of a list menu: a button that holds what the owner lays out in `row()`; tinted while
// highlighted (the current choice), lightly while hovered.
class KorvoMenuRow : public QAbstractButton {
    Q_OBJECT
public:
    explicit KorvoMenuRow(QWidget *parent = nullptr);
    QHBoxLayout *row() const { return m_row; }
    void setHighlighted(bool highlighted);
    bool isHighlighted() const { return m_highlighted; }
    void setAccent(const QColor &accent);
    // A line under the row that sets it off from the rows below.
    void setDividerBelow(bool divider);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QHBoxLayout *m_row;
    QColor m_accent;
    bool m_highlighted = false;
    bool m_hovered = false;
    bool m_divider = false;
};

// A search box over a scrolling column of rows that the owner describes for each search text
// (every edit rebuilds them at once). Rows are made as they come near the view, a page at a
// time, so a list of thousands of parties opens at once. Its height follows the rows up to
// `maxHeight`.
class KorvoSearchList : public QWidget {
    Q_OBJECT
public:
    using RowBuilder = std::function<QWidget *()>;
    using RowsFn = std::function<QList<RowBuilder>(const QString &search)>;
    struct Options {
        bool searchable = true;
        QString searchHint;
        QColor accent;
        int maxHeight = 300;
        // Shown at the end of the search box, when given.
        QWidget *searchTrailing = nullptr;
    };
    static constexpr int kPageRows = 40;
    KorvoSearchList(Options options, RowsFn rows, QWidget *parent = nullptr);

    // Null when not searchable.
    KorvoTextField *searchField() const { return m_search; }
    QString searchText() const;
    void setSearchText(const QString &text);
    void rebuild();
    // The rows made so far, and how many the search gave in all.
    QList<QWidget *> rows() const { return m_rows; }
    int rowCount() const { return int(m_builders.size()); }
    QScrollArea *scrollArea() const { return m_scroll; }
    void setMaxHeight(int maxHeight);
    QSize sizeHint() const override;

private:
    void makeRows(int count);
    void makeRowsNearTheEnd();
    Options m_options;
    RowsFn m_rowsFn;
    KorvoTextField *m_search = nullptr;
    QScrollArea *m_scroll;
    QWidget *m_column;
    QVBoxLayout *m_columnLayout;
    QList<RowBuilder> m_builders;
    QList<QWidget *> m_rows;
};

// A panel that floats over the window next to a field: below it, or above it when `openUp`,
// `gap` pixels away, aligned with the field's left edge in every reading direction. A
// transparent layer under it covers the window; a click on it or Escape closes the panel.
class KorvoFloatingPanel : public QWidget {
    Q_OBJECT
public:
    struct Placement {
        bool openUp = false;
        int gap = 6;
        int width = 240;
        int maxHeight = 300;
    };
    // Nullptr (the panel deleted) when the field has no window.
    static KorvoFloatingPanel *open(QWidget *field, QWidget *panel, Placement placement);
    void close();
    QWidget *panel() const { return m_panel; }
    // Where the panel stands, in window coordinates.
    QRect panelGeometry() const;
    // Places the panel again (its content changed height).
    void place();

    // Whether less than `needed` pixels remain between the field's bottom edge and the bottom
    // of its window.
    static bool opensUp(const QWidget *field, int needed = 300);

Q_SIGNALS:
    void closed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    KorvoFloatingPanel(QWidget *window, QWidget *field, QWidget *panel, Placement placement);
    QPointer<QWidget> m_field;
    QWidget *m_panel;
    Placement m_placement;
    bool m_closed = false;
};

// A searchable drop-down button: it shows the entry whose value equals the current value (the
// hint when none does) and opens a floating menu with a search box at its top; the entries the
// match function accepts for the search text stay in it. A choice reports the entry's value.
class KorvoSearchableDropdown : public QAbstractButton {
    Q_OBJECT
public:
    struct Entry {
        QVariant value;
        // The row's content, laid out into the menu row (and into the button when chosen).
        std::function<void(QHBoxLayout *row, bool inButton)> build;
    };
    struct Options {
        QList<Entry> entries;
        QVariant value;
        QString hint;
        QString searchHint;
        // Whether an entry stays for the search text, as typed.
        std::function<bool(const QVariant &value, const QString &search)> match;
        // A clear button at the end of the search box, while shown; it closes the menu.
        bool showClear = false;
        QColor accent = QColor::fromRgba(0xFF4169E1);
    };
    explicit KorvoSearchableDropdown(Options options, QWidget *parent = nullptr);
    ~KorvoSearchableDropdown() override;
    void setOptions(Options options);
    const Options &options() const { return m_options; }

    void open();
    void close();
    bool isOpen() const { return m_floating != nullptr; }
    // While open: the menu, and the values of the entries it shows.
    KorvoSearchList *menu() const { return m_menu; }
    QList<QVariant> shownValues() const;
    bool showsHint() const;
    QSize sizeHint() const override;

Q_SIGNALS:
    void changed(const QVariant &value);
    void clearRequested();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void rebuildFace();
    QList<KorvoSearchList::RowBuilder> menuRows(const QString &search);
    Options m_options;
    QWidget *m_face;
    QPointer<KorvoFloatingPanel> m_floating;
    QPointer<KorvoSearchList> m_menu;
    QList<QVariant> m_shown;
};

// The panel frame of a floating menu: surface, border, rounded corners, shadow.
void paintFloatingFrame(QPainter &painter, const QRectF &rect);

} // namespace korvo
