#pragma once

#include "core/connectivity/sync_pass_services.h"
#include "core/costing/costing_method.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

namespace korvo {
class ApiClient;
class PreferenceStore;
struct CallbackAnswer;
} // namespace korvo
namespace korvo::sync {
class SyncStrategy;
}

namespace korvo::printing {

// The company settings record on the server: GET and PUT "/company-settings/{company id}".
class InvoiceSettingsRemoteService {
public:
    using Json = nlohmann::ordered_json;
    using CompanyId = std::function<std::optional<qint64>()>;

    InvoiceSettingsRemoteService(ApiClient &client, CompanyId companyId);
    virtual ~InvoiceSettingsRemoteService() = default;

    // The signed-in company; none before a sign-in.
    std::optional<qint64> companyId() const;
    // The record's "data" object; none without a company, on any failure or any other answer.
    virtual QCoro::Task<std::optional<Json>> fetchSettings();
    // Sends only the keys given; true for status 200 alone. Never raises.
    virtual QCoro::Task<bool> updateSettings(Json partial);

private:
    ApiClient &m_client;
    CompanyId m_companyId;
};

// The three options screens follow while they are shown. Each signal fires only on a change.
class InvoiceSettingsNotifiers : public QObject {
    Q_OBJECT
public:
    InvoiceSettingsNotifiers(bool hints, int gridNumbers, bool hideInactive);

    bool posShortcutHints() const { return m_hints; }
    int desktopGridNumbers() const { return m_grid; }
    bool hideInactiveCustomers() const { return m_hideInactive; }

    void setPosShortcutHints(bool value);
    void setDesktopGridNumbers(int value);
    void setHideInactiveCustomers(bool value);

Q_SIGNALS:
    void posShortcutHintsChanged(bool value);
    void desktopGridNumbersChanged(int value);
    void hideInactiveCustomersChanged(bool value);

private:
    bool m_hints;
    int m_grid;
    bool m_hideInactive;
};

// How invoices behave and print, read from the settings store at every call. Every read falls
// back to its default when the value is absent or stored with another type. Company options
// are also sent to the server's company settings record when changed, and copied back by
// `syncFromServer`; device options stay here.
class InvoiceSettingsService : public connectivity::InvoiceOptionsRefresh {
public:
    using Json = nlohmann::ordered_json;
    // The van's rule on selling below zero for the signed-in user; none when no van rule
    // applies (or no van guard is registered).
    using VanNegativeStockRule = std::function<std::optional<bool>()>;

    // What the service reaches beyond the store; each may be left out.
    struct Services {
        VanNegativeStockRule vanRule;
        // The sync mode's strategy; none acts as hybrid.
        std::function<std::shared_ptr<const sync::SyncStrategy>()> strategy;
        // The company settings client; none means nothing is pushed or fetched.
        std::function<InvoiceSettingsRemoteService *()> remote;
        // Starts the pull of customer-specific prices (selling at the customer's last price).
        std::function<void()> startCustomerPricePull;
        // Stores that keep their own part of the record: the scale rules (none when the value
        // is no list; called only when the key is present), the zakat and loyalty settings.
        std::function<QCoro::Task<void>(std::optional<Json> rules)> applyScaleRules;
        std::function<QCoro::Task<void>(Json record)> applyZakat;
        std::function<QCoro::Task<void>(Json record)> applyLoyalty;
    };

    // Read-only: setters raise their failure text, as when the store cannot be reached.
    explicit InvoiceSettingsService(const PreferenceStore &store, VanNegativeStockRule vanRule = {});
    InvoiceSettingsService(PreferenceStore &store, Services services);
    ~InvoiceSettingsService() override;

    // Company options whose push has not succeeded yet, with the values to send and the
    // company they were made for.
    static const QString kPendingPushKey; // "invoice_settings_pending_push"

    // "costing_method"; last purchase when absent or unknown.
    costing::CostingMethod getCostingMethod() const;
    // "purchase_tax_policy"; none when unset or unknown.
    std::optional<costing::PurchaseTaxPolicy> getPurchaseTaxPolicy() const;
    // The van's rule when one applies, else "allow_negative_sales".
    bool negativeStockAllowed() const;
    bool getShowPayMinus() const; // "allow_negative_sales"
    bool showInvoiceBarcode() const; // "invoice_show_barcode"
    bool getShowInvoiceBarcode() const { return showInvoiceBarcode(); }
    bool shareInvoiceAsImage() const; // "invoice_share_as_image"
    // Decimals of printed amounts: "decimal_numbers" held to 0..4 (1 when unset).
    int getDecimalNumbers() const;
    bool productAddonsEnabled() const; // "product_addons_enabled"
    bool branchOrdersEnabled() const; // "branch_orders_enabled"
    bool hideInactiveCustomers() const; // "hide_inactive_customers"
    bool getShowPayPrice() const; // "invoice_show_pay_price", shown when unset
    bool getShowSellingPrice() const; // "invoice_show_selling_price", shown when unset
    bool getShowQrCode() const; // "invoice_show_qr_code"
    bool getIsSound() const; // "isSound", on when unset
    bool getShowDailyTarget() const; // "show_daily_target"
    bool getShowShiftCard() const; // "show_shift_card", shown when unset
    bool sellAtCustomerLastPrice() const; // "sell_at_customer_last_price"
    bool getSplitPaymentMethods() const; // "split_payment_methods"
    bool getSplitPaymentVaults() const; // "split_payment_vaults"
    // New sales finish in the quick sale sheet.
    bool getQuickSaleEnabled() const; // "quick_sale_enabled"
    // In quick sale the camera comes back at once after a scan; true when unset.
    bool getQuickSaleDirectScan() const; // "quick_sale_direct_scan"
    // In quick sale a tap on a card adds the product at once; false when unset.
    bool getQuickSaleDirectTap() const; // "quick_sale_direct_tap"
    // The picker grid's columns on phones and tablets ("getGridNumbers"): 2 when unset, held
    // to 2..4 since the server may hand over any number.
    int getGridNumbers() const;
    // "invoice_action_type"; "save_only" when missing.
    QString getInvoiceAction() const;

    // The product picker's options; the picker writes the last two keys itself.
    static const QString kProductViewList; // "invoice_product_view_list"
    static const QString kLastInvoiceWarehouse; // "last_invoice_warehouse_id"
    // "_productActionKey": "show_all" (the default) or "search_only".
    QString getProductAction() const;
    bool getShowOnlyWithQuantity() const; // "show_only_with_quantity"
    bool getProductViewList() const;
    // "expiry_warning_days"; 30 when unset, 0 or less.
    int getExpiryWarningDays() const;
    std::optional<qint64> lastInvoiceWarehouseId() const;
    bool preventDuplicateCartItem() const; // "prevent_duplicate_cart_item"
    bool splitCartLineByPrice() const; // "split_cart_line_by_price"
    // "desktop_grid_numbers": 5 when unset, held to 3..8.
    int readDesktopGridNumbers() const;

    // Created from the store on first use, then kept with the service.
    InvoiceSettingsNotifiers &notifiers();

    // Setters complete once the value is stored; company options are then pushed without
    // waiting. They raise the option's failure text when the store cannot be reached.
    QCoro::Task<void> setDecimalNumbers(int value);
    QCoro::Task<void> setGridNumbers(int value);
    QCoro::Task<void> setDesktopGridNumbers(int value); // std::invalid_argument outside 3..8
    QCoro::Task<void> setProductAction(QString value);
    QCoro::Task<void> setInvoiceAction(QString value);
    QCoro::Task<void> setShowPayMinus(bool value);
    QCoro::Task<void> setShowQrCode(bool value);
    QCoro::Task<void> setShowPayPrice(bool value);
    QCoro::Task<void> setShowSellingPrice(bool value);
    QCoro::Task<void> setIsSound(bool value); // logs instead of raising
    QCoro::Task<void> setShowDailyTarget(bool value);
    QCoro::Task<void> setShowOnlyWithQuantity(bool value);
    QCoro::Task<void> setSellAtCustomerLastPrice(bool value);
    QCoro::Task<void> setSplitPaymentMethods(bool value);
    QCoro::Task<void> setSplitPaymentVaults(bool value);
    QCoro::Task<void> setProductAddonsEnabled(bool value);
    QCoro::Task<void> setBranchOrdersEnabled(bool value);
    QCoro::Task<void> setHideInactiveCustomers(bool value);
    QCoro::Task<void> setExpiryWarningDays(int value);
    QCoro::Task<void> setCostingMethod(costing::CostingMethod value);
    QCoro::Task<void> setPurchaseTaxPolicy(std::optional<costing::PurchaseTaxPolicy> value);
    QCoro::Task<void> setQuickSaleEnabled(bool value);
    QCoro::Task<void> setQuickSaleDirectTap(bool value);
    QCoro::Task<void> setQuickSaleDirectScan(bool value);
    QCoro::Task<void> setPreventDuplicateCartItem(bool value);
    QCoro::Task<void> setSplitCartLineByPrice(bool value);
    QCoro::Task<void> setShowShiftCard(bool value);
    QCoro::Task<void> setProductViewList(bool value); // logs instead of raising
    QCoro::Task<void> setShowInvoiceBarcode(bool value);
    QCoro::Task<void> setShareInvoiceAsImage(bool value);
    QCoro::Task<void> setShowPosShortcutHints(bool value);
    QCoro::Task<void> setLastInvoiceWarehouseId(qint64 id); // logs instead of raising

    // Sends a partial record (the loyalty and zakat stores use it too). The keys wait as
    // pending until a push succeeds; one push runs at a time, so two changes of one key reach
    // the server in order. Nothing is sent in offline-only mode.
    void pushToServer(Json partial);
    // The keys still waiting for a successful push.
    QStringList pendingKeys() const;

    // Pushes what is pending, then copies the server's record over the local values; a key
    // still pending after that is left as the device holds it. Never raises.
    QCoro::Task<void> syncFromServer() override;

private:
    bool flag(const QString &key) const;
    bool offlineOnly() const;
    PreferenceStore &writable(const QString &failure) const;
    QCoro::Task<void> setCompany(
        QString localKey, QString serverKey, QVariant stored, Json sent, QString failure);
    QCoro::Task<void> setDevice(QString localKey, QVariant value, QString failure, bool logged = false);
    QCoro::Task<void> drainPending();
    QCoro::Task<void> applyRecord(Json record);
    std::optional<qint64> currentCompany() const;
    Json pending() const;
    void storePending(const Json &pending);

    const PreferenceStore &m_store;
    PreferenceStore *m_writable = nullptr;
    Services m_services;
    std::unique_ptr<InvoiceSettingsNotifiers> m_notifiers;
    bool m_pushing = false;
    bool m_pushAgain = false;
    std::vector<std::shared_ptr<CallbackAnswer>> m_drainWaiters;
    // Set while the service lives; a detached push that outlives it stops there.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace korvo::printing
