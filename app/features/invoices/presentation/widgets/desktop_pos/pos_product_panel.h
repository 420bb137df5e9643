#pragma once

#include "features/invoices/presentation/cubit/invoice_product_selection_state.h"
#include "features/invoices/presentation/widgets/selection/product_card_extras_view.h"

#include <QHash>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

class QAbstractButton;
class QScrollArea;
class QVBoxLayout;

namespace korvo {

class InvoiceProductSelectionCubit;
class LoadMoreScrollListener;
class PosIconButton;
class PosScanHandler;
class PosTextField;
class ProductPictures;
class ProductRowsSliver;

namespace printing {
class InvoiceSettingsService;
}

// The product pane of the point of sale's grid layout: toolbar (barcode field, search, view
// switch, custom amount, new product), category and warehouse chips, and the products as a grid
// of cards or a list of rows, a page at a time as the cashier scrolls.
class PosProductPanel : public QWidget {
    Q_OBJECT
public:
    struct Options {
        // Wire name in lower case.
        QString invoiceType;
        // Key labels of the shortcuts by name ("barcode", "search", "customAmount",
        // "newProduct"); a missing one shows no key.
        QHash<QString, QString> keyLabels;
        // The grid columns setting; 5 columns at most without it.
        printing::InvoiceSettingsService *settings = nullptr;
        ProductCardSources sources;
    };

    PosProductPanel(InvoiceProductSelectionCubit &picker, PosScanHandler &scans, Options options,
        QWidget *parent = nullptr);
    ~PosProductPanel() override;

    PosTextField *barcodeField() const { return m_barcode; }
    PosTextField *searchField() const { return m_search; }
    PosIconButton *viewSwitch() const { return m_view; }
    // Null unless the type is a sale or a quotation.
    PosIconButton *customAmountButton() const { return m_customAmount; }
    // Null unless products can be added from the screen.
    PosIconButton *newProductButton() const { return m_newProduct; }
    QWidget *filters() const { return m_filters; }
    QWidget *productArea() const { return m_area; }
    // Null unless products are shown.
    ProductRowsSliver *productRows() const { return m_sliver; }
    // The grid's columns at its current width; 0 while the list or no grid is shown.
    int columns() const;

Q_SIGNALS:
    void customAmountRequested();

private:
    void onState(const ProductSelectionState &state);
    void renderFilters(const ProductSelectionLoaded &loaded);
    void renderProducts(const ProductSelectionState &state);
    int gridSetting() const;
    QWidget *cardFor(const ProductSelectionLoaded &loaded, int index, bool rowHasImage, QWidget *parent);

    InvoiceProductSelectionCubit &m_picker;
    QPointer<PosScanHandler> m_scans;
    Options m_options;
    std::unique_ptr<ProductPictures> m_pictures;
    PosTextField *m_barcode = nullptr;
    PosTextField *m_search = nullptr;
    PosIconButton *m_view = nullptr;
    PosIconButton *m_customAmount = nullptr;
    PosIconButton *m_newProduct = nullptr;
    QWidget *m_filters = nullptr;
    QVBoxLayout *m_filtersLayout = nullptr;
    QWidget *m_area = nullptr;
    QVBoxLayout *m_areaLayout = nullptr;
    ProductRowsSliver *m_sliver = nullptr;
    LoadMoreScrollListener *m_loadMore = nullptr;
    QString m_filtersKey;
    std::shared_ptr<const ProductList> m_shownList;
    std::optional<ProductSelectionState::Kind> m_shownKind;
    bool m_shownListView = false;
};

} // namespace korvo
