#pragma once

#include <QVariant>
#include <QWidget>
#include <functional>
#include <optional>
#include <unordered_set>

class QScrollArea;

namespace korvo {

enum class KorvoTableDensity { compact, comfortable, spacious };

struct KorvoTableMetrics {
    double rowHeight, headerHeight, cellPaddingX, rowPaddingY, fontSize;
    static KorvoTableMetrics of(KorvoTableDensity density);
};

// One column over the screen's row list (rows are addressed by their index in that list).
struct KorvoColumn {
    QString label;
    std::function<QString(int row)> text;
    bool numeric = false;
    bool centered = false;
    bool sortable = false;
    std::function<QVariant(int row)> sortValue;
    std::optional<double> width;
    int flex = 1;

    // A one-line text column; sortable without a key sorts by the text itself.
    static KorvoColumn textColumn(const QString &label, std::function<QString(int)> textOf, int flex = 1,
        bool numeric = false, std::function<QVariant(int)> sortValue = {}, bool sortable = false,
        std::optional<double> width = std::nullopt);
};

enum class KorvoCheckState { none, some, all };

// The list table of the desktop screens: sortable header, client-side pages, check-box
// selection with a bulk bar, per-row actions on hover, skeleton while loading, empty body.
// The screen owns the rows; the table keeps only density, selection, sort and page.
// The widgets given in the options (toolbar widgets, the empty view) belong to the table for
// good: it keeps them across every rebuild, hidden while not shown, and deletes them with
// itself or once setOptions no longer names them. A screen may pass the same widgets again.
class KorvoDataTable : public QWidget {
    Q_OBJECT
public:
    struct Options {
        int rowCount = 0;
        QList<KorvoColumn> columns;
        std::function<QVariant(int row)> rowId; // identity for selection; the index when absent
        bool selectable = false;
        bool rowTappable = false;
        std::function<QWidget *(int row)> rowActions;
        double actionsWidth = 96;
        KorvoTableDensity initialDensity = KorvoTableDensity::comfortable;
        bool showDensityToggle = false;
        QList<QWidget *> toolbarLeading;
        QList<QWidget *> toolbarTrailing;
        std::optional<int> pageSize;
        bool loading = false;
        QWidget *empty = nullptr; // the body while there are no rows; a plain one when absent
        // Builds the bulk bar's actions for the selected rows; absent means no bulk bar.
        std::function<QList<QWidget *>(const QList<int> &rows)> bulkActions;
        bool shrinkWrap = false;
        std::optional<double> maxHeight;
        // A tour anchor id for a row of the page, given the row and its index within the page
        // (0 for the first row of every page); empty for none.
        std::function<QString(int row, int indexInPage)> rowTourId;
    };
    explicit KorvoDataTable(Options options, QWidget *parent = nullptr);
    ~KorvoDataTable() override;

    // New rows or options; density, selection, sort and page are kept (the page re-clamped).
    void setOptions(Options options);
    const Options &options() const { return m_options; }

    KorvoTableDensity density() const { return m_density; }
    void setDensity(KorvoTableDensity density);
    void sortBy(int column);
    std::optional<int> sortColumn() const { return m_sortColumn; }
    bool ascending() const { return m_ascending; }
    QList<int> sortedRows() const;
    QList<int> pageRows() const;
    int page() const { return m_page; }
    int pageCount() const;
    void goToPage(int page);
    // "from–to / total", empty when there is no footer.
    QString footerText() const;
    bool hasFooter() const;
    bool showsSkeleton() const;
    bool showsEmpty() const;

    void toggleRow(int row);
    void toggleAll();
    void clearSelection();
    int selectedCount() const { return static_cast<int>(m_selected.size()); }
    // Rows of the list whose identity is selected, in list order.
    QList<int> selectedRows() const;
    KorvoCheckState headerCheckState() const;
    bool bulkBarShown() const;
    double headerHeight() const;
    double rowHeight() const;
    QRect headerCellRect(int column) const;
    QRect rowRect(int indexInPage) const;
    QWidget *hoveredActions() const;

    // Page tokens: page indices, -1 for a gap.
    static QList<int> pageTokens(int current, int count);

Q_SIGNALS:
    void rowTapped(int row);
    void selectionChanged(const QList<int> &rows);
    void densityChanged(korvo::KorvoTableDensity density);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class KorvoTableParts;
    QVariant idOf(int row) const;
    void emitSelection();
    void rebuildChrome();
    void relayout();
    void clampPage();
    QList<QWidget *> givenWidgets() const;

    // Hashes row identities consistently with QVariant's ==.
    struct IdHash {
        std::size_t operator()(const QVariant &id) const;
    };

    Options m_options;
    KorvoTableDensity m_density;
    std::unordered_set<QVariant, IdHash> m_selected;
    std::optional<int> m_sortColumn;
    bool m_ascending = true;
    int m_page = 0;
    int m_hoverRow = -1;
    QWidget *m_toolbar = nullptr;
    QWidget *m_card = nullptr;
    QWidget *m_header = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_body = nullptr;
    QWidget *m_footer = nullptr;
    QWidget *m_bulkBar = nullptr;
    QWidget *m_actions = nullptr;
    QWidget *m_densitySwitch = nullptr;
    QList<QWidget *> m_rowAnchors;
};

} // namespace korvo
