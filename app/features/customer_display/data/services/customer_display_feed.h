#pragma once

#include "features/customer_display/data/customer_display_hook.h"
#include "features/customer_display/data/models/customer_display_snapshot.h"
#include "features/invoices/data/models/cart_item_model.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

namespace korvo {

class CustomerDisplayService;

// Turns the till's cart into finished snapshots: every amount, quantity and caption is a text
// in the cashier's language, so the display formats nothing.
class CustomerDisplaySnapshotBuilder {
public:
    using Money = std::function<QCoro::Task<QString>(double amount)>;
    using Translate = std::function<QString(const QString &key)>;

    // The caption keys, in the order they travel.
    static const std::vector<std::pair<QString, QString>> &captionKeys();

    CustomerDisplaySnapshotBuilder(QString storeName, bool rtl, Money money, Translate translate);

    QCoro::Task<CustomerDisplaySnapshot> cart(
        std::vector<CartItemModel> lines, double discount, double subtotal, double total) const;
    CustomerDisplaySnapshot idle() const;
    QCoro::Task<CustomerDisplaySnapshot> paid(
        std::optional<QString> loyalty, double amountPaid, double total) const;

    // One cart line without its total.
    static CustomerDisplayLine lineOf(const CartItemModel &item);

private:
    CustomerDisplaySnapshot base(CustomerDisplayPhase phase) const;

    QString m_storeName;
    bool m_rtl = true;
    Money m_money;
    Translate m_translate;
};

// Follows one point-of-sale screen's cart and checkout and keeps the display in step. Only
// sales and sale returns are shown.
class CustomerDisplayFeed : public QObject, public CustomerDisplayFeedHandle {
    Q_OBJECT
public:
    struct Inputs {
        CustomerDisplayService *service = nullptr;
        CustomerDisplayHook::Screen screen {};
        std::function<QCoro::Task<QString>()> storeName;
        CustomerDisplaySnapshotBuilder::Money money;
        CustomerDisplaySnapshotBuilder::Translate translate;
        // The customer's loyalty line for a saved invoice; none without loyalty.
        std::function<QCoro::Task<std::optional<QString>>(QString invoiceId)> loyaltyLine;
    };

    explicit CustomerDisplayFeed(Inputs inputs, QObject *parent = nullptr);
    // Back to the welcome screen (after any paid hold).
    ~CustomerDisplayFeed() override;

    static bool shows(InvoiceTypeModel type);

    // Reads the store name, opens the display when it is switched on and starts following.
    QCoro::Task<void> start();
    void showPaid(QString invoiceId, double amountPaid, double invoiceTotal) override;
    bool isStarted() const { return m_builder != nullptr; }

private:
    void refresh();
    QCoro::Task<void> push();
    QCoro::Task<void> pushPaid(QString invoiceId, double amountPaid, double invoiceTotal);

    Inputs m_in;
    std::shared_ptr<const CustomerDisplaySnapshotBuilder> m_builder;
    QPointer<QObject> m_cart;
    QPointer<QObject> m_checkout;
    quint64 m_pushes = 0;
};

} // namespace korvo
