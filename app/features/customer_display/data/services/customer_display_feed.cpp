#include "features/customer_display/data/services/customer_display_feed.h"

#include "core/formatting/currency_formatter.h"
#include "core/utils/detached_task.h"
#include "features/customer_display/data/services/customer_display_service.h"
#include "features/invoices/presentation/cubit/cart_cubit.h"
#include "features/invoices/presentation/cubit/invoice_creation_cubit.h"
#include "features/invoices/presentation/cubit/invoice_totals.h"

namespace korvo {

const std::vector<std::pair<QString, QString>> &CustomerDisplaySnapshotBuilder::captionKeys()
{
    static const std::vector<std::pair<QString, QString>> keys {
        { QStringLiteral("welcome"), QStringLiteral("customer_display_welcome") },
        { QStringLiteral("items"), QStringLiteral("customer_display_items") },
        { QStringLiteral("subtotal"), QStringLiteral("customer_display_subtotal") },
        { QStringLiteral("discount"), QStringLiteral("customer_display_discount") },
        { QStringLiteral("total"), QStringLiteral("customer_display_total") },
        { QStringLiteral("paid"), QStringLiteral("customer_display_paid") },
        { QStringLiteral("change"), QStringLiteral("customer_display_change") },
        { QStringLiteral("thanks"), QStringLiteral("customer_display_thanks") },
    };
    return keys;
}

CustomerDisplaySnapshotBuilder::CustomerDisplaySnapshotBuilder(
    QString storeName, bool rtl, Money money, Translate translate)
    : m_storeName(std::move(storeName))
    , m_rtl(rtl)
    , m_money(std::move(money))
    , m_translate(std::move(translate))
{
}

CustomerDisplaySnapshot CustomerDisplaySnapshotBuilder::base(CustomerDisplayPhase phase) const
{
    CustomerDisplaySnapshot snapshot;
    snapshot.phase = phase;
    snapshot.storeName = m_storeName;
    snapshot.rtl = m_rtl;
    // Translated for every snapshot, so a language switch shows on the next one.
    for (const auto &[caption, key] : captionKeys())
        snapshot.labels.emplace_back(caption, m_translate ? m_translate(key) : key);
    return snapshot;
}

CustomerDisplaySnapshot CustomerDisplaySnapshotBuilder::idle() const
{
    return base(CustomerDisplayPhase::idle);
}

CustomerDisplayLine CustomerDisplaySnapshotBuilder::lineOf(const CartItemModel &item)
{
    CustomerDisplayLine line;
    line.name = item.displayName();
    line.quantity = quantity_formatter::formatQuantity(item.quantity);
    const QString unit = item.unitLabel().value_or(QString());
    if (!unit.isEmpty())
        line.quantity += QStringLiteral(" ") + unit;
    for (const CartAddon &addon : item.addons)
        line.extras.append(QStringLiteral("+ ") + addon.label());
    const QString note = item.note.value_or(QString()).trimmed();
    if (!note.isEmpty())
        line.extras.append(note);
    return line;
}

QCoro::Task<CustomerDisplaySnapshot> CustomerDisplaySnapshotBuilder::cart(
    std::vector<CartItemModel> lines, double discount, double subtotal, double total) const
{
    if (lines.empty())
        co_return idle();
    // Copies: the builder may go while the money texts are awaited.
    CustomerDisplaySnapshot snapshot = base(CustomerDisplayPhase::cart);
    const Money money = m_money;
    double count = 0;
    for (const CartItemModel &item : lines) {
        count += item.quantity;
        CustomerDisplayLine line = lineOf(item);
        line.total = co_await money(item.netTotal());
        snapshot.lines.push_back(std::move(line));
    }
    snapshot.itemCount = quantity_formatter::formatQuantity(count);
    snapshot.subtotal = co_await money(subtotal);
    if (discount > 0)
        snapshot.discount = co_await money(discount);
    snapshot.total = co_await money(total);
    co_return snapshot;
}

QCoro::Task<CustomerDisplaySnapshot> CustomerDisplaySnapshotBuilder::paid(
    std::optional<QString> loyalty, double amountPaid, double total) const
{
    CustomerDisplaySnapshot snapshot = base(CustomerDisplayPhase::paid);
    const Money money = m_money;
    snapshot.total = co_await money(total);
    snapshot.paid = co_await money(amountPaid);
    // Rounding dust from the tender is no change.
    if (amountPaid - total > 0.0001)
        snapshot.change = co_await money(amountPaid - total);
    snapshot.loyalty = std::move(loyalty);
    co_return snapshot;
}

CustomerDisplayFeed::CustomerDisplayFeed(Inputs inputs, QObject *parent)
    : QObject(parent)
    , m_in(std::move(inputs))
{
}

CustomerDisplayFeed::~CustomerDisplayFeed()
{
    if (m_builder && m_in.service)
        m_in.service->show(m_builder->idle());
}

bool CustomerDisplayFeed::shows(InvoiceTypeModel type)
{
    return type == InvoiceTypeModel::Sale || type == InvoiceTypeModel::ReturnSale;
}

QCoro::Task<void> CustomerDisplayFeed::start()
{
    if (!shows(m_in.screen.invoiceType) || !m_in.service || m_builder)
        co_return;
    QPointer<CustomerDisplayFeed> self(this);
    const QString storeName = m_in.storeName ? co_await m_in.storeName() : QString();
    if (!self)
        co_return;
    auto builder = std::make_shared<const CustomerDisplaySnapshotBuilder>(
        storeName, m_in.screen.rightToLeft, m_in.money, m_in.translate);
    co_await m_in.service->activate();
    if (!self)
        co_return;
    m_builder = std::move(builder);
    m_cart = m_in.screen.cart;
    m_checkout = m_in.screen.checkout;
    if (!m_cart || !m_checkout)
        co_return;
    connect(m_in.screen.cart, &CartCubit::stateChanged, this, &CustomerDisplayFeed::refresh);
    connect(m_in.screen.checkout, &InvoiceCreationCubit::stateChanged, this, &CustomerDisplayFeed::refresh);
    // The discount entry and the loyalty redemption live beside the checkout state.
    connect(
        m_in.screen.checkout, &InvoiceCreationCubit::discountChanged, this, &CustomerDisplayFeed::refresh);
    refresh();
}

void CustomerDisplayFeed::refresh()
{
    startDetached(push(), QStringLiteral("CustomerDisplayFeed"));
}

QCoro::Task<void> CustomerDisplayFeed::push()
{
    if (!m_builder || !m_cart || !m_checkout)
        co_return;
    const quint64 ticket = ++m_pushes;
    const CartState &cart = m_in.screen.cart->state();
    std::vector<CartItemModel> lines;
    if (cart.kind == CartState::Kind::Loaded)
        lines = cart.loaded.items;
    const InvoiceTotals totals = InvoiceTotals::of(*m_in.screen.checkout, cart);
    const std::shared_ptr<const CustomerDisplaySnapshotBuilder> builder = m_builder;
    QPointer<CustomerDisplayFeed> self(this);
    const CustomerDisplaySnapshot snapshot = co_await builder->cart(
        std::move(lines), totals.discount + totals.loyaltyDiscount, totals.subtotal, totals.netTotal);
    // A newer push, or the paid screen, has started meanwhile.
    if (!self || ticket != m_pushes)
        co_return;
    m_in.service->show(snapshot);
}

void CustomerDisplayFeed::showPaid(QString invoiceId, double amountPaid, double invoiceTotal)
{
    if (!m_builder)
        return;
    ++m_pushes;
    startDetached(
        pushPaid(std::move(invoiceId), amountPaid, invoiceTotal), QStringLiteral("CustomerDisplayFeed"));
}

QCoro::Task<void> CustomerDisplayFeed::pushPaid(QString invoiceId, double amountPaid, double invoiceTotal)
{
    const std::shared_ptr<const CustomerDisplaySnapshotBuilder> builder = m_builder;
    CustomerDisplayService *service = m_in.service;
    std::optional<QString> loyalty;
    if (m_in.loyaltyLine)
        loyalty = co_await m_in.loyaltyLine(invoiceId);
    const CustomerDisplaySnapshot paid = co_await builder->paid(std::move(loyalty), amountPaid, invoiceTotal);
    // The paid screen is shown even when the till has already left the sale page.
    service->showPaid(paid, builder->idle());
}

} // namespace korvo
