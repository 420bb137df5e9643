#pragma once

#include "features/invoices/presentation/cubit/invoice_product_selection_state.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class QLineEdit;
class QScrollArea;

namespace korvo {

class InvoiceProductSelectionCubit;
class PosTextField;
class PosSearchResults;

// The search-only layout's product search: typing opens a result list under the field, picked
// with the arrows and Enter or the mouse. The list never takes the focus: every key comes from
// the field, so the cashier keeps typing.
class PosProductSearchField : public QWidget {
    Q_OBJECT
public:
    static constexpr int kFieldWidthUnmeasured = 320;

    struct Options {
        // Wire name in lower case: purchases show the purchase price.
        QString invoiceType;
        // Shown while the field is empty.
        QString keyLabel;
        // Offers "add_as_new_product" when nothing matches; called with the trimmed text.
        std::function<void(const QString &text)> onAddProduct;
        double height = 50;
    };

    PosProductSearchField(InvoiceProductSelectionCubit &picker, Options options, QWidget *parent = nullptr);
    ~PosProductSearchField() override;

    PosTextField *field() const { return m_field; }
    QLineEdit *lineEdit() const;
    bool isOpen() const { return m_open; }
    int highlight() const { return m_highlight; }
    // Null while closed.
    QWidget *resultList() const;
    // The products the list shows now.
    const ProductList &results() const { return m_results; }

    // Arrows, Enter and Escape while the list is open and the field has the focus; true when
    // consumed. Held-key repeats are ignored.
    bool handleKey(int logicalKey, bool isRepeat);

Q_SIGNALS:
    // Every change of the text.
    void changed(const QString &text);
    void selected(const db::Product &product);
    void openChanged(bool open);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void syncOverlay();
    bool shouldShow() const;
    void open();
    void close();
    void moveHighlight(int step);
    void pick(const db::Product &product);
    void addProduct();
    void onState(const ProductSelectionState &state);
    void rebuildList();
    void onListScroll();
    void place();

    InvoiceProductSelectionCubit &m_picker;
    Options m_options;
    PosTextField *m_field;
    QPointer<PosSearchResults> m_list;
    ProductList m_results;
    int m_highlight = 0;
    int m_fieldWidth = kFieldWidthUnmeasured;
    // Rows have a fixed height, so the list's height is known without measuring.
    int m_contentHeight = 0;
    bool m_open = false;
};

} // namespace korvo
