#include "features/dashboard_shortcuts/data/shortcut_catalog.h"

#include <algorithm>

namespace korvo::shortcuts {

namespace {
namespace shortcut_catalog_cpp {

using Rule = std::function<bool(const ShortcutRules &)>;

ShortcutTarget route(const QString &name)
{
    ShortcutTarget target;
    target.routeName = name;
    return target;
}

// The product selection of one invoice type, starting from an empty cart.
ShortcutTarget invoice(const QString &type, bool scan = false)
{
    ShortcutTarget target = route(QStringLiteral("invoiceProductSelection"));
    target.pathParameters.insert(QStringLiteral("invoiceType"), type);
    target.query.emplace_back(QStringLiteral("clear"), QStringLiteral("1"));
    if (scan) {
        target.query.emplace_back(QStringLiteral("scan"), QStringLiteral("1"));
    }
    return target;
}

ShortcutTarget guarded(const QString &name, const QString &code)
{
    ShortcutTarget target = route(name);
    target.guardCode = code;
    return target;
}

// The receipt form with its direction and party fixed and hidden.
ShortcutTarget receipt(const QString &receiptType, const QString &sourceType)
{
    ShortcutTarget target = route(QStringLiteral("addReceipt"));
    target.extra = QVariantMap { { QStringLiteral("receiptType"), receiptType },
        { QStringLiteral("sourceType"), sourceType }, { QStringLiteral("hideTypeSelection"), true },
        { QStringLiteral("hideSourceTypeSelection"), true } };
    return target;
}

Rule needs(const QString &code)
{
    return [code](const ShortcutRules &rules) { return rules.holds(code); };
}

Rule always()
{
    return [](const ShortcutRules &) { return true; };
}

Rule quick(QuickAction action)
{
    return [action](const ShortcutRules &rules) { return quickActionAllowed(action, rules); };
}

Rule writes(std::initializer_list<WriteAction> actions)
{
    std::vector<WriteAction> list(actions);
    return [list](const ShortcutRules &rules) {
        return std::any_of(list.begin(), list.end(), [&rules](WriteAction a) { return rules.permits(a); });
    };
}

struct Builder {
    std::shared_ptr<const ShortcutRules> rules;
    std::vector<ShortcutEntry> out;
    ShortcutGroup group = ShortcutGroup::sales;

    ShortcutEntry &add(const char *id, const char *titleKey, Rule rule, ShortcutTarget target)
    {
        ShortcutEntry entry;
        entry.id = QString::fromLatin1(id);
        entry.titleKey = QString::fromLatin1(titleKey);
        entry.group = group;
        entry.target = std::move(target);
        // An entry whose page nobody registered stays hidden whatever the user holds.
        entry.isVisible = [rules = rules, rule = std::move(rule), name = entry.target.routeName] {
            return rules->hasRoute(name) && rule(*rules);
        };
        out.push_back(std::move(entry));
        return out.back();
    }
    ShortcutEntry &asset(
        const char *id, const char *titleKey, const char *iconName, Rule rule, ShortcutTarget target)
    {
        ShortcutEntry &entry = add(id, titleKey, std::move(rule), std::move(target));
        entry.iconAsset
            = QStringLiteral("assets/icons/") + QString::fromLatin1(iconName) + QStringLiteral(".svg");
        return entry;
    }
    ShortcutEntry &glyph(
        const char *id, const char *titleKey, const char *glyphName, Rule rule, ShortcutTarget target)
    {
        ShortcutEntry &entry = add(id, titleKey, std::move(rule), std::move(target));
        entry.icon = QString::fromLatin1(glyphName);
        return entry;
    }
};

void tile(ShortcutEntry &entry, std::optional<DashboardStatKey> key)
{
    entry.statKey = key;
    entry.tourId = QStringLiteral("dash.menu.") + entry.id;
}

void quickExtras(ShortcutEntry &entry, const char *hint, QColor tint)
{
    entry.hintKey = QStringLiteral("home_quick_actions.") + QString::fromLatin1(hint);
    entry.tint = tint;
}

const QString kAddInvoice = QStringLiteral("invoices.add");

} // namespace shortcut_catalog_cpp
} // namespace

QString groupTitleKey(ShortcutGroup group)
{
    static const char *const names[] = { "sales", "people", "inventory", "money", "insights", "extras" };
    return QStringLiteral("shortcuts_page.group_") + QString::fromLatin1(names[static_cast<int>(group)]);
}

QString surfacePrefix(ShortcutSurface surface)
{
    return surface == ShortcutSurface::home ? QStringLiteral("dashboard_shortcuts_v1_")
                                            : QStringLiteral("quick_actions_v1_");
}

const QuickActionInfo &quickActionInfo(QuickAction action)
{
    using namespace shortcut_catalog_cpp;
    static const std::vector<QuickActionInfo> infos = [] {
        std::vector<QuickActionInfo> list;
        list.push_back({ QStringLiteral("invoice"), QStringLiteral("receipt_long_rounded"), QColor(0x3D4FE0),
            { QStringLiteral("invoices.add") }, route(QStringLiteral("invoiceTypeSelection")) });
        list.push_back({ QStringLiteral("collect"), QStringLiteral("south_west_rounded"), QColor(0x1FAE6B),
            { QStringLiteral("receipts.add"), QStringLiteral("receipts.receive_payment") },
            receipt(QStringLiteral("receive"), QStringLiteral("customer")) });
        list.push_back({ QStringLiteral("pay_supplier"), QStringLiteral("north_east_rounded"),
            QColor(0xE04E4E), { QStringLiteral("receipts.add"), QStringLiteral("receipts.make_payment") },
            receipt(QStringLiteral("pay"), QStringLiteral("supplier")) });
        list.push_back({ QStringLiteral("expense"), QStringLiteral("account_balance_wallet_outlined"),
            QColor(0x7A5BD4), { QStringLiteral("expenses.add") }, route(QStringLiteral("addExpense")) });
        list.push_back({ QStringLiteral("product"), QStringLiteral("inventory_2_outlined"), QColor(0xF58634),
            { QStringLiteral("products.add") }, route(QStringLiteral("addProducts")) });
        return list;
    }();
    return infos[static_cast<std::size_t>(action)];
}

QString quickActionTitleKey(QuickAction action)
{
    return QStringLiteral("home_quick_actions.") + quickActionInfo(action).id;
}

bool quickActionAllowed(QuickAction action, const ShortcutRules &rules)
{
    const QStringList &codes = quickActionInfo(action).permissions;
    return std::all_of(
        codes.begin(), codes.end(), [&rules](const QString &code) { return rules.holds(code); });
}

const QStringList ShortcutCatalog::kDefaultHome { QStringLiteral("customers"), QStringLiteral("products"),
    QStringLiteral("suppliers"), QStringLiteral("expenses"), QStringLiteral("reports"),
    QStringLiteral("stock"), QStringLiteral("purchase_suggestions"), QStringLiteral("receipts"),
    QStringLiteral("cash_vaults"), QStringLiteral("sales_routes"), QStringLiteral("store_orders"),
    QStringLiteral("branch_orders"), QStringLiteral("employees"), QStringLiteral("users"),
    QStringLiteral("activity_log"), QStringLiteral("online_store") };

const QStringList ShortcutCatalog::kDefaultQuickActions { QStringLiteral("new_invoice"),
    QStringLiteral("collect_payment"), QStringLiteral("pay_supplier"), QStringLiteral("add_expense"),
    QStringLiteral("add_product"), QStringLiteral("purchase_suggestions") };

std::vector<ShortcutEntry> ShortcutCatalog::standardEntries(std::shared_ptr<const ShortcutRules> rules)
{
    using namespace shortcut_catalog_cpp;
    Builder b { std::move(rules), {}, ShortcutGroup::sales };
    const QuickActionInfo &qInvoice = quickActionInfo(QuickAction::invoice);
    const QuickActionInfo &qCollect = quickActionInfo(QuickAction::collect);
    const QuickActionInfo &qPay = quickActionInfo(QuickAction::paySupplier);
    const QuickActionInfo &qExpense = quickActionInfo(QuickAction::expense);
    const QuickActionInfo &qProduct = quickActionInfo(QuickAction::product);

    quickExtras(b.glyph("new_invoice", "home_quick_actions.invoice", "receipt_long_rounded",
                    quick(QuickAction::invoice), qInvoice.target),
        "invoice_hint", qInvoice.color);
    b.asset(
        "sale", "invoice_type_sale", "sales_invoice", needs(kAddInvoice), invoice(QStringLiteral("sale")));
    b.asset("scan_sale", "home_shortcut_scan_sale", "barcode", needs(kAddInvoice),
        invoice(QStringLiteral("sale"), true));
    b.asset("purchase", "invoice_type_purchase", "purchase_invoice", needs(kAddInvoice),
        invoice(QStringLiteral("purchase")));
    b.asset("sale_return", "invoice_type_sale_return", "sales_return", needs(kAddInvoice),
        invoice(QStringLiteral("return_sale")));
    b.asset("purchase_return", "invoice_type_purchase_return", "purchases_return", needs(kAddInvoice),
        invoice(QStringLiteral("return_purchase")));
    b.asset("quotation", "invoice_type_quotation", "price_offer", needs(kAddInvoice),
        invoice(QStringLiteral("offer")));
    b.glyph("shift_history", "shift_history", "access_time_rounded", needs(QStringLiteral("shifts.view")),
        route(QStringLiteral("shiftHistory")));
    tile(
        b.asset(
            "branch_orders", "branch_orders.title", "stock",
            [](const ShortcutRules &r) { return r.isOn(ShortcutFlag::branchOrders) && r.holds(kAddInvoice); },
            route(QStringLiteral("branchOrders"))),
        std::nullopt);

    b.group = ShortcutGroup::people;
    tile(b.asset("customers", "customers", "customers", needs(QStringLiteral("customers.view")),
             route(QStringLiteral("customers"))),
        DashboardStatKey::customers);
    b.asset("add_customer", "add_customer", "ic_add_user", needs(QStringLiteral("customers.add")),
        route(QStringLiteral("addCustomer")));
    b.glyph(
        "loyalty_settings", "loyalty.title", "loyalty_outlined",
        [](const ShortcutRules &r) {
            return r.holds(QStringLiteral("system.view_settings")) && r.isOn(ShortcutFlag::loyaltyProgramme);
        },
        route(QStringLiteral("loyaltySettings")));
    tile(b.asset("suppliers", "suppliers", "suppliers", needs(QStringLiteral("suppliers.view")),
             route(QStringLiteral("suppliers"))),
        DashboardStatKey::suppliers);
    b.asset("add_supplier", "add_supplier", "ic_add_user", needs(QStringLiteral("suppliers.add")),
        route(QStringLiteral("addSupplier")));
    tile(b.asset("employees", "employees.title", "ic_users", always(), route(QStringLiteral("employees"))),
        std::nullopt);
    tile(b.asset("users", "users", "ic_users", needs(QStringLiteral("users.view")),
             route(QStringLiteral("users"))),
        DashboardStatKey::users);
    b.asset("roles", "roles", "ic_roles", needs(QStringLiteral("users.manage_roles")),
        route(QStringLiteral("roles")));

    b.group = ShortcutGroup::inventory;
    tile(b.asset("products", "products", "products", needs(QStringLiteral("products.view")),
             route(QStringLiteral("products"))),
        DashboardStatKey::products);
    quickExtras(b.asset("add_product", "home_quick_actions.product", "add_product",
                    quick(QuickAction::product), qProduct.target),
        "product_hint", qProduct.color);
    tile(b.asset("stock", "stock", "stock", needs(QStringLiteral("warehouses.view")),
             route(QStringLiteral("wharehouses"))),
        DashboardStatKey::warehouses);
    b.glyph("add_warehouse", "add_warehouse", "add_home_work_outlined",
        needs(QStringLiteral("warehouses.add")), route(QStringLiteral("addWharehouses")));
    b.glyph("stock_transfers", "stock_transfers", "swap_horiz_rounded",
        writes({ WriteAction::stockTransferCreate, WriteAction::stockTransferApprove }),
        route(QStringLiteral("stockTransfers")));
    ShortcutEntry &suggestions = b.asset("purchase_suggestions", "purchase_suggestions.title", "stock",
        needs(QStringLiteral("inventory.purchase_suggestions")),
        route(QStringLiteral("purchaseSuggestions")));
    tile(suggestions, DashboardStatKey::purchaseSuggestions);
    quickExtras(suggestions, "smart_stock_hint", QColor(0x232E93));
    b.asset("categories", "categories", "sections", needs(QStringLiteral("system.manage_categories")),
        route(QStringLiteral("categories")));
    b.asset("units", "units", "units", needs(QStringLiteral("system.manage_units")),
        route(QStringLiteral("units")));
    b.asset("price_levels", "price_levels", "prices", needs(QStringLiteral("products.manage_prices")),
        route(QStringLiteral("prices")));
    b.glyph("taxes", "taxes", "percent_rounded",
        writes({ WriteAction::taxCreate, WriteAction::taxUpdate, WriteAction::taxDelete }),
        route(QStringLiteral("taxes")));
    b.glyph("promotions", "promotions_title", "local_offer_outlined",
        needs(QStringLiteral("promotions.manage")), route(QStringLiteral("promotions")));
    b.glyph("product_addons", "product_addons", "playlist_add_rounded",
        needs(QStringLiteral("products.manage_addons")), route(QStringLiteral("productAddons")));
    b.asset("print_barcode", "print_barcode", "barcode", needs(QStringLiteral("others.print_barcode")),
        route(QStringLiteral("barcodeprint")));
    b.glyph("excel_import", "excel_import", "upload_file_rounded", needs(QStringLiteral("products.add")),
        route(QStringLiteral("excelProductImport")));

    b.group = ShortcutGroup::money;
    tile(b.asset("receipts", "receipts", "receipts", needs(QStringLiteral("receipts.view")),
             route(QStringLiteral("receipts"))),
        DashboardStatKey::receipts);
    b.glyph("cheques", "cheques", "money_rounded", needs(QStringLiteral("cheques.view")),
        route(QStringLiteral("cheques")));
    quickExtras(b.glyph("collect_payment", "home_quick_actions.collect", "south_west_rounded",
                    quick(QuickAction::collect), qCollect.target),
        "collect_hint", qCollect.color);
    quickExtras(b.glyph("pay_supplier", "home_quick_actions.pay_supplier", "north_east_rounded",
                    quick(QuickAction::paySupplier), qPay.target),
        "pay_supplier_hint", qPay.color);
    tile(b.asset("expenses", "expenses", "expenses", needs(QStringLiteral("expenses.view")),
             route(QStringLiteral("expenses"))),
        DashboardStatKey::expenses);
    quickExtras(b.asset("add_expense", "home_quick_actions.expense", "expenses", quick(QuickAction::expense),
                    qExpense.target),
        "expense_hint", qExpense.color);
    tile(b.asset("cash_vaults", "cash_vaults", "ic_mony", needs(QStringLiteral("cash_vaults.view")),
             route(QStringLiteral("cashVaults"))),
        DashboardStatKey::cashVaults);
    b.glyph("vault_transfers", "cash_vault_transfers", "currency_exchange_rounded",
        needs(QStringLiteral("cash_vaults.transfer")), route(QStringLiteral("cashVaultTransfers")));
    b.glyph("currencies", "multi_currency.title", "payments_outlined",
        needs(QStringLiteral("currencies.manage")),
        guarded(QStringLiteral("currencies"), QStringLiteral("currencies.manage")));

    b.group = ShortcutGroup::insights;
    tile(b.asset("reports", "reports", "reports", needs(QStringLiteral("reports.view")),
             route(QStringLiteral("reports"))),
        DashboardStatKey::reports);
    tile(b.asset("activity_log", "activity_log.title", "reports", needs(QStringLiteral("activity_log.view")),
             route(QStringLiteral("activityLog"))),
        std::nullopt);
    b.glyph("notifications", "notifications", "notifications_none_rounded", always(),
        route(QStringLiteral("notifications")));
    b.glyph("sync_status", "sync_status", "sync_rounded", always(), route(QStringLiteral("syncStatus")));
    b.glyph("devices", "devices.title", "devices_other_outlined", needs(QStringLiteral("devices.view")),
        route(QStringLiteral("devices")));

    b.group = ShortcutGroup::extras;
    tile(b.asset(
             "sales_routes", "sales_routes.title", "stock",
             [](const ShortcutRules &r) { return r.isOn(ShortcutFlag::salesRoutes); },
             route(QStringLiteral("salesRoutes"))),
        std::nullopt);
    tile(b.asset("store_orders", "online_store.orders.title", "store",
             needs(QStringLiteral("store.orders_view")),
             guarded(QStringLiteral("storeOrders"), QStringLiteral("store.orders_view"))),
        std::nullopt);
    tile(b.asset("online_store", "online_store.title", "store", needs(QStringLiteral("store.manage")),
             guarded(QStringLiteral("onlineStore"), QStringLiteral("store.manage"))),
        std::nullopt);
    tile(b.glyph(
             "partners", "partners.title", "handshake_outlined",
             [](const ShortcutRules &r) { return r.isOn(ShortcutFlag::partners); },
             route(QStringLiteral("partners"))),
        std::nullopt);
    return std::move(b.out);
}

ShortcutCatalog::ShortcutCatalog(std::vector<ShortcutEntry> entries)
    : m_entries(std::move(entries))
{
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        m_byId.insert(m_entries[i].id, i);
    }
}

const QStringList &ShortcutCatalog::defaultsFor(ShortcutSurface surface)
{
    return surface == ShortcutSurface::home ? kDefaultHome : kDefaultQuickActions;
}

const ShortcutEntry *ShortcutCatalog::byId(const QString &id) const
{
    const auto it = m_byId.constFind(id);
    return it == m_byId.cend() ? nullptr : &m_entries[*it];
}

std::set<QString> ShortcutCatalog::allIds() const
{
    std::set<QString> ids;
    for (const ShortcutEntry &entry : m_entries) {
        ids.insert(entry.id);
    }
    return ids;
}

QStringList ShortcutCatalog::availableIds() const
{
    QStringList ids;
    for (const ShortcutEntry &entry : m_entries) {
        if (entry.isVisible && entry.isVisible() && !ids.contains(entry.id)) {
            ids.append(entry.id);
        }
    }
    return ids;
}

std::vector<const ShortcutEntry *> ShortcutCatalog::visible(
    const QStringList &ids, const std::optional<QStringList> &available) const
{
    std::vector<const ShortcutEntry *> result;
    for (const QString &id : ids) {
        const ShortcutEntry *entry = byId(id);
        if (!entry) {
            continue;
        }
        const bool shown = available ? available->contains(id) : (entry->isVisible && entry->isVisible());
        if (shown) {
            result.push_back(entry);
        }
    }
    return result;
}

std::vector<const ShortcutEntry *> ShortcutCatalog::homeEntries(
    const std::optional<QStringList> &layoutIds) const
{
    return visible(layoutIds.value_or(kDefaultHome));
}

std::vector<const ShortcutEntry *> ShortcutCatalog::entriesFor(
    const std::optional<QStringList> &layoutIds) const
{
    return visible(layoutIds.value_or(kDefaultQuickActions));
}

std::vector<const ShortcutEntry *> ShortcutCatalog::addable(
    const QStringList &ids, const QStringList &available) const
{
    std::vector<const ShortcutEntry *> result;
    for (const ShortcutEntry &entry : m_entries) {
        if (!ids.contains(entry.id) && available.contains(entry.id)) {
            result.push_back(&entry);
        }
    }
    return result;
}

} // namespace korvo::shortcuts
