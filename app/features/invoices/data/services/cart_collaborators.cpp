#include "features/invoices/data/services/cart_collaborators.h"

#include "di/service_registry.h"

namespace korvo {

CartCollaborators CartCollaborators::fromRegistry(di::ServiceRegistry &registry)
{
    CartCollaborators c;
    c.pricer = [&registry]() -> std::shared_ptr<const PromotionPricer> {
        return registry.isRegistered<PromotionPricer>() ? registry.share<PromotionPricer>() : nullptr;
    };
    c.fx = [&registry]() -> std::shared_ptr<const CartFx> {
        return registry.isRegistered<CartFx>() ? registry.share<CartFx>() : nullptr;
    };
    return c;
}

std::vector<CartItemModel> CartCollaborators::priced(
    std::vector<CartItemModel> lines, InvoiceTypeModel type) const
{
    const auto p = pricer();
    return p ? p->apply(std::move(lines), type) : lines;
}

double CartCollaborators::rateOf(InvoiceTypeModel type) const
{
    const auto f = fx();
    if (!f) {
        return 1.0;
    }
    const double rate = f->rateOf(invoice_type::value(type));
    return rate > 0 ? rate : 1.0;
}

} // namespace korvo
