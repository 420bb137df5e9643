#include "features/printing/data/invoice_settings_service.h"

#include "core/errors/korvo_exception.h"
#include "core/network/api_client.h"
#include "core/network/api_paths.h"
#include "core/settings/preference_store.h"
#include "core/sync/sync_mode.h"
#include "core/utils/callback_answer.h"
#include "core/utils/detached_task.h"

#include <QDebug>
#include <algorithm>
#include <stdexcept>

namespace korvo::printing {

namespace {
namespace invoice_settings_service_cpp {

using Json = nlohmann::ordered_json;

void logSettings(const QString &what, const QString &error)
{
    qDebug().noquote() << what + error;
}

QString settingsErrorText(const std::exception &e)
{
    if (const auto *k = dynamic_cast<const KorvoException *>(&e)) {
        return k->text();
    }
    return QString::fromUtf8(e.what());
}

QString companySettingsPath(qint64 companyId)
{
    return QStringLiteral("/company-settings/") + ApiPaths::segment(QString::number(companyId));
}

// One row of the server record copied to a local key, with the JSON type it must have.
enum class Kind { flag, integer };
struct SyncRow {
    const char *serverKey;
    const char *localKey;
    Kind kind;
};

// The order is the record's: rows applied before a failure stay applied.
constexpr SyncRow kLeadingRows[] = {
    { "allow_negative_sales", "allow_negative_sales", Kind::flag },
    { "show_qr_code", "invoice_show_qr_code", Kind::flag },
    { "show_pay_price", "invoice_show_pay_price", Kind::flag },
    { "show_selling_price", "invoice_show_selling_price", Kind::flag },
    { "is_sound", "isSound", Kind::flag },
    { "decimal_numbers", "decimal_numbers", Kind::integer },
    { "grid_numbers", "getGridNumbers", Kind::integer },
    { "show_daily_target", "show_daily_target", Kind::flag },
    { "show_only_with_quantity", "show_only_with_quantity", Kind::flag },
    { "sell_at_customer_last_price", "sell_at_customer_last_price", Kind::flag },
    { "split_payment_methods", "split_payment_methods", Kind::flag },
    { "split_payment_vaults", "split_payment_vaults", Kind::flag },
    { "product_addons_enabled", "product_addons_enabled", Kind::flag },
    { "branch_orders_enabled", "branch_orders_enabled", Kind::flag },
    { "hide_inactive_customers", "hide_inactive_customers", Kind::flag },
};

// A JSON value as the settings store keeps it; none when the row's type does not match
// (1 is no bool, 2.0 no integer).
std::optional<QVariant> typedSetting(const Json &value, Kind kind)
{
    if (kind == Kind::flag) {
        return value.is_boolean() ? std::optional<QVariant>(value.get<bool>()) : std::nullopt;
    }
    if (value.is_number_integer()) {
        return QVariant(qint64(value.get<std::int64_t>()));
    }
    return std::nullopt;
}

QCoro::Task<void> finishSettingsWrite(QCoro::Task<bool> write)
{
    co_await std::move(write);
}

} // namespace invoice_settings_service_cpp
} // namespace

using namespace invoice_settings_service_cpp;

// --- the company settings client -------------------------------------------------------------

InvoiceSettingsRemoteService::InvoiceSettingsRemoteService(ApiClient &client, CompanyId companyId)
    : m_client(client)
    , m_companyId(std::move(companyId))
{
}

std::optional<qint64> InvoiceSettingsRemoteService::companyId() const
{
    return m_companyId ? m_companyId() : std::nullopt;
}

QCoro::Task<std::optional<Json>> InvoiceSettingsRemoteService::fetchSettings()
{
    const std::optional<qint64> company = companyId();
    if (!company) {
        co_return std::nullopt;
    }
    try {
        const HttpAnswer answer = co_await m_client.get(companySettingsPath(*company));
        if (answer.status != 200) {
            co_return std::nullopt;
        }
        Json body = Json::parse(answer.body.toStdString(), nullptr, false);
        if (!body.is_object() || !body.contains("data") || !body["data"].is_object()) {
            co_return std::nullopt;
        }
        Json data = body["data"];
        co_return data;
    } catch (const std::exception &e) {
        logSettings(
            QStringLiteral("InvoiceSettingsRemoteService.fetchSettings error: "), settingsErrorText(e));
    }
    co_return std::nullopt;
}

QCoro::Task<bool> InvoiceSettingsRemoteService::updateSettings(Json partial)
{
    const std::optional<qint64> company = companyId();
    if (!company) {
        co_return false;
    }
    try {
        HttpRequest request;
        request.method = "PUT";
        request.path = companySettingsPath(*company);
        request.body = QByteArray::fromStdString(partial.dump());
        const HttpAnswer answer = co_await m_client.send(std::move(request));
        co_return answer.status == 200;
    } catch (const std::exception &e) {
        logSettings(
            QStringLiteral("InvoiceSettingsRemoteService.updateSettings error: "), settingsErrorText(e));
    }
    co_return false;
}

// --- notifiers --------------------------------------------------------------------------------

InvoiceSettingsNotifiers::InvoiceSettingsNotifiers(bool hints, int gridNumbers, bool hideInactive)
    : m_hints(hints)
    , m_grid(gridNumbers)
    , m_hideInactive(hideInactive)
{
}

void InvoiceSettingsNotifiers::setPosShortcutHints(bool value)
{
    if (std::exchange(m_hints, value) != value) {
        Q_EMIT posShortcutHintsChanged(value);
    }
}

void InvoiceSettingsNotifiers::setDesktopGridNumbers(int value)
{
    if (std::exchange(m_grid, value) != value) {
        Q_EMIT desktopGridNumbersChanged(value);
    }
}

void InvoiceSettingsNotifiers::setHideInactiveCustomers(bool value)
{
    if (std::exchange(m_hideInactive, value) != value) {
        Q_EMIT hideInactiveCustomersChanged(value);
    }
}

// --- the store --------------------------------------------------------------------------------

const QString InvoiceSettingsService::kPendingPushKey = QStringLiteral("invoice_settings_pending_push");
const QString InvoiceSettingsService::kProductViewList = QStringLiteral("invoice_product_view_list");
const QString InvoiceSettingsService::kLastInvoiceWarehouse = QStringLiteral("last_invoice_warehouse_id");

InvoiceSettingsService::InvoiceSettingsService(const PreferenceStore &store, VanNegativeStockRule vanRule)
    : m_store(store)
{
    m_services.vanRule = std::move(vanRule);
}

InvoiceSettingsService::InvoiceSettingsService(PreferenceStore &store, Services services)
    : m_store(store)
    , m_writable(&store)
    , m_services(std::move(services))
{
}

InvoiceSettingsService::~InvoiceSettingsService()
{
    *m_alive = false;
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
    if (m_services.vanRule) {
        if (const std::optional<bool> van = m_services.vanRule()) {
            return *van;
        }
    }
    return getShowPayMinus();
}

bool InvoiceSettingsService::getShowPayMinus() const
{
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

bool InvoiceSettingsService::branchOrdersEnabled() const
{
    return flag(QStringLiteral("branch_orders_enabled"));
}

bool InvoiceSettingsService::hideInactiveCustomers() const
{
    return flag(QStringLiteral("hide_inactive_customers"));
}

bool InvoiceSettingsService::getShowPayPrice() const
{
    return m_store.getBool(QStringLiteral("invoice_show_pay_price")).value_or(true);
}

bool InvoiceSettingsService::getShowSellingPrice() const
{
    return m_store.getBool(QStringLiteral("invoice_show_selling_price")).value_or(true);
}

bool InvoiceSettingsService::getShowQrCode() const
{
    return flag(QStringLiteral("invoice_show_qr_code"));
}

bool InvoiceSettingsService::getIsSound() const
{
    return m_store.getBool(QStringLiteral("isSound")).value_or(true);
}

bool InvoiceSettingsService::getShowDailyTarget() const
{
    return flag(QStringLiteral("show_daily_target"));
}

bool InvoiceSettingsService::getShowShiftCard() const
{
    return m_store.getBool(QStringLiteral("show_shift_card")).value_or(true);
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
    return std::clamp(m_store.getInt(QStringLiteral("getGridNumbers")).value_or(2), 2, 4);
}

bool InvoiceSettingsService::flag(const QString &key) const
{
    return m_store.getBool(key).value_or(false);
}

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
    const int days = m_store.getInt(QStringLiteral("expiry_warning_days")).value_or(30);
    return days <= 0 ? 30 : days;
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

int InvoiceSettingsService::readDesktopGridNumbers() const
{
    return std::clamp(m_store.getInt(QStringLiteral("desktop_grid_numbers")).value_or(5), 3, 8);
}

InvoiceSettingsNotifiers &InvoiceSettingsService::notifiers()
{
    if (!m_notifiers) {
        m_notifiers = std::make_unique<InvoiceSettingsNotifiers>(
            m_store.getBool(QStringLiteral("pos_show_shortcut_hints")).value_or(true),
            readDesktopGridNumbers(), hideInactiveCustomers());
    }
    return *m_notifiers;
}

// --- setters ----------------------------------------------------------------------------------

PreferenceStore &InvoiceSettingsService::writable(const QString &failure) const
{
    if (!m_writable) {
        throw std::runtime_error(failure.toStdString());
    }
    return *m_writable;
}

QCoro::Task<void> InvoiceSettingsService::setCompany(
    QString localKey, QString serverKey, QVariant stored, Json sent, QString failure)
{
    PreferenceStore &store = writable(failure);
    // A write that failed to reach the disk is still held in memory: the value counts.
    co_await store.write(localKey, stored);
    Json partial = Json::object();
    partial[serverKey.toStdString()] = std::move(sent);
    pushToServer(std::move(partial));
}

QCoro::Task<void> InvoiceSettingsService::setDevice(
    QString localKey, QVariant value, QString failure, bool logged)
{
    if (!m_writable) {
        if (logged) {
            logSettings(failure, QStringLiteral("the settings store cannot be written"));
            co_return;
        }
        throw std::runtime_error(failure.toStdString());
    }
    co_await m_writable->write(localKey, value);
}

QCoro::Task<void> InvoiceSettingsService::setDecimalNumbers(int value)
{
    if (value < 0 || value > 4) {
        throw std::runtime_error("Failed to save decimal numbers setting");
    }
    co_await setCompany(QStringLiteral("decimal_numbers"), QStringLiteral("decimal_numbers"), qint64(value),
        value, QStringLiteral("Failed to save decimal numbers setting"));
}

QCoro::Task<void> InvoiceSettingsService::setGridNumbers(int value)
{
    co_await setCompany(QStringLiteral("getGridNumbers"), QStringLiteral("grid_numbers"), qint64(value),
        value, QStringLiteral("Failed to save grid numbers setting"));
}

QCoro::Task<void> InvoiceSettingsService::setDesktopGridNumbers(int value)
{
    if (value < 3 || value > 8) {
        throw std::invalid_argument("Desktop grid numbers must be between 3 and 8");
    }
    co_await setDevice(QStringLiteral("desktop_grid_numbers"), qint64(value),
        QStringLiteral("Failed to save desktop grid numbers setting"));
    notifiers().setDesktopGridNumbers(value);
}

QCoro::Task<void> InvoiceSettingsService::setProductAction(QString value)
{
    co_await setCompany(QStringLiteral("_productActionKey"), QStringLiteral("product_display_mode"), value,
        value.toStdString(), QStringLiteral("Failed to save product action setting"));
}

QCoro::Task<void> InvoiceSettingsService::setInvoiceAction(QString value)
{
    co_await setDevice(QStringLiteral("invoice_action_type"), value,
        QStringLiteral("Failed to save invoice action setting"));
}

QCoro::Task<void> InvoiceSettingsService::setShowPayMinus(bool value)
{
    co_await setCompany(QStringLiteral("allow_negative_sales"), QStringLiteral("allow_negative_sales"), value,
        value, QStringLiteral("Failed to save allow_negative_sales setting"));
}

QCoro::Task<void> InvoiceSettingsService::setShowQrCode(bool value)
{
    co_await setCompany(QStringLiteral("invoice_show_qr_code"), QStringLiteral("show_qr_code"), value, value,
        QStringLiteral("Failed to save QR code setting"));
}

QCoro::Task<void> InvoiceSettingsService::setShowPayPrice(bool value)
{
    co_await setCompany(QStringLiteral("invoice_show_pay_price"), QStringLiteral("show_pay_price"), value,
        value, QStringLiteral("Failed to save show_pay_price setting"));
}

QCoro::Task<void> InvoiceSettingsService::setShowSellingPrice(bool value)
{
    co_await setCompany(QStringLiteral("invoice_show_selling_price"), QStringLiteral("show_selling_price"),
        value, value, QStringLiteral("Failed to save show_selling_price setting"));
}

QCoro::Task<void> InvoiceSettingsService::setIsSound(bool value)
{
    try {
        co_await setCompany(QStringLiteral("isSound"), QStringLiteral("is_sound"), value, value,
            QStringLiteral("the settings store cannot be written"));
    } catch (const std::exception &e) {
        logSettings(QStringLiteral("setIsSound error: "), settingsErrorText(e));
    }
}

QCoro::Task<void> InvoiceSettingsService::setShowDailyTarget(bool value)
{
    co_await setCompany(QStringLiteral("show_daily_target"), QStringLiteral("show_daily_target"), value,
        value, QStringLiteral("Failed to save show_daily_target setting"));
}

QCoro::Task<void> InvoiceSettingsService::setShowOnlyWithQuantity(bool value)
{
    co_await setCompany(QStringLiteral("show_only_with_quantity"), QStringLiteral("show_only_with_quantity"),
        value, value, QStringLiteral("Failed to save show_only_with_quantity setting"));
}

QCoro::Task<void> InvoiceSettingsService::setSellAtCustomerLastPrice(bool value)
{
    co_await setCompany(QStringLiteral("sell_at_customer_last_price"),
        QStringLiteral("sell_at_customer_last_price"), value, value,
        QStringLiteral("Failed to save sell_at_customer_last_price setting"));
    if (value && m_services.startCustomerPricePull) {
        m_services.startCustomerPricePull();
    }
}

QCoro::Task<void> InvoiceSettingsService::setSplitPaymentMethods(bool value)
{
    const QString key = QStringLiteral("split_payment_methods");
    co_await setCompany(
        key, key, value, value, QStringLiteral("Failed to save ") + key + QStringLiteral(" setting"));
}

QCoro::Task<void> InvoiceSettingsService::setSplitPaymentVaults(bool value)
{
    const QString key = QStringLiteral("split_payment_vaults");
    co_await setCompany(
        key, key, value, value, QStringLiteral("Failed to save ") + key + QStringLiteral(" setting"));
}

QCoro::Task<void> InvoiceSettingsService::setProductAddonsEnabled(bool value)
{
    const QString key = QStringLiteral("product_addons_enabled");
    co_await setCompany(
        key, key, value, value, QStringLiteral("Failed to save ") + key + QStringLiteral(" setting"));
}

QCoro::Task<void> InvoiceSettingsService::setBranchOrdersEnabled(bool value)
{
    const QString key = QStringLiteral("branch_orders_enabled");
    co_await setCompany(
        key, key, value, value, QStringLiteral("Failed to save ") + key + QStringLiteral(" setting"));
}

QCoro::Task<void> InvoiceSettingsService::setHideInactiveCustomers(bool value)
{
    const QString key = QStringLiteral("hide_inactive_customers");
    co_await setCompany(
        key, key, value, value, QStringLiteral("Failed to save ") + key + QStringLiteral(" setting"));
    notifiers().setHideInactiveCustomers(value);
}

QCoro::Task<void> InvoiceSettingsService::setExpiryWarningDays(int value)
{
    const int days = value <= 0 ? 30 : value;
    co_await setCompany(QStringLiteral("expiry_warning_days"), QStringLiteral("expiry_warning_days"),
        qint64(days), days, QStringLiteral("Failed to save expiry_warning_days setting"));
}

QCoro::Task<void> InvoiceSettingsService::setCostingMethod(costing::CostingMethod value)
{
    const QString wire = costing::costing_method::wireName(value);
    co_await setCompany(QStringLiteral("costing_method"), QStringLiteral("costing_method"), wire,
        wire.toStdString(), QStringLiteral("Failed to save costing_method setting"));
}

QCoro::Task<void> InvoiceSettingsService::setPurchaseTaxPolicy(
    std::optional<costing::PurchaseTaxPolicy> value)
{
    const QString failure = QStringLiteral("Failed to save purchase_tax_policy setting");
    if (!value) {
        PreferenceStore &store = writable(failure);
        co_await store.remove(QStringLiteral("purchase_tax_policy"));
        pushToServer(Json { { "purchase_tax_policy", nullptr } });
        co_return;
    }
    const QString wire = costing::purchase_tax_policy::wireName(*value);
    co_await setCompany(QStringLiteral("purchase_tax_policy"), QStringLiteral("purchase_tax_policy"), wire,
        wire.toStdString(), failure);
}

QCoro::Task<void> InvoiceSettingsService::setQuickSaleEnabled(bool value)
{
    co_await setDevice(
        QStringLiteral("quick_sale_enabled"), value, QStringLiteral("Failed to save quick sale setting"));
}

QCoro::Task<void> InvoiceSettingsService::setQuickSaleDirectTap(bool value)
{
    co_await setDevice(QStringLiteral("quick_sale_direct_tap"), value,
        QStringLiteral("Failed to save quick sale tap setting"));
}

QCoro::Task<void> InvoiceSettingsService::setQuickSaleDirectScan(bool value)
{
    co_await setDevice(QStringLiteral("quick_sale_direct_scan"), value,
        QStringLiteral("Failed to save quick sale scan setting"));
}

QCoro::Task<void> InvoiceSettingsService::setPreventDuplicateCartItem(bool value)
{
    co_await setDevice(QStringLiteral("prevent_duplicate_cart_item"), value,
        QStringLiteral("Failed to save prevent duplicate cart item setting"));
}

QCoro::Task<void> InvoiceSettingsService::setSplitCartLineByPrice(bool value)
{
    co_await setDevice(QStringLiteral("split_cart_line_by_price"), value,
        QStringLiteral("Failed to save split cart line by price setting"));
}

QCoro::Task<void> InvoiceSettingsService::setShowShiftCard(bool value)
{
    co_await setDevice(
        QStringLiteral("show_shift_card"), value, QStringLiteral("Failed to save show_shift_card setting"));
}

QCoro::Task<void> InvoiceSettingsService::setProductViewList(bool value)
{
    co_await setDevice(kProductViewList, value, QStringLiteral("setProductViewList error: "), true);
}

QCoro::Task<void> InvoiceSettingsService::setShowInvoiceBarcode(bool value)
{
    co_await setDevice(QStringLiteral("invoice_show_barcode"), value,
        QStringLiteral("Failed to save invoice barcode setting"));
}

QCoro::Task<void> InvoiceSettingsService::setShareInvoiceAsImage(bool value)
{
    co_await setDevice(QStringLiteral("invoice_share_as_image"), value,
        QStringLiteral("Failed to save invoice share format setting"));
}

QCoro::Task<void> InvoiceSettingsService::setShowPosShortcutHints(bool value)
{
    notifiers().setPosShortcutHints(value);
    co_await setDevice(QStringLiteral("pos_show_shortcut_hints"), value,
        QStringLiteral("Failed to save POS shortcut hints setting"));
}

QCoro::Task<void> InvoiceSettingsService::setLastInvoiceWarehouseId(qint64 id)
{
    co_await setDevice(kLastInvoiceWarehouse, id, QStringLiteral("setLastInvoiceWarehouseId error: "), true);
}

// --- push and sync ----------------------------------------------------------------------------

bool InvoiceSettingsService::offlineOnly() const
{
    const std::shared_ptr<const sync::SyncStrategy> strategy
        = m_services.strategy ? m_services.strategy() : nullptr;
    return strategy && strategy->isOfflineOnly();
}

std::optional<qint64> InvoiceSettingsService::currentCompany() const
{
    InvoiceSettingsRemoteService *remote = m_services.remote ? m_services.remote() : nullptr;
    return remote ? remote->companyId() : std::nullopt;
}

Json InvoiceSettingsService::pending() const
{
    const QString text = m_store.getString(kPendingPushKey).value_or(QString());
    const Json held = Json::parse(text.toStdString(), nullptr, false);
    if (!held.is_object() || !held.contains("keys") || !held["keys"].is_object()) {
        return Json::object();
    }
    // Changes made for another company (before a sign-in elsewhere) never reach this one's record.
    const std::optional<qint64> company = currentCompany();
    const Json &owner = held["company"];
    const bool same = owner.is_number_integer() ? company == owner.get<qint64>() : !company.has_value();
    return same ? held["keys"] : Json::object();
}

void InvoiceSettingsService::storePending(const Json &keys)
{
    if (!m_writable) {
        return;
    }
    Json held = Json::object();
    const std::optional<qint64> company = currentCompany();
    held["company"] = company ? Json(*company) : Json(nullptr);
    held["keys"] = keys;
    // Kept in the store so that a change made before a restart still reaches the server.
    startDetached(finishSettingsWrite(keys.empty()
                          ? m_writable->remove(kPendingPushKey)
                          : m_writable->write(kPendingPushKey, QString::fromStdString(held.dump()))),
        QStringLiteral("InvoiceSettingsService pending keys"));
}

QStringList InvoiceSettingsService::pendingKeys() const
{
    QStringList keys;
    const Json held = pending();
    for (auto it = held.begin(); it != held.end(); ++it) {
        keys.append(QString::fromStdString(it.key()));
    }
    return keys;
}

void InvoiceSettingsService::pushToServer(Json partial)
{
    if (!partial.is_object() || partial.empty() || offlineOnly() || !m_writable) {
        return;
    }
    Json held = pending();
    for (auto &[key, value] : partial.items()) {
        held[key] = value;
    }
    storePending(held);
    startDetached(drainPending(), QStringLiteral("InvoiceSettingsService._pushToServer"));
}

QCoro::Task<void> InvoiceSettingsService::drainPending()
{
    if (m_pushing) {
        m_pushAgain = true;
        co_return;
    }
    const std::shared_ptr<bool> alive = m_alive;
    m_pushing = true;
    do {
        m_pushAgain = false;
        InvoiceSettingsRemoteService *remote = m_services.remote ? m_services.remote() : nullptr;
        const Json sent = pending();
        if (!remote || sent.empty()) {
            break;
        }
        bool pushed = false;
        try {
            pushed = co_await remote->updateSettings(sent);
        } catch (const std::exception &e) {
            logSettings(QStringLiteral("InvoiceSettingsService._pushToServer error: "), settingsErrorText(e));
        }
        if (!*alive) {
            co_return;
        }
        if (!pushed) {
            // Kept for the next change or the next sync; a retry loop here would hammer a
            // server that is down.
            logSettings(QStringLiteral("InvoiceSettingsService._pushToServer error: "),
                QStringLiteral("the server kept its old values"));
            break;
        }
        // Keys changed again while the request ran stay for the next round.
        Json held = pending();
        for (const auto &[key, value] : sent.items()) {
            if (held.contains(key) && held[key] == value) {
                held.erase(key);
            }
        }
        storePending(held);
        m_pushAgain = m_pushAgain || !held.empty();
    } while (m_pushAgain);
    m_pushing = false;
    for (const std::shared_ptr<CallbackAnswer> &waiter : std::exchange(m_drainWaiters, {})) {
        waiter->give(true);
    }
}

QCoro::Task<void> InvoiceSettingsService::syncFromServer()
{
    if (offlineOnly()) {
        co_return;
    }
    const std::shared_ptr<bool> alive = m_alive;
    try {
        // Local changes the server has not taken yet go first, or the fetch would undo them.
        if (m_pushing) {
            auto waiter = std::make_shared<CallbackAnswer>();
            m_drainWaiters.push_back(waiter);
            co_await AwaitCallbackAnswer { waiter };
            if (!*alive) {
                co_return;
            }
        }
        if (!pending().empty()) {
            co_await drainPending();
            if (!*alive) {
                co_return;
            }
        }
        InvoiceSettingsRemoteService *remote = m_services.remote ? m_services.remote() : nullptr;
        if (!remote) {
            co_return;
        }
        std::optional<Json> record = co_await remote->fetchSettings();
        if (!*alive || !record) {
            co_return;
        }
        co_await applyRecord(std::move(*record));
    } catch (const std::exception &e) {
        logSettings(QStringLiteral("InvoiceSettingsService.syncFromServer error: "), settingsErrorText(e));
    }
}

QCoro::Task<void> InvoiceSettingsService::applyRecord(Json record)
{
    PreferenceStore &store = writable(QStringLiteral("the settings store cannot be written"));
    const Json held = pending();
    const auto own
        = [&record, &held](const char *key) { return record.contains(key) && !held.contains(key); };

    for (const SyncRow &row : kLeadingRows) {
        if (!own(row.serverKey)) {
            continue;
        }
        if (const std::optional<QVariant> value = typedSetting(record[row.serverKey], row.kind)) {
            co_await store.write(QString::fromLatin1(row.localKey), *value);
        }
    }
    if (own("hide_inactive_customers") && record["hide_inactive_customers"].is_boolean()) {
        notifiers().setHideInactiveCustomers(record["hide_inactive_customers"].get<bool>());
    }
    if (record.contains("scale_barcode_rules") && m_services.applyScaleRules) {
        const Json &rules = record["scale_barcode_rules"];
        co_await m_services.applyScaleRules(rules.is_array() ? std::optional<Json>(rules) : std::nullopt);
    }
    if (own("expiry_warning_days") && record["expiry_warning_days"].is_number_integer()) {
        co_await store.write(
            QStringLiteral("expiry_warning_days"), qint64(record["expiry_warning_days"].get<std::int64_t>()));
    }
    if (own("costing_method") && record["costing_method"].is_string()) {
        const auto method = costing::costing_method::fromWire(
            QString::fromStdString(record["costing_method"].get<std::string>()));
        co_await store.write(
            QStringLiteral("costing_method"), QString(costing::costing_method::wireName(method)));
    }
    if (own("purchase_tax_policy")) {
        const Json &value = record["purchase_tax_policy"];
        const auto policy = value.is_string()
            ? costing::purchase_tax_policy::fromWire(QString::fromStdString(value.get<std::string>()))
            : std::nullopt;
        if (policy) {
            co_await store.write(QStringLiteral("purchase_tax_policy"),
                QString(costing::purchase_tax_policy::wireName(*policy)));
        } else {
            co_await store.remove(QStringLiteral("purchase_tax_policy"));
        }
    }
    if (own("product_display_mode") && record["product_display_mode"].is_string()) {
        co_await store.write(QStringLiteral("_productActionKey"),
            QString::fromStdString(record["product_display_mode"].get<std::string>()));
    }
    if (m_services.applyZakat) {
        co_await m_services.applyZakat(record);
    }
    if (m_services.applyLoyalty) {
        co_await m_services.applyLoyalty(record);
    }
}

} // namespace korvo::printing
