#include "features/invoices/presentation/cubit/invoice_product_selection_state.h"

namespace korvo {

bool ProductSelectionLoaded::operator==(const ProductSelectionLoaded &other) const
{
    return (products == other.products || *products == *other.products) && categories == other.categories
        && warehouses == other.warehouses && searchQuery == other.searchQuery
        && selectedCategoryId == other.selectedCategoryId && selectedWarehouseId == other.selectedWarehouseId
        && cartItemCount == other.cartItemCount && cartTotalAmount == other.cartTotalAmount
        && invoiceType == other.invoiceType && filterEnabled == other.filterEnabled
        && currentPage == other.currentPage && hasMoreProducts == other.hasMoreProducts
        && isLoadingMore == other.isLoadingMore && pageSize == other.pageSize
        && isSearching == other.isSearching && isAddingToCart == other.isAddingToCart
        && stockByProductId == other.stockByProductId && expiryByProductId == other.expiryByProductId
        && expiryWarningDays == other.expiryWarningDays;
}

bool ProductSelectionState::operator==(const ProductSelectionState &other) const
{
    if (kind != other.kind) {
        return false;
    }
    switch (kind) {
    case Kind::Initial:
    case Kind::Loading:
    case Kind::AddingToCart:
        return true;
    case Kind::Error:
        return message == other.message;
    case Kind::Loaded:
        return loaded == other.loaded;
    case Kind::AddToCartRejected:
        return message == other.message && loaded == other.loaded;
    case Kind::ProductAlreadyInCart:
        return productName == other.productName && loaded == other.loaded;
    }
    return false;
}

ProductSelectionState ProductSelectionState::of(Kind kind, QString message)
{
    ProductSelectionState state;
    state.kind = kind;
    state.message = std::move(message);
    return state;
}

ProductSelectionState ProductSelectionState::ofLoaded(ProductSelectionLoaded loaded)
{
    ProductSelectionState state;
    state.kind = Kind::Loaded;
    state.loaded = std::move(loaded);
    return state;
}

ProductSelectionState ProductSelectionState::rejected(const ProductSelectionLoaded &loaded, QString message)
{
    ProductSelectionState state = ofLoaded(loaded);
    state.kind = Kind::AddToCartRejected;
    state.loaded.isAddingToCart = false;
    state.message = std::move(message);
    return state;
}

ProductSelectionState ProductSelectionState::alreadyInCart(
    const ProductSelectionLoaded &loaded, QString productName)
{
    ProductSelectionState state = ofLoaded(loaded);
    state.kind = Kind::ProductAlreadyInCart;
    state.loaded.isAddingToCart = false;
    state.productName = std::move(productName);
    return state;
}

} // namespace korvo
