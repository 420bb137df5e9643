#include "features/invoices/presentation/cubit/quantity_dialog_cubit.h"

#include "core/localisation/translator.h"
#include "core/permissions/write_permissions.h"
#include "core/settings/preference_store.h"
#include "core/utils/number_text.h"
#include "database/all_daos.h"
#include "database/app_database.h"
#include "di/service_registry.h"
#include "features/invoices/data/models/invoice_kinds.h"
#include "features/invoices/data/services/cart_collaborators.h"
#include "features/invoices/data/services/effective_price_resolver.h"
#include "features/invoices/data/services/product_picker_port.h"
#include "features/invoices/data/services/purchase_selling_prices.h"
#include "features/printing/data/invoice_settings_service.h"

#include <QDebug>
#include <QPointer>
#include <cmath>

namespace korvo {

namespace quantity_dialog_cubit_cpp {

constexpr double kStockTolerance = 1e-9;

QString priceText(double value)
{
    return number_text::shortestReal(value);
}

double positiveOrOne(std::optional<double> factor)
{
    return factor && *factor > 0 ? *factor : 1.0;
}

} // namespace quantity_dialog_cubit_cpp

// ---- PurchaseSellingField

PurchaseSellingField PurchaseSellingField::of(const QString &invoiceType, const db::Product &product,
    bool unitSelected, bool hasVariations, bool rightsAllow)
{
    PurchaseSellingField f;
    f.isPurchase = invoiceType == QStringLiteral("purchase");
    f.editable = f.isPurchase && !unitSelected && !hasVariations && rightsAllow;
    f.productSellingPrice = product.sellingPrice;
    f.productCurrency = product.priceCurrency;
    if (f.isPurchase) {
        if (f.editable) {
            f.hint = QStringLiteral("purchase_selling_price.updates_on_save");
        } else if (hasVariations) {
            f.hint = QStringLiteral("purchase_selling_price.variation_locked");
        } else if (unitSelected) {
            f.hint = QStringLiteral("purchase_selling_price.base_unit_only");
        } else {
            f.hint = QStringLiteral("purchase_selling_price.no_permission");
        }
    }
    return f;
}

QString PurchaseSellingField::currency(const QString &fallback) const
{
    if (isPurchase && productCurrency && !productCurrency->trimmed().isEmpty()) {
        return *productCurrency;
    }
    return fallback;
}

std::optional<std::optional<double>> PurchaseSellingField::valueOf(const QString &text) const
{
    if (!editable) {
        return std::nullopt;
    }
    const std::optional<double> value = quantity_form::parsePrice(text.trimmed());
    if (!value || *value < 0) {
        return std::nullopt;
    }
    if (std::abs(*value - productSellingPrice) < 0.0001) {
        return std::optional<double>();
    }
    return std::optional<double>(*value);
}

// ---- money

QtyMoney QtyMoney::of(const CartFx *fx, const QString &invoiceType, const db::Product &product)
{
    QtyMoney m;
    if (!fx) {
        return m;
    }
    const std::optional<QString> currency = product.priceCurrency;
    m.fromProduct = [fx, invoiceType, currency](double v) { return fx->toCart(invoiceType, currency, v); };
    m.fromBase = [fx, invoiceType](double v) { return fx->toCart(invoiceType, std::nullopt, v); };
    m.rate = fx->rateOf(invoiceType);
    return m;
}

// ---- the form's rules

namespace quantity_form {

bool isPurchase(const QString &invoiceType)
{
    return EffectivePriceResolver::isPurchase(invoiceType);
}

bool addonsApply(const QString &invoiceType)
{
    return invoiceType == QStringLiteral("sale") || invoiceType == QStringLiteral("return_sale")
        || invoiceType == QStringLiteral("offer");
}

double factorOf(const QuantityDialogState &s)
{
    return s.selectedUnit ? quantity_dialog_cubit_cpp::positiveOrOne(s.selectedUnit->factor) : 1.0;
}

double step(const QuantityDialogState &s)
{
    const double f = factorOf(s);
    return s.selectedUnit && f != std::floor(f) ? 0.25 : 1.0;
}

std::optional<double> parseQuantity(const QString &text)
{
    return number_text::parseReal(text, number_text::DecimalMarks::pointOrComma);
}

std::optional<double> parsePrice(const QString &text)
{
    return number_text::parseReal(text, number_text::DecimalMarks::pointOnly);
}

QString flooredQuantity(double value)
{
    return quantity_formatter::formatQuantity(std::floor(value * 1000 + 1e-7) / 1000);
}

double baseCost(const QuantityDialogArgs &a, const QuantityDialogState &s)
{
    if (s.selectedVariation && s.selectedVariation->purchasePrice) {
        return *s.selectedVariation->purchasePrice;
    }
    return a.product.purchasePrice;
}

double baseSelling(const QuantityDialogArgs &a, const QuantityDialogState &s)
{
    if (s.selectedVariation && s.selectedVariation->sellingPrice) {
        return *s.selectedVariation->sellingPrice;
    }
    return a.product.sellingPrice;
}

PurchaseSellingField sellingField(const QuantityDialogArgs &a, const QuantityDialogState &s)
{
    return PurchaseSellingField::of(a.invoiceType, a.product, s.selectedUnit.has_value(),
        !s.variations.empty(), s.purchaseSellingAllowed);
}

double purchaseSelling(const QuantityDialogArgs &a, const QuantityDialogState &s)
{
    if (sellingField(a, s).editable) {
        return s.cartSellingPrice.value_or(a.product.sellingPrice);
    }
    return baseSelling(a, s);
}

std::optional<double> customerLastPrice(const QuantityDialogState &s)
{
    const CustomerLastPriceLookup::Key key { s.selectedVariation ? s.selectedVariation->id : 0,
        s.selectedUnit ? s.selectedUnit->unitId : 0 };
    const auto it = s.customerLastPrices.find(key);
    if (it == s.customerLastPrices.end()) {
        return std::nullopt;
    }
    return it->second;
}

double addonsUnitTotal(const QuantityDialogState &s)
{
    return CartAddon::unitTotal(addon_picks::cartAddonsFromPicks(s.addons, s.addonPicks));
}

bool needsVariation(const QuantityDialogState &s)
{
    return !s.variations.empty() && !s.selectedVariation;
}

std::optional<db::ProductAddonGroup> missingAddonGroup(const QuantityDialogState &s)
{
    return addon_picks::missingRequired(s.addons, s.addonPicks);
}

std::optional<QString> quantityError(const QuantityDialogArgs &a, const QuantityDialogState &s)
{
    const QString &type = a.invoiceType;
    if (type == QStringLiteral("purchase") || type == QStringLiteral("offer")
        || type == QStringLiteral("return_sale")) {
        return std::nullopt;
    }
    const double q = parseQuantity(s.quantityText).value_or(0.0);
    const double f = factorOf(s);
    if (!(q > 0)) {
        return l10n::text(u"product_quantity_must_be_greater_than_zero");
    }
    if (s.negativeStockAllowed) {
        return std::nullopt;
    }
    if (s.cartQuantity + q * f > s.availableStock + quantity_dialog_cubit_cpp::kStockTolerance) {
        QString message = l10n::text(u"quantity_exceeds_available") + u' '
            + quantity_formatter::formatQuantity(s.availableStock);
        if (s.selectedUnit) {
            message += QStringLiteral(" - ") + l10n::text(u"selected_unit_needs") + u' '
                + quantity_formatter::formatQuantity(f) + u' ' + l10n::text(u"pieces_per_unit");
        }
        return message;
    }
    return std::nullopt;
}

std::optional<QString> priceError(
    const QuantityDialogArgs &a, const QuantityDialogState &s, const QtyMoney &money)
{
    if (needsVariation(s)) {
        return l10n::text(u"select_variation");
    }
    const std::optional<double> p = parsePrice(s.sellingPriceText);
    if (!p) {
        return std::nullopt;
    }
    const double cost = money.fromProduct(baseCost(a, s));
    if (s.belowCostEnforced
        && SellBelowCostGuard::violates(invoice_type::fromString(a.invoiceType), factorOf(s), cost, *p)) {
        return SellBelowCostGuard::message(std::nullopt);
    }
    return std::nullopt;
}

bool canAddToCart(const QuantityDialogArgs &a, const QuantityDialogState &s, const QtyMoney &money)
{
    return !s.isLoading && !needsVariation(s) && !missingAddonGroup(s) && !quantityError(a, s)
        && !priceError(a, s, money);
}

bool sellingPriceEditable(const QuantityDialogArgs &a, const QuantityDialogState &s)
{
    if (a.invoiceType == QStringLiteral("purchase")) {
        return sellingField(a, s).editable;
    }
    return s.canEditSellingPrice && !s.selectedPriceLevel;
}

double neededBaseQuantity(const QuantityDialogState &s)
{
    return parseQuantity(s.quantityText).value_or(1.0) * factorOf(s);
}

} // namespace quantity_form

// ---- the state holder

struct QuantityDialogCubit::Loaded {
    std::vector<db::ProductVariation> variations;
    QHash<qint64, double> variationStock;
    std::vector<QtyUnitChoice> units;
    std::optional<QString> baseUnitName;
    std::vector<QtyPriceLevelChoice> priceLevels;
    std::optional<double> cartSellingPrice;
    std::vector<addon_picks::Entry> addons;
    QStringList defaultAddons;
};

QuantityDialogCubit::QuantityDialogCubit(QuantityDialogArgs args, Inputs inputs, QObject *parent)
    : QObject(parent)
    , m_args(std::move(args))
    , m_in(std::move(inputs))
{
    if (m_in.registry) {
        m_fx = CartCollaborators::fromRegistry(*m_in.registry).fx();
    }
    m_money = QtyMoney::of(m_fx.get(), m_args.invoiceType, m_args.product);
    applySettings(m_state);
}

QuantityDialogCubit::~QuantityDialogCubit() = default;

void QuantityDialogCubit::applySettings(QuantityDialogState &s) const
{
    if (!m_in.registry) {
        return;
    }
    di::ServiceRegistry &r = *m_in.registry;
    const PreferenceStore &store = r.get<PreferenceStore>();
    std::shared_ptr<printing::InvoiceSettingsService> own;
    const printing::InvoiceSettingsService *settings = nullptr;
    if (r.isRegistered<printing::InvoiceSettingsService>()) {
        settings = &r.get<printing::InvoiceSettingsService>();
    } else {
        own = std::make_shared<printing::InvoiceSettingsService>(store);
        settings = own.get();
    }
    s.negativeStockAllowed = settings->negativeStockAllowed();
    s.showPayPrice = settings->getShowPayPrice();
    s.showSellingPrice = settings->getShowSellingPrice();
    const InvoiceTypeModel type = invoice_type::fromString(m_args.invoiceType);
    s.canEditSellingPrice = SellingPriceEdit::allowed(type, r);
    s.belowCostEnforced = SellBelowCostGuard::isEnforced(r);
    PurchaseSellingPrices::Inputs rights;
    rights.registry = &r;
    s.purchaseSellingAllowed = PurchaseSellingPrices(rights).allowed();
}

void QuantityDialogCubit::emitState(QuantityDialogState state)
{
    if (m_closed) {
        return;
    }
    m_state = std::move(state);
    Q_EMIT stateChanged();
}

void QuantityDialogCubit::calculatePrice(QuantityDialogState &s) const
{
    using namespace quantity_dialog_cubit_cpp;
    const double f = quantity_form::factorOf(s);
    EffectivePriceResolver::Options options;
    options.variation = s.selectedVariation;
    if (s.selectedPriceLevel) {
        options.priceLevelPrice = s.selectedPriceLevel->price;
    }
    options.customerLastPrice = quantity_form::customerLastPrice(s);
    const std::optional<double> unitPrice
        = s.selectedUnit ? std::optional<double>(s.selectedUnit->price) : std::nullopt;
    const ResolvedPrice r
        = EffectivePriceResolver::resolve(m_args.invoiceType, m_args.product, unitPrice, f, options);
    // A remembered price is already the cart's; anything else is converted once, here.
    s.price = r.inCartCurrency ? r.price : m_money.fromProduct(r.price);
    if (quantity_form::isPurchase(m_args.invoiceType)) {
        s.purchasePriceText = priceText(s.price);
        s.sellingPriceText
            = priceText(!s.selectedUnit || s.selectedVariation ? quantity_form::purchaseSelling(m_args, s)
                                                               : s.selectedUnit->price);
    } else {
        s.sellingPriceText = priceText(s.price);
    }
}

void QuantityDialogCubit::initializePriceControllers(QuantityDialogState &s) const
{
    using namespace quantity_dialog_cubit_cpp;
    const double f = quantity_form::factorOf(s);
    const double cost = quantity_form::baseCost(m_args, s);
    if (quantity_form::isPurchase(m_args.invoiceType)) {
        s.purchasePriceText = priceText(m_money.fromProduct(cost * f));
        s.sellingPriceText
            = priceText(!s.selectedUnit || s.selectedVariation ? quantity_form::purchaseSelling(m_args, s)
                                                               : s.selectedUnit->price);
        return;
    }
    s.sellingPriceText = priceText(s.price);
    // Per chosen unit, like the selling price beside it.
    s.purchasePriceText = priceText(cost > 0 ? m_money.fromProduct(cost * f) : s.price * 0.7);
}

QCoro::Task<void> QuantityDialogCubit::load()
{
    QPointer<QuantityDialogCubit> self(this);
    const QuantityDialogArgs a = m_args;
    QuantityDialogState s = m_state;
    try {
        auto reading = m_in.database->run([d = m_in.database, a](db::Connection &) {
            Loaded l;
            const qint64 pid = a.product.id;
            l.variations = d->productVariationsDao().getByProductId(pid, true);
            std::stable_sort(l.variations.begin(), l.variations.end(),
                [](const db::ProductVariation &x, const db::ProductVariation &y) {
                    return x.sortOrder != y.sortOrder ? x.sortOrder < y.sortOrder : x.id < y.id;
                });
            if (!l.variations.empty()) {
                l.variationStock = d->productStocksDao().getVariationTotals(pid, a.warehouseId);
            }
            for (const db::ProductUnit &row : d->productUnitsDao().getByProductId(pid)) {
                const std::optional<db::Unit> unit = d->unitsDao().getById(row.unitId.value_or(0));
                if (!unit) {
                    continue;
                }
                QtyUnitChoice c;
                c.unitId = row.unitId.value_or(0);
                c.name = unit->name.value_or(QString());
                c.factor = quantity_dialog_cubit_cpp::positiveOrOne(row.conversionFactor);
                const bool ownPrice = !row.priceFollowsBase && row.unitPrice && *row.unitPrice > 0;
                c.price = ownPrice ? *row.unitPrice : a.product.sellingPrice * c.factor;
                c.barcode = row.barcode.value_or(QString());
                c.isDefault = row.isDefault.value_or(false);
                l.units.push_back(std::move(c));
            }
            if (a.product.baseUnitId) {
                if (const std::optional<db::Unit> base = d->unitsDao().getById(*a.product.baseUnitId)) {
                    l.baseUnitName = base->name.value_or(QString());
                }
            }
            if (!l.baseUnitName) {
                for (const QtyUnitChoice &c : l.units) {
                    if (c.factor == 1.0) {
                        l.baseUnitName = c.name;
                        break;
                    }
                }
            }
            const std::vector<db::PriceLevel> levels = d->priceLevelsDao().getAll();
            for (const db::ProductPrice &row : d->productPricesDao().getByProductId(pid)) {
                const auto level
                    = std::find_if(levels.begin(), levels.end(), [&row](const db::PriceLevel &p) {
                          return row.priceLevelId && p.id == *row.priceLevelId;
                      });
                if (level == levels.end()) {
                    continue;
                }
                l.priceLevels.push_back(QtyPriceLevelChoice { level->id, level->name.value_or(QString()),
                    row.price.value_or(0.0), row.isDefault.value_or(false) });
            }
            if (a.invoiceType == QStringLiteral("purchase")) {
                if (const std::optional<db::CartData> line
                    = d->cartDao().getProductInCart(pid, a.invoiceType)) {
                    l.cartSellingPrice = line->sellingPrice;
                }
            }
            l.addons = d->productAddonsDao().addonsForProduct(pid);
            l.defaultAddons = d->productAddonsDao().defaults(pid);
            return l;
        });
        Loaded l = co_await std::move(reading);
        if (!self || m_closed) {
            co_return;
        }
        s.variations = std::move(l.variations);
        s.variationStock = std::move(l.variationStock);
        if (!s.variations.empty()) {
            const auto pre = std::find_if(s.variations.begin(), s.variations.end(),
                [&a](const db::ProductVariation &v) { return a.preSelectedVariationId == v.id; });
            if (pre != s.variations.end()) {
                s.selectedVariation = *pre;
            } else if (s.variations.size() == 1) {
                s.selectedVariation = s.variations.front();
            }
        }
        const qint64 variationId = s.selectedVariation ? s.selectedVariation->id : 0;
        auto stockReading = m_in.picker->getAvailableStockQuantity(a.product.id, variationId, a.warehouseId);
        const double stock = co_await std::move(stockReading);
        if (!self || m_closed) {
            co_return;
        }
        s.availableStock = stock;
        auto cartReading = m_in.picker->getCurrentCartQuantity(a.product.id, a.invoiceType, variationId);
        const double inCart = co_await std::move(cartReading);
        if (!self || m_closed) {
            co_return;
        }
        s.cartQuantity = inCart;
        s.units = std::move(l.units);
        s.baseUnitName = l.baseUnitName;
        std::vector<MixedUnits::Unit> sizes;
        for (const QtyUnitChoice &c : s.units) {
            sizes.push_back(MixedUnits::Unit { c.factor, c.name });
        }
        s.mixedUnits = MixedUnits::of(s.baseUnitName.value_or(QString()), sizes);
        if (a.preSelectedUnitId) {
            const auto pre = std::find_if(s.units.begin(), s.units.end(),
                [&a](const QtyUnitChoice &c) { return c.unitId == *a.preSelectedUnitId; });
            if (pre != s.units.end()) {
                s.selectedUnit = *pre;
            } else if (!s.units.empty()) {
                s.selectedUnit = s.units.front();
            } else {
                s.selectedUnit = QtyUnitChoice {};
            }
        } else if (!a.fromScan) {
            const auto def = std::find_if(s.units.begin(), s.units.end(),
                [](const QtyUnitChoice &c) { return c.isDefault && c.factor != 1.0; });
            if (def != s.units.end()) {
                s.selectedUnit = *def;
            }
        }
        s.priceLevels = std::move(l.priceLevels);
        s.selectedPriceLevel.reset();
        s.cartSellingPrice = l.cartSellingPrice;
        const bool addonsOn = m_in.registry
            && m_in.registry->get<PreferenceStore>()
                   .getBool(QStringLiteral("product_addons_enabled"))
                   .value_or(false);
        if (quantity_form::addonsApply(a.invoiceType) && addonsOn) {
            s.addons = std::move(l.addons);
            for (const addon_picks::Entry &e : s.addons) {
                if (l.defaultAddons.contains(e.addon.id)) {
                    s.addonPicks[e.addon.id] = 1.0;
                }
            }
        }
        if (m_in.registry) {
            CustomerLastPriceLookup lookup(*m_in.database, &m_in.registry->get<PreferenceStore>(),
                CartCollaborators::fromRegistry(*m_in.registry));
            auto prices = lookup.forProduct(a.customerId, a.invoiceType, a.product.id);
            CustomerLastPriceLookup::PriceMap found = co_await std::move(prices);
            if (!self || m_closed) {
                co_return;
            }
            s.customerLastPrices = std::move(found);
        }
        calculatePrice(s);
        s.isLoading = false;
        initializePriceControllers(s);
        emitState(std::move(s));
        co_return;
    } catch (const std::exception &error) {
        qDebug() << "QuantityDialogCubit: load failed:" << error.what();
    }
    if (!self || m_closed) {
        co_return;
    }
    s.price = m_money.fromProduct(m_args.product.sellingPrice);
    s.isLoading = false;
    initializePriceControllers(s);
    emitState(std::move(s));
}

void QuantityDialogCubit::setQuantityText(const QString &text)
{
    QuantityDialogState s = m_state;
    s.quantityText = text;
    emitState(std::move(s));
}

void QuantityDialogCubit::increment()
{
    QuantityDialogState s = m_state;
    const double q = quantity_form::parseQuantity(s.quantityText).value_or(1.0);
    s.quantityText = quantity_formatter::formatQuantity(q + quantity_form::step(s));
    emitState(std::move(s));
}

void QuantityDialogCubit::decrement()
{
    const double q = quantity_form::parseQuantity(m_state.quantityText).value_or(1.0);
    const double next = q - quantity_form::step(m_state);
    if (!(next > 0)) {
        return;
    }
    QuantityDialogState s = m_state;
    s.quantityText = quantity_formatter::formatQuantity(next);
    emitState(std::move(s));
}

void QuantityDialogCubit::selectUnit(std::optional<QtyUnitChoice> unit)
{
    QuantityDialogState s = m_state;
    s.selectedUnit = unit;
    if (unit && !s.negativeStockAllowed) {
        const double q = quantity_form::parseQuantity(s.quantityText).value_or(1.0);
        const double f = quantity_dialog_cubit_cpp::positiveOrOne(unit->factor);
        if (q * f + s.cartQuantity > s.availableStock + quantity_dialog_cubit_cpp::kStockTolerance) {
            const double room = (s.availableStock - s.cartQuantity) / f;
            // Rounded down: a rounded-up cap would exceed the stock it was cut to.
            s.quantityText = room > 0 ? quantity_form::flooredQuantity(room) : QStringLiteral("0");
        }
    }
    calculatePrice(s);
    if (s.editPrices) {
        initializePriceControllers(s);
    }
    emitState(std::move(s));
}

QCoro::Task<void> QuantityDialogCubit::selectVariation(db::ProductVariation variation)
{
    if (m_state.selectedVariation && m_state.selectedVariation->id == variation.id) {
        co_return;
    }
    QPointer<QuantityDialogCubit> self(this);
    const int pass = ++m_variationPass;
    QuantityDialogState s = m_state;
    s.selectedVariation = variation;
    emitState(s);
    auto stockReading
        = m_in.picker->getAvailableStockQuantity(m_args.product.id, variation.id, m_args.warehouseId);
    const double stock = co_await std::move(stockReading);
    if (!self || m_closed || pass != m_variationPass) {
        co_return;
    }
    auto cartReading
        = m_in.picker->getCurrentCartQuantity(m_args.product.id, m_args.invoiceType, variation.id);
    const double inCart = co_await std::move(cartReading);
    // A later tap's figures win, whichever read ends last.
    if (!self || m_closed || pass != m_variationPass) {
        co_return;
    }
    s = m_state;
    s.availableStock = stock;
    s.cartQuantity = inCart;
    calculatePrice(s);
    emitState(std::move(s));
}

void QuantityDialogCubit::selectPriceLevel(std::optional<qint64> priceLevelId)
{
    QuantityDialogState s = m_state;
    s.selectedPriceLevel.reset();
    if (priceLevelId) {
        for (const QtyPriceLevelChoice &level : s.priceLevels) {
            if (level.priceLevelId == *priceLevelId) {
                s.selectedPriceLevel = level;
            }
        }
    }
    calculatePrice(s);
    emitState(std::move(s));
}

void QuantityDialogCubit::setEditPrices(bool on)
{
    QuantityDialogState s = m_state;
    s.editPrices = on;
    if (!on) {
        calculatePrice(s);
        initializePriceControllers(s);
    }
    emitState(std::move(s));
}

void QuantityDialogCubit::setPurchasePriceText(const QString &text)
{
    QuantityDialogState s = m_state;
    s.purchasePriceText = text;
    if (s.editPrices && quantity_form::isPurchase(m_args.invoiceType)) {
        s.price = quantity_form::parsePrice(text).value_or(s.price);
    }
    emitState(std::move(s));
}

void QuantityDialogCubit::setSellingPriceText(const QString &text)
{
    // A chosen price level charges its own price.
    if (!quantity_form::isPurchase(m_args.invoiceType) && m_state.selectedPriceLevel) {
        return;
    }
    QuantityDialogState s = m_state;
    s.sellingPriceText = text;
    if (s.editPrices && !quantity_form::isPurchase(m_args.invoiceType)) {
        s.price = quantity_form::parsePrice(text).value_or(s.price);
    }
    emitState(std::move(s));
}

void QuantityDialogCubit::setNoteText(const QString &text)
{
    QuantityDialogState s = m_state;
    s.noteText = text;
    emitState(std::move(s));
}

void QuantityDialogCubit::setExpiryDate(std::optional<QDate> date)
{
    QuantityDialogState s = m_state;
    s.expiryDate = date;
    emitState(std::move(s));
}

void QuantityDialogCubit::setAddonPicks(addon_picks::Picks picks)
{
    QuantityDialogState s = m_state;
    s.addonPicks = std::move(picks);
    emitState(std::move(s));
}

QCoro::Task<QuantityDialogCubit::AddOutcome> QuantityDialogCubit::addToCart()
{
    const QuantityDialogState s = m_state;
    const double q = quantity_form::parseQuantity(s.quantityText).value_or(1.0);
    if (m_adding || s.isLoading || quantity_form::needsVariation(s) || !(q > 0)
        || !quantity_form::canAddToCart(m_args, s, m_money)) {
        co_return AddOutcome::stayOpen;
    }
    const bool purchase = quantity_form::isPurchase(m_args.invoiceType);
    const double factor = quantity_form::factorOf(s);
    const double purchasePrice = quantity_form::parsePrice(s.purchasePriceText).value_or(0.0);
    ScanCartTarget::AddRequest request;
    request.invoiceType = m_args.invoiceType;
    if (s.selectedPriceLevel) {
        request.priceLevelId = s.selectedPriceLevel->priceLevelId;
    }
    request.product = m_args.product;
    if (s.selectedUnit) {
        request.unitId = s.selectedUnit->unitId;
    }
    request.warehouseId = m_args.warehouseId;
    // The line's cost is kept per base unit in the base currency.
    request.cost = purchase ? purchasePrice / factor * m_money.rate : quantity_form::baseCost(m_args, s);
    request.quantity = q;
    request.unitPrice
        = purchase ? purchasePrice : quantity_form::parsePrice(s.sellingPriceText).value_or(s.price);
    request.factor = factor;
    request.variation = s.selectedVariation;
    // What the cashier saw is the cart's currency already.
    request.priceInCartCurrency = true;
    if (m_args.invoiceType == QStringLiteral("purchase")) {
        request.expiryDate = s.expiryDate;
    }
    request.newSellingPrice = quantity_form::sellingField(m_args, s).valueOf(s.sellingPriceText);
    request.addons = addon_picks::cartAddonsFromPicks(s.addons, s.addonPicks);
    const QString note = s.noteText.trimmed();
    if (!note.isEmpty()) {
        request.note = note;
    }
    QPointer<QuantityDialogCubit> self(this);
    m_adding = true;
    auto adding = m_in.picker->addToCart(std::move(request));
    bool added = false;
    try {
        added = co_await std::move(adding);
    } catch (const std::exception &error) {
        qDebug() << "QuantityDialogCubit: add failed:" << error.what();
    }
    if (!self) {
        co_return AddOutcome::close;
    }
    m_adding = false;
    if (added && m_in.playAddSound) {
        m_in.playAddSound();
    }
    co_return AddOutcome::close;
}

} // namespace korvo
