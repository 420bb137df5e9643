#pragma once

#include "features/invoices/presentation/cubit/invoice_product_selection_cubit.h"

#include <QPointer>
#include <QTimer>
#include <QVariantMap>
#include <QWidget>
#include <any>
#include <memory>
#include <optional>

class QHBoxLayout;
class QVBoxLayout;

namespace korvo {

class AnimationClock;
class FlyToCartOverlay;
class InlineCartLines;
class HeldCartsCubit;
class KorvoLabel;
class ProductPictures;
class SelectionCartBar;
class SelectionIconButton;
class SelectionSearchField;
class WedgeScanListener;
struct HidScan;
struct ScannedCode;

namespace router {
class AppRouter;
}

// What the picker route carries: the type as given, the edit flag and invoice id only when an
// extra map came with it, "clear", "scan" and the customer chosen before.
struct PickerRouteInputs {
    QString invoiceType;
    std::optional<bool> isEdit;
    std::optional<QString> invoiceId;
    QString clear = QStringLiteral("0");
    bool scan = false;
    std::optional<qint64> customerId;

    static PickerRouteInputs of(
        const QString &typeText, const QString &clear, const QString &scan, const std::any &extra);
    QVariantMap extra() const;
};

// The phone and tablet point of sale: products by warehouse, category and search into the cart
// of one invoice type, scanned or tapped, and on to the cart page or the checkout.
class InvoiceProductSelectionPage : public QWidget {
    Q_OBJECT
public:
    InvoiceProductSelectionPage(PickerRouteInputs inputs,
        std::shared_ptr<InvoiceProductSelectionCubit> picker, router::AppRouter *router,
        QWidget *parent = nullptr);
    ~InvoiceProductSelectionPage() override;

    InvoiceProductSelectionCubit &picker() const { return *m_picker; }
    SelectionSearchField *searchField() const { return m_search; }
    SelectionCartBar *cartBar() const { return m_cartBar; }
    KorvoLabel *listHeader() const { return m_listHeader; }
    QWidget *productsArea() const { return m_products; }
    SelectionIconButton *customAmountButton() const { return m_customAmount; }
    SelectionIconButton *heldCartsButton() const { return m_held; }
    // Null unless the picker only searches.
    InlineCartLines *inlineCart() const { return m_inlineCart; }
    std::optional<qint64> customerId() const;

    static QString titleKey(const QString &invoiceType);

    void navigateToCart();
    void proceedToInvoiceCreation();
    // New sales with "quick_sale_enabled" finish in the quick sale sheet.
    bool quickSaleActive() const { return m_quickSaleActive; }
    void openQuickSale();
    void handleScan(const ScannedCode &code, bool fromCamera);
    void showQuantityDialogFor(const db::Product &product, std::optional<qint64> unitId = std::nullopt,
        std::optional<qint64> variationId = std::nullopt, bool fromScan = false);

private:
    void onState(const ProductSelectionState &state);
    void renderChips(const ProductSelectionLoaded &loaded);
    void renderProducts(const ProductSelectionState &state);
    QWidget *cardFor(
        const ProductSelectionLoaded &loaded, int index, int columns, bool grid, QWidget *parent);
    void showCamera();
    void addCustomAmount();
    void showHeldCarts();
    void onWedgeScan(const ScannedCode &code, const HidScan &scan);
    QString lowerType() const { return m_in.invoiceType.toLower(); }

    PickerRouteInputs m_in;
    std::shared_ptr<InvoiceProductSelectionCubit> m_picker;
    QPointer<router::AppRouter> m_router;
    std::unique_ptr<ProductPictures> m_pictures;
    AnimationClock *m_clock = nullptr;
    FlyToCartOverlay *m_fly = nullptr;
    InlineCartLines *m_inlineCart = nullptr;
    SelectionIconButton *m_held = nullptr;
    // Follows the held carts of the type for the button's badge.
    std::shared_ptr<HeldCartsCubit> m_heldCarts;
    SelectionIconButton *m_cart = nullptr;
    SelectionSearchField *m_search = nullptr;
    SelectionIconButton *m_customAmount = nullptr;
    SelectionIconButton *m_view = nullptr;
    QWidget *m_categories = nullptr;
    QHBoxLayout *m_categoryRow = nullptr;
    QWidget *m_warehouses = nullptr;
    QHBoxLayout *m_warehouseRow = nullptr;
    KorvoLabel *m_listHeader = nullptr;
    QWidget *m_products = nullptr;
    QVBoxLayout *m_productsLayout = nullptr;
    SelectionCartBar *m_cartBar = nullptr;
    QTimer m_searchDebounce;
    std::unique_ptr<WedgeScanListener> m_wedge;
    std::optional<qint64> m_scannedCustomerId;
    // What the products area shows now, so a state that changes only the counters keeps it.
    std::shared_ptr<const ProductList> m_shownList;
    std::optional<ProductSelectionState::Kind> m_shownKind;
    bool m_shownGrid = false;
    bool m_quickSaleActive = false;
    bool m_quickSaleDirectScan = true;
    bool m_quickSaleDirectTap = false;
    int m_gridColumns = 2;
};

namespace InvoiceProductSelectionPageFactory {
QWidget *create(PickerRouteInputs inputs);
} // namespace InvoiceProductSelectionPageFactory

} // namespace korvo
