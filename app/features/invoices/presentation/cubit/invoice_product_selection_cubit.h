#pragma once

#include "features/invoices/data/services/cart_collaborators.h"
#include "features/invoices/data/services/cart_guarded_writes.h"
#include "features/invoices/data/services/product_picker_port.h"
#include "features/invoices/presentation/cubit/invoice_product_selection_state.h"

#include <QObject>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

namespace korvo::db {
class AppDatabase;
}
namespace korvo::di {
class ServiceRegistry;
}
namespace korvo::printing {
class InvoiceSettingsService;
}

namespace korvo {

class CartService;
class CustomerLastPriceLookup;
class Delay;
class PreferenceStore;

struct ProductSelectionInputs {
    db::AppDatabase *database = nullptr;
    CartService *cart = nullptr;
    const printing::InvoiceSettingsService *settings = nullptr;
    // Keeps the view choice and the last warehouse.
    PreferenceStore *store = nullptr;
    // Rights and the user's warehouse scope.
    di::ServiceRegistry *registry = nullptr;
    CartCollaborators collaborators {};
    // None: no customer's remembered prices.
    CustomerLastPriceLookup *lastPrices = nullptr;
    // The search pause.
    std::shared_ptr<Delay> delay;
    // Refuses a representative whose van day is not open; none when no van rule applies.
    std::function<QCoro::Task<void>()> requireOpenDay;
    // Pulls the product list now; none without a pull engine.
    std::function<QCoro::Task<void>()> syncProducts;
};

// The product picker of one invoice type: warehouse, category, pages of 20 products with
// their stock and nearest expiry, the search, the view choice and the cart counters. Every
// way into the cart (dialog, card, scan) adds through it.
class InvoiceProductSelectionCubit : public QObject, public ProductPickerPort {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kSearchPause { 300 };

    explicit InvoiceProductSelectionCubit(ProductSelectionInputs inputs, QObject *parent = nullptr);
    ~InvoiceProductSelectionCubit() override;

    const ProductSelectionState &state() const { return m_state; }
    void close();
    bool isClosed() const { return m_closed; }

    void setCustomerId(std::optional<qint64> id) { m_customerId = id; }
    bool isEdit = false;
    // The product action is "show_all" (else the list holds search results only).
    bool showAllProducts() const;

    QCoro::Task<void> loadInitialData(QString invoiceType, QString clear = QStringLiteral("0"));
    QCoro::Task<void> selectWarehouse(std::optional<qint64> warehouseId, std::optional<qint64> categoryId);
    QCoro::Task<void> selectCategory(qint64 categoryId);
    QCoro::Task<void> refreshProducts();
    // Waits for the pause; a newer call replaces a waiting one.
    QCoro::Task<void> searchProducts(QString text);
    QCoro::Task<void> loadMoreProducts();
    void toggleFilter();

    bool requiresCustomerFirst() const;

    // ProductPickerPort
    std::optional<qint64> customerId() const override { return m_customerId; }
    std::optional<qint64> invoiceWarehouseId() const override;
    QCoro::Task<std::optional<double>> customerLastPriceFor(
        QString invoiceType, qint64 productId, qint64 unitId, qint64 variationId) override;
    QCoro::Task<bool> addToCart(AddRequest request) override;
    QCoro::Task<double> getCurrentCartQuantity(
        qint64 productId, QString invoiceType, qint64 variationId) override;
    QCoro::Task<double> getAvailableStockQuantity(
        qint64 productId, qint64 variationId, qint64 warehouseId) override;
    QCoro::Task<QuickAddOutcome> quickAddToCart(
        QString invoiceType, db::Product product, qint64 warehouseId) override;

    QCoro::Task<void> addCustomAmountToCart(QString invoiceType, QString name, double amount);

Q_SIGNALS:
    void stateChanged(const korvo::ProductSelectionState &state);

private:
    struct Page;
    struct Query;
    QCoro::Task<Page> fetchPage(Query query);
    QCoro::Task<void> runSearch(QString query);
    // The first page of the list or search `next` describes; only the newest lands.
    QCoro::Task<void> loadFirstPage(ProductSelectionLoaded next);
    void followCart(const QString &invoiceType);
    CartWritePolicy writePolicy() const;
    // The warehouse of a line whose caller had none.
    std::optional<qint64> lineWarehouseFallback() const;
    void emitState(ProductSelectionState state);
    void emitLoaded(ProductSelectionLoaded loaded);
    void fail(const std::exception_ptr &error);

    ProductSelectionInputs m_in;
    ProductSelectionState m_state;
    CartGuardedWrites m_writes;
    std::optional<qint64> m_customerId;
    bool m_showOnlyWithQuantity = true;
    bool m_closed = false;
    // Only the newest search pause fires, and only the newest first page lands.
    quint64 m_pauseGeneration = 0;
    quint64 m_listGeneration = 0;
    std::shared_ptr<QObject> m_cartWatch;
};

} // namespace korvo
