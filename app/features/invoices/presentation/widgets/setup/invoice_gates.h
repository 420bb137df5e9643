#pragma once

#include "features/invoices/data/services/invoice_setup_check.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class QStackedLayout;

namespace korvo {

class CustomerLastPriceLookup;
class InvoiceSetupScreen;

namespace di {
class ServiceRegistry;
}
namespace router {
class AppRouter;
}

// Holds an invoice screen back behind the set-up checklist while a category, a warehouse or a
// cash vault is missing or out of the user's reach. The screen is built only once the way is
// clear; without a registered check it is built at once. A check that fails lets the user
// through: the save checks again.
class InvoiceSetupGate : public QWidget {
    Q_OBJECT
public:
    InvoiceSetupGate(std::function<QWidget *()> screen, di::ServiceRegistry &registry,
        router::AppRouter *router, QWidget *parent = nullptr);

    bool isReady() const { return m_ready; }
    const std::optional<InvoiceSetupStatus> &status() const { return m_status; }
    // Null unless the checklist shows.
    InvoiceSetupScreen *setupScreen() const { return m_screen; }
    // Null until ready.
    QWidget *guarded() const { return m_guarded; }
    bool isAdding() const { return m_adding; }

    QCoro::Task<void> check();
    // Opens the kind's add page, then checks again; a second call while one is open does nothing.
    QCoro::Task<void> add(MasterDataKind kind);
    // Back, or to "/main" when there is nothing to go back to.
    void close();

private:
    void render();

    std::function<QWidget *()> m_build;
    di::ServiceRegistry &m_registry;
    QPointer<router::AppRouter> m_router;
    QStackedLayout *m_stack;
    QWidget *m_blank;
    InvoiceSetupScreen *m_screen = nullptr;
    QWidget *m_guarded = nullptr;
    std::optional<InvoiceSetupStatus> m_status;
    bool m_ready = false;
    bool m_adding = false;
};

// While sales are priced at each customer's last price, a new sale asks for its customer
// before the product picker opens; the picker then gets that customer. Closing the customer
// picker without a choice leaves the route.
class CustomerFirstGate : public QWidget {
    Q_OBJECT
public:
    struct Inputs {
        QString invoiceType;
        std::optional<qint64> customerId;
        bool isEdit = false;
        std::function<QWidget *(std::optional<qint64> customerId)> builder;
        // None: customer prices never apply.
        const CustomerLastPriceLookup *lastPrices = nullptr;
        router::AppRouter *router = nullptr;
    };
    explicit CustomerFirstGate(Inputs inputs, QWidget *parent = nullptr);

    static bool applies(std::optional<qint64> customerId, const QString &invoiceType, bool isEdit,
        const CustomerLastPriceLookup *lastPrices);

    bool needsPick() const { return m_needsPick; }
    std::optional<qint64> customerId() const { return m_customerId; }
    // Null until built.
    QWidget *guarded() const { return m_guarded; }

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QCoro::Task<void> pick();
    void build();

    Inputs m_in;
    bool m_needsPick;
    bool m_asked = false;
    std::optional<qint64> m_customerId;
    QWidget *m_guarded = nullptr;
};

// The product picker route's page: the set-up gate around the customer-first gate around the
// picker.
namespace invoice_gates {
QWidget *gatedPicker(const QString &invoiceType, std::optional<qint64> customerId, bool isEdit,
    std::function<QWidget *(std::optional<qint64> customerId)> picker, di::ServiceRegistry &registry);
} // namespace invoice_gates

} // namespace korvo
