#include "features/printing/data/invoice_settings_service.h"

#include "core/settings/preference_store.h"

#include <algorithm>

namespace korvo::printing {

InvoiceSettingsService::InvoiceSettingsService(const PreferenceStore &store, VanNegativeStockRule vanRule)
    : m_store(store)
    , m_vanRule(std::move(vanRule))
{
}

costing::CostingMethod InvoiceSettingsService::getCostingMethod() const
{
    return costing::costing_method::fromWire(m_store.getString(QStringLiteral("costing_method")));
}

std::optional<costing::PurchaseTaxPolicy> InvoiceSettingsService::getPurchaseTaxPolicy() const
{
    return costing::purchase_tax_policy::fromWire(m_store.getString(QStringLiteral("purchase_tax_policy")));
}

bool InvoiceSettingsService::negativeStockAllowed() const
{
    if (m_vanRule) {
        if (const std::optional<bool> van = m_vanRule()) {
            return *van;
        }
    }
    return flag(QStringLiteral("allow_negative_sales"));
}

bool InvoiceSettingsService::showInvoiceBarcode() const
{
    return flag(QStringLiteral("invoice_show_barcode"));
}

bool InvoiceSettingsService::shareInvoiceAsImage() const
{
    return flag(QStringLiteral("invoice_share_as_image"));
}

int InvoiceSettingsService::getDecimalNumbers() const
{
    return std::clamp(m_store.getInt(QStringLiteral("decimal_numbers")).value_or(1), 0, 4);
}

bool InvoiceSettingsService::productAddonsEnabled() const
{
    return flag(QStringLiteral("product_addons_enabled"));
}

bool InvoiceSettingsService::getShowPayPrice() const
{
    return m_store.getBool(QStringLiteral("invoice_show_pay_price")).value_or(true);
}

bool InvoiceSettingsService::getShowSellingPrice() const
{
    return m_store.getBool(QStringLiteral("invoice_show_selling_price")).value_or(true);
}

bool InvoiceSettingsService::sellAtCustomerLastPrice() const
{
    return flag(QStringLiteral("sell_at_customer_last_price"));
}

bool InvoiceSettingsService::getSplitPaymentMethods() const
{
    return flag(QStringLiteral("split_payment_methods"));
}

bool InvoiceSettingsService::getSplitPaymentVaults() const
{
    return flag(QStringLiteral("split_payment_vaults"));
}

QString InvoiceSettingsService::getInvoiceAction() const
{
    return m_store.getString(QStringLiteral("invoice_action_type")).value_or(QStringLiteral("save_only"));
}

bool InvoiceSettingsService::getQuickSaleEnabled() const
{
    return flag(QStringLiteral("quick_sale_enabled"));
}

bool InvoiceSettingsService::getQuickSaleDirectScan() const
{
    return m_store.getBool(QStringLiteral("quick_sale_direct_scan")).value_or(true);
}

bool InvoiceSettingsService::getQuickSaleDirectTap() const
{
    return flag(QStringLiteral("quick_sale_direct_tap"));
}

int InvoiceSettingsService::getGridNumbers() const
{
    const std::optional<int> columns = m_store.getInt(QStringLiteral("getGridNumbers"));
    return columns && *columns > 0 ? *columns : 2;
}

bool InvoiceSettingsService::flag(const QString &key) const
{
    return m_store.getBool(key).value_or(false);
}

const QString InvoiceSettingsService::kProductViewList = QStringLiteral("invoice_product_view_list");
const QString InvoiceSettingsService::kLastInvoiceWarehouse = QStringLiteral("last_invoice_warehouse_id");

QString InvoiceSettingsService::getProductAction() const
{
    const QString action = m_store.getString(QStringLiteral("_productActionKey")).value_or(QString());
    return action == QStringLiteral("search_only") ? action : QStringLiteral("show_all");
}

bool InvoiceSettingsService::getShowOnlyWithQuantity() const
{
    return flag(QStringLiteral("show_only_with_quantity"));
}

bool InvoiceSettingsService::getProductViewList() const
{
    return flag(kProductViewList);
}

int InvoiceSettingsService::getExpiryWarningDays() const
{
    return int(m_store.getInt(QStringLiteral("expiry_warning_days")).value_or(30));
}

std::optional<qint64> InvoiceSettingsService::lastInvoiceWarehouseId() const
{
    return m_store.getInt64(kLastInvoiceWarehouse);
}

bool InvoiceSettingsService::preventDuplicateCartItem() const
{
    return flag(QStringLiteral("prevent_duplicate_cart_item"));
}

bool InvoiceSettingsService::splitCartLineByPrice() const
{
    return flag(QStringLiteral("split_cart_line_by_price"));
}

} // namespace korvo::printing
