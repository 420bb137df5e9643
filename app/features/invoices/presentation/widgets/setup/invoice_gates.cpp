#include "features/invoices/presentation/widgets/setup/invoice_gates.h"

#include "core/theme/korvo_palette.h"
#include "core/utils/detached_task.h"
#include "di/service_registry.h"
#include "features/invoices/data/services/customer_price/customer_last_price.h"
#include "features/invoices/presentation/widgets/customer_picker/customer_picker_sheet.h"
#include "features/invoices/presentation/widgets/setup/invoice_setup_screen.h"
#include "features/invoices/presentation/widgets/setup/master_data_kinds.h"
#include "router/app_router.h"

#include <QDebug>
#include <QPainter>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

namespace korvo {

namespace {
namespace invoice_gates_cpp {

// The empty page a gate shows while it waits (a check, the customer picker over it).
class BlankPage : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), KorvoColors::bg());
    }
};

void leave(router::AppRouter *router)
{
    if (!router) {
        return;
    }
    if (router->canPop()) {
        router->pop();
    } else {
        router->go(QStringLiteral("/main"));
    }
}

} // namespace invoice_gates_cpp
} // namespace

// ---------------------------------------------------------------- InvoiceSetupGate

InvoiceSetupGate::InvoiceSetupGate(std::function<QWidget *()> screen, di::ServiceRegistry &registry,
    router::AppRouter *router, QWidget *parent)
    : QWidget(parent)
    , m_build(std::move(screen))
    , m_registry(registry)
    , m_router(router)
    , m_stack(new QStackedLayout(this))
    , m_blank(new invoice_gates_cpp::BlankPage(this))
    , m_ready(!registry.isRegistered<InvoiceSetupCheck>())
{
    m_stack->addWidget(m_blank);
    render();
    if (!m_ready) {
        startDetached(check(), QStringLiteral("InvoiceSetupGate: check"));
    }
}

QCoro::Task<void> InvoiceSetupGate::check()
{
    QPointer<InvoiceSetupGate> self(this);
    InvoiceSetupStatus status;
    try {
        auto running = m_registry.get<InvoiceSetupCheck>().run();
        status = co_await std::move(running);
    } catch (const std::exception &error) {
        // A broken check never locks the invoice screens; the save checks again.
        qDebug() << "InvoiceSetupGate: the set-up check failed:" << error.what();
        status = {};
    } catch (...) {
        qDebug() << "InvoiceSetupGate: the set-up check failed";
        status = {};
    }
    if (!self) {
        co_return;
    }
    m_status = status;
    m_ready = !status.isBlocked();
    render();
}

QCoro::Task<void> InvoiceSetupGate::add(MasterDataKind kind)
{
    if (m_adding) {
        co_return;
    }
    QPointer<InvoiceSetupGate> self(this);
    m_adding = true;
    try {
        auto opening = master_data_kinds::openAdd(kind, this, m_registry, m_router);
        co_await std::move(opening);
    } catch (...) {
        if (self) {
            m_adding = false;
        }
        throw;
    }
    if (!self) {
        co_return;
    }
    m_adding = false;
    auto checking = check();
    co_await std::move(checking);
}

void InvoiceSetupGate::close()
{
    invoice_gates_cpp::leave(m_router);
}

void InvoiceSetupGate::render()
{
    if (m_ready) {
        if (m_screen) {
            m_screen->deleteLater();
            m_screen->hide();
            m_screen = nullptr;
        }
        if (!m_guarded && m_build) {
            m_guarded = m_build();
            m_stack->addWidget(m_guarded);
        }
        if (m_guarded) {
            m_stack->setCurrentWidget(m_guarded);
        }
        return;
    }
    if (!m_status) {
        m_stack->setCurrentWidget(m_blank);
        return;
    }
    InvoiceSetupScreen::Options options;
    options.status = *m_status;
    options.onAdd
        = [this](MasterDataKind kind) { startDetached(add(kind), QStringLiteral("InvoiceSetupGate: add")); };
    options.onClose = [this] { close(); };
    options.canAdd = [this](MasterDataKind kind) { return master_data_kinds::canAdd(kind, m_registry); };
    options.offersAdd
        = [this](MasterDataKind kind) { return master_data_kinds::offersAdd(kind, m_registry, m_router); };
    auto *screen = new InvoiceSetupScreen(std::move(options), this);
    m_stack->addWidget(screen);
    m_stack->setCurrentWidget(screen);
    if (m_screen) {
        m_screen->deleteLater();
        m_screen->hide();
    }
    m_screen = screen;
}

// ---------------------------------------------------------------- CustomerFirstGate

CustomerFirstGate::CustomerFirstGate(Inputs inputs, QWidget *parent)
    : QWidget(parent)
    , m_in(std::move(inputs))
    , m_needsPick(applies(m_in.customerId, m_in.invoiceType, m_in.isEdit, m_in.lastPrices))
    , m_customerId(m_in.customerId)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (!m_needsPick) {
        build();
    }
}

bool CustomerFirstGate::applies(std::optional<qint64> customerId, const QString &invoiceType, bool isEdit,
    const CustomerLastPriceLookup *lastPrices)
{
    return !customerId && !isEdit && invoiceType.toLower() == QLatin1String("sale") && lastPrices
        && lastPrices->appliesTo(QStringLiteral("sale"));
}

void CustomerFirstGate::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_needsPick || m_asked || m_customerId) {
        return;
    }
    m_asked = true;
    // Once the page is on screen, so the sheet has a window to open over.
    QTimer::singleShot(0, this, [this] { startDetached(pick(), QStringLiteral("CustomerFirstGate: pick")); });
}

void CustomerFirstGate::paintEvent(QPaintEvent *)
{
    if (!m_guarded) {
        QPainter p(this);
        p.fillRect(rect(), KorvoColors::bg());
    }
}

QCoro::Task<void> CustomerFirstGate::pick()
{
    QPointer<CustomerFirstGate> self(this);
    auto picking = showCustomerPickerSheet(this);
    const std::optional<db::Customer> customer = co_await std::move(picking);
    if (!self) {
        co_return;
    }
    if (!customer) {
        // No sale without its customer while prices follow the customer.
        invoice_gates_cpp::leave(m_in.router);
        co_return;
    }
    m_customerId = customer->id;
    build();
}

void CustomerFirstGate::build()
{
    if (m_guarded || !m_in.builder) {
        return;
    }
    m_guarded = m_in.builder(m_customerId);
    layout()->addWidget(m_guarded);
    update();
}

// ---------------------------------------------------------------- invoice_gates

QWidget *invoice_gates::gatedPicker(const QString &invoiceType, std::optional<qint64> customerId, bool isEdit,
    std::function<QWidget *(std::optional<qint64> customerId)> picker, di::ServiceRegistry &registry)
{
    router::AppRouter *router
        = registry.isRegistered<router::AppRouter>() ? &registry.get<router::AppRouter>() : nullptr;
    const CustomerLastPriceLookup *lastPrices = registry.isRegistered<CustomerLastPriceLookup>()
        ? &registry.get<CustomerLastPriceLookup>()
        : nullptr;
    CustomerFirstGate::Inputs in;
    in.invoiceType = invoiceType;
    in.customerId = customerId;
    in.isEdit = isEdit;
    in.builder = std::move(picker);
    in.lastPrices = lastPrices;
    in.router = router;
    return new InvoiceSetupGate([in] { return new CustomerFirstGate(in); }, registry, router);
}

} // namespace korvo
