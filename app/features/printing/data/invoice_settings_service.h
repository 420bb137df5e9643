#pragma once

#include "core/costing/costing_method.h"

#include <QString>
#include <functional>
#include <optional>

namespace korvo {
class PreferenceStore;
}

namespace korvo::printing {

// How invoices behave and print, read from the settings store. Every read falls back to its
// default when the value is absent or stored with another type.
class InvoiceSettingsService {
public:
    // The van's rule on selling below zero for the signed-in user; none when no van rule
    // applies (or no van guard is registered).
    using VanNegativeStockRule = std::function<std::optional<bool>()>;

    explicit InvoiceSettingsService(const PreferenceStore &store, VanNegativeStockRule vanRule = {});

    // "costing_method"; last purchase when absent or unknown.
    costing::CostingMethod getCostingMethod() const;
    // "purchase_tax_policy"; none when unset or unknown.
    std::optional<costing::PurchaseTaxPolicy> getPurchaseTaxPolicy() const;
    // The van's rule when one applies, else "allow_negative_sales".
    bool negativeStockAllowed() const;
    bool showInvoiceBarcode() const; // "invoice_show_barcode"
    bool shareInvoiceAsImage() const; // "invoice_share_as_image"
    // Decimals of printed amounts: "decimal_numbers" held to 0..4 (1 when unset, as the
    // company's money texts).
    int getDecimalNumbers() const;
    bool productAddonsEnabled() const; // "product_addons_enabled"
    bool getShowPayPrice() const; // "invoice_show_pay_price", shown when unset
    bool getShowSellingPrice() const; // "invoice_show_selling_price", shown when unset
    bool sellAtCustomerLastPrice() const; // "sell_at_customer_last_price"
    bool getSplitPaymentMethods() const; // "split_payment_methods"
    bool getSplitPaymentVaults() const; // "split_payment_vaults"
    // New sales finish in the quick sale sheet.
    bool getQuickSaleEnabled() const; // "quick_sale_enabled"
    // In quick sale the camera comes back at once after a scan; true when unset.
    bool getQuickSaleDirectScan() const; // "quick_sale_direct_scan"
    // In quick sale a tap on a card adds the product at once; false when unset.
    bool getQuickSaleDirectTap() const; // "quick_sale_direct_tap"
    // The picker grid's columns on phones and tablets; 2 when unset or not above 0.
    int getGridNumbers() const; // "getGridNumbers"
    // "invoice_action_type"; "save_only" when missing.
    QString getInvoiceAction() const;

    // The product picker's options; the picker writes the last two keys itself.
    static const QString kProductViewList; // "invoice_product_view_list"
    static const QString kLastInvoiceWarehouse; // "last_invoice_warehouse_id"
    // "_productActionKey": "show_all" (the default) or "search_only".
    QString getProductAction() const;
    bool getShowOnlyWithQuantity() const; // "show_only_with_quantity"
    bool getProductViewList() const;
    // "expiry_warning_days", 30 when unset.
    int getExpiryWarningDays() const;
    std::optional<qint64> lastInvoiceWarehouseId() const;
    bool preventDuplicateCartItem() const; // "prevent_duplicate_cart_item"
    bool splitCartLineByPrice() const; // "split_cart_line_by_price"

private:
    bool flag(const QString &key) const;

    const PreferenceStore &m_store;
    VanNegativeStockRule m_vanRule;
};

} // namespace korvo::printing
