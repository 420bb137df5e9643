#pragma once

#include "design/foundation/korvo_icons.h"

#include <QAbstractButton>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

class QVBoxLayout;

namespace korvo {

class KorvoLabel;
class KorvoModal;
class KorvoTextField;

// One entry of a quick sale picker: a vault or customer id (0 for no customer) and its text.
struct QuickSaleOption {
    qint64 value = 0;
    QString label;
    bool operator==(const QuickSaleOption &) const = default;
};

// The entries a query keeps: all for an empty query, else those whose label holds it, in any
// letter case, anywhere; the query is taken as typed.
std::vector<QuickSaleOption> visibleQuickSaleOptions(
    const std::vector<QuickSaleOption> &options, const QString &query);

// A tile showing a current choice; a tile without an action is inert.
class QuickSalePickerTile : public QAbstractButton {
    Q_OBJECT
public:
    struct Options {
        KorvoIcon icon = KorvoIcon::none;
        QString label;
        QString value;
        // Nothing chosen yet: the value is shown muted.
        bool placeholder = false;
        bool interactive = true;
    };
    explicit QuickSalePickerTile(Options options, QWidget *parent = nullptr);
    const Options &options() const { return m_options; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Options m_options;
};

// The list of a picker with its title, close button and, for long lists, a search field.
class QuickSalePickerSheet : public QWidget {
    Q_OBJECT
public:
    // Lists longer than this get a search field.
    static constexpr size_t kSearchFrom = 9;

    QuickSalePickerSheet(const QString &title, std::vector<QuickSaleOption> options,
        std::optional<qint64> selected, QWidget *parent = nullptr);
    // Null for short lists.
    KorvoTextField *searchField() const { return m_search; }
    QAbstractButton *closeButton() const { return m_close; }
    void setQuery(const QString &query);
    const std::vector<QuickSaleOption> &visible() const { return m_visible; }
    // The row of a visible entry, for taps.
    QAbstractButton *rowAt(size_t index) const;
    QSize sizeHint() const override;

Q_SIGNALS:
    void picked(qint64 value);
    void closeRequested();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void renderRows();

    std::vector<QuickSaleOption> m_options;
    std::optional<qint64> m_selected;
    std::vector<QuickSaleOption> m_visible;
    KorvoTextField *m_search = nullptr;
    QAbstractButton *m_close = nullptr;
    QVBoxLayout *m_rows = nullptr;
    std::vector<QAbstractButton *> m_rowButtons;
};

// Keeps a quick sale sheet on the bottom edge of its modal layer, as wide as it asks (within the
// layer) and at most `heightShare` of the layer's height.
void keepQuickSaleSheetAtBottom(KorvoModal *modal, QWidget *sheet, double heightShare);

// Opens the picker as a sheet over the anchor's window, at most 70 % of its height; `onResult`
// gets the picked value, or none when it was closed without a pick.
KorvoModal *openQuickSalePicker(QWidget *anchor, std::vector<QuickSaleOption> options,
    std::optional<qint64> selected, const QString &title,
    std::function<void(std::optional<qint64>)> onResult);

QCoro::Task<std::optional<qint64>> showQuickSalePicker(
    QWidget *anchor, std::vector<QuickSaleOption> options, std::optional<qint64> selected, QString title);

} // namespace korvo
