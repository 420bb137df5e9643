#include "features/invoices/presentation/cubit/quick_sale_state.h"

namespace korvo {

bool QuickSaleReady::canConfirm() const
{
    if (isSaving || !selectedVaultId) {
        return false;
    }
    return splitMode || paymentMethod != InvoicePaymentMethod::Deferred || selectedCustomerId.has_value();
}

bool QuickSaleReady::canSplit() const
{
    return (splitMethods || splitVaults) && !fromVan;
}

QuickSaleState QuickSaleState::of(Kind kind)
{
    QuickSaleState state;
    state.kind = kind;
    return state;
}

QuickSaleState QuickSaleState::error(QString message)
{
    QuickSaleState state = of(Kind::Error);
    state.message = std::move(message);
    return state;
}

QuickSaleState QuickSaleState::ofReady(QuickSaleReady ready)
{
    QuickSaleState state = of(Kind::Ready);
    state.ready = std::move(ready);
    return state;
}

} // namespace korvo
