#pragma once

#include <QHash>
#include <QPointer>
#include <QWidget>

class QHBoxLayout;

namespace korvo {

class InvoiceProductSelectionCubit;
class KorvoSelect;
class PosIconButton;
class PosProductSearchField;
class PosScanHandler;
class PosTextField;
struct ProductSelectionState;

// The header of the search-only layout, in one framed row: the barcode field, the product
// search with its result list, the warehouse picker, and the custom amount (sales and
// quotations) and new product buttons.
class PosSearchOnlyHeader : public QWidget {
    Q_OBJECT
public:
    struct Options {
        // Wire name in lower case.
        QString invoiceType;
        // Key labels of the shortcuts by name ("barcode", "search", "customAmount",
        // "newProduct").
        QHash<QString, QString> keyLabels;
    };

    PosSearchOnlyHeader(InvoiceProductSelectionCubit &picker, PosScanHandler &scans, Options options,
        QWidget *parent = nullptr);

    PosTextField *barcodeField() const { return m_barcode; }
    PosProductSearchField *searchField() const { return m_search; }
    // Null while no warehouse is loaded.
    KorvoSelect *warehousePicker() const { return m_warehouse; }
    PosIconButton *customAmountButton() const { return m_customAmount; }
    PosIconButton *newProductButton() const { return m_newProduct; }

Q_SIGNALS:
    void customAmountRequested();
    // The result list opened or closed: the screen's Enter stays out of the way while open.
    void searchResultsOpenChanged(bool open);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void onState(const ProductSelectionState &state);

    InvoiceProductSelectionCubit &m_picker;
    QPointer<PosScanHandler> m_scans;
    Options m_options;
    QHBoxLayout *m_row = nullptr;
    PosTextField *m_barcode = nullptr;
    PosProductSearchField *m_search = nullptr;
    QWidget *m_warehouseSlot = nullptr;
    KorvoSelect *m_warehouse = nullptr;
    PosIconButton *m_customAmount = nullptr;
    PosIconButton *m_newProduct = nullptr;
};

} // namespace korvo
