#pragma once

#include "features/invoices/data/models/cart_item_model.h"
#include "features/invoices/data/models/invoice_details_model.h"
#include "features/invoices/data/services/cart_collaborators.h"
#include "features/invoices/data/services/cart_guarded_writes.h"

#include <QObject>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <utility>
#include <vector>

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

class CartRepository;
class HeldCartRepository;

// The open cart as published: its lines, their amount and tax, and the number of lines.
struct CartLoaded {
    std::vector<CartItemModel> items;
    double totalAmount = 0;
    double totalTax = 0;
    int itemCount = 0;
    InvoiceTypeModel invoiceType = InvoiceTypeModel::Sale;

    // The tax once an invoice discount is spread over the lines in proportion.
    double taxAfterDiscount(double discount) const;
    bool operator==(const CartLoaded &other) const;
};

struct CartState {
    enum class Kind { Initial, Loading, Loaded, Error, Cleared, ItemAdded, ItemUpdated, ItemRemoved };
    Kind kind = Kind::Initial;
    // Loaded (and the type of Cleared).
    CartLoaded loaded;
    // Error: already translated.
    QString message;
    // ItemAdded, ItemUpdated.
    std::optional<CartItemModel> item;
    // ItemRemoved.
    qint64 removedId = 0;

    bool operator==(const CartState &other) const;
    static CartState of(Kind kind);
    static CartState error(QString message);
    static CartState ofLoaded(CartLoaded loaded);
};

struct CartInputs {
    db::AppDatabase *database = nullptr;
    CartRepository *repository = nullptr;
    // Parks the open cart before a load replaces it.
    HeldCartRepository *held = nullptr;
    const printing::InvoiceSettingsService *settings = nullptr;
    // Rights.
    di::ServiceRegistry *registry = nullptr;
    CartCollaborators collaborators {};
};

// One open cart: follows its rows and offers the line edits. Edits go to the database and
// come back through the row watch; the stock and cost checks of an edit run with its write.
class CartCubit : public QObject {
    Q_OBJECT
public:
    // Fills the sale cart and names the order lines it left out.
    using BranchOrderLoader = std::function<QCoro::Task<QStringList>()>;

    explicit CartCubit(CartInputs inputs, QObject *parent = nullptr);
    ~CartCubit() override;

    const CartState &state() const { return m_state; }
    void close();
    bool isClosed() const { return m_closed; }
    std::optional<InvoiceTypeModel> invoiceType() const { return m_type; }

    void initializeCart(InvoiceTypeModel type);
    QCoro::Task<void> updateItemQuantity(qint64 id, double quantity, bool isEdit = false);
    QCoro::Task<void> updateItemPrice(qint64 id, double price);
    // None when saved; otherwise the message to show, and nothing changed.
    QCoro::Task<std::optional<QString>> changeItemUnitAndPrice(CartItemModel line, bool priceEdited,
        std::optional<qint64> priceLevelId, qint64 unitId, double factor, double price);
    QCoro::Task<void> updateItemAddons(qint64 id, std::vector<CartAddon> addons, std::optional<QString> note);
    QCoro::Task<void> removeFromCart(qint64 id);
    QCoro::Task<void> addToCart(CartItemModel line);
    QCoro::Task<void> clearCart();

    // Answers an error, or an empty loaded cart of the target type; the lines arrive
    // through the row watch. The open cart is held first when it has lines.
    QCoro::Task<CartState> loadCartFromInvoice(
        InvoiceDetailsModel invoice, InvoiceTypeModel target, bool isEdit);
    QCoro::Task<QStringList> loadFromBranchOrder(BranchOrderLoader loader);

Q_SIGNALS:
    void stateChanged(const korvo::CartState &state);

private:
    QCoro::Task<void> publish(std::vector<CartItemModel> lines, quint64 generation);
    // The line as last published.
    std::optional<CartItemModel> lineById(qint64 id) const;
    void showLoadedAgain();
    bool negativeStockAllowed() const;
    QCoro::Task<void> holdOpenCart(InvoiceTypeModel type);
    void emitState(CartState state);

    CartInputs m_in;
    CartGuardedWrites m_writes;
    CartState m_state;
    // What a refused edit shows again.
    std::optional<CartState> m_lastLoaded;
    std::optional<InvoiceTypeModel> m_type;
    std::shared_ptr<QObject> m_watch;
    // The newest list of the rows (and every new follow) takes the next number.
    quint64 m_generation = 0;
    // The saved quantities of the invoice this instance loaded for an edit, per (product, unit).
    std::map<std::pair<qint64, qint64>, double> m_remembered;
    bool m_closed = false;
};

} // namespace korvo
