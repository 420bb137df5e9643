#include "features/invoices/presentation/cubit/invoice_product_selection_cubit.h"

#include "core/errors/api_error_handler.h"
#include "core/errors/korvo_exception.h"
#include "core/localisation/translator.h"
#include "core/network/delay.h"
#include "core/permissions/user_access_scope.h"
#include "core/permissions/write_permissions.h"
#include "core/settings/preference_store.h"
#include "core/utils/detached_task.h"
#include "database/all_daos.h"
#include "database/app_database.h"
#include "features/invoices/data/services/cart_service.h"
#include "features/invoices/data/services/customer_price/customer_last_price.h"
#include "features/invoices/data/services/effective_price_resolver.h"
#include "features/printing/data/invoice_settings_service.h"

#include <QDebug>
#include <QPointer>

namespace korvo {

namespace invoice_product_selection_cubit_cpp {

using Kind = ProductSelectionState::Kind;

struct MasterData {
    std::vector<db::Category> categories;
    std::vector<db::Warehouse> warehouses;
};

struct ProductFacts {
    bool needsDialog = false;
    std::optional<db::ProductUnit> defaultUnit;
};

// The van's warehouse alone for a representative on an active van; returns and purchases
// may also use its damaged-goods warehouse.
std::vector<db::Warehouse> offeredWarehouses(
    di::ServiceRegistry *registry, const std::vector<db::Warehouse> &all, const QString &invoiceType)
{
    if (!registry) {
        return all;
    }
    const UserAccessScope &scope = UserAccessScope::current(*registry);
    std::vector<db::Warehouse> scoped = scope.warehouses(all);
    const std::optional<UserAccessScope::Limits> limits = scope.limits();
    if (!limits || !limits->vanWarehouse) {
        return scoped;
    }
    const bool damagedToo
        = invoiceType == QStringLiteral("return_sale") || invoiceType == QStringLiteral("purchase");
    std::vector<db::Warehouse> van;
    for (const db::Warehouse &w : scoped) {
        if (w.id == *limits->vanWarehouse || (damagedToo && limits->vanDamagedWarehouse == w.id)) {
            van.push_back(w);
        }
    }
    return van;
}

void logFailure(const QString &what, const std::exception_ptr &error)
{
    qDebug().noquote() << QStringLiteral("InvoiceProductSelectionCubit: ") + what + describeFailure(error);
}

QCoro::Task<void> storeLogged(PreferenceStore *store, QString key, QVariant value, QString what)
{
    try {
        if (store) {
            co_await store->write(std::move(key), std::move(value));
        }
    } catch (...) {
        logFailure(what, std::current_exception());
    }
}

} // namespace invoice_product_selection_cubit_cpp

struct InvoiceProductSelectionCubit::Query {
    QString search;
    std::optional<qint64> categoryId;
    std::optional<qint64> warehouseId;
    int offset = 0;
    bool onlyWithQuantity = false;
};

struct InvoiceProductSelectionCubit::Page {
    ProductList products;
    QHash<qint64, double> stock;
    QHash<qint64, QDate> expiry;
};

InvoiceProductSelectionCubit::InvoiceProductSelectionCubit(ProductSelectionInputs inputs, QObject *parent)
    : QObject(parent)
    , m_in(std::move(inputs))
    , m_writes(*m_in.database, m_in.collaborators)
{
    m_showOnlyWithQuantity = m_in.settings->getShowOnlyWithQuantity();
}

InvoiceProductSelectionCubit::~InvoiceProductSelectionCubit() = default;

void InvoiceProductSelectionCubit::close()
{
    ++m_pauseGeneration;
    m_cartWatch.reset();
    m_closed = true;
}

bool InvoiceProductSelectionCubit::showAllProducts() const
{
    return m_in.settings->getProductAction() == QStringLiteral("show_all");
}

void InvoiceProductSelectionCubit::emitState(ProductSelectionState state)
{
    if (m_closed || state == m_state) {
        return;
    }
    m_state = std::move(state);
    Q_EMIT stateChanged(m_state);
}

void InvoiceProductSelectionCubit::emitLoaded(ProductSelectionLoaded loaded)
{
    emitState(ProductSelectionState::ofLoaded(std::move(loaded)));
}

void InvoiceProductSelectionCubit::fail(const std::exception_ptr &error)
{
    emitState(ProductSelectionState::of(
        ProductSelectionState::Kind::Error, ApiErrorHandler::getReadableMessage(error)));
}

QCoro::Task<InvoiceProductSelectionCubit::Page> InvoiceProductSelectionCubit::fetchPage(Query query)
{
    // One hop for the page, its stock and its expiries.
    auto reading = m_in.database->run([d = m_in.database, query](db::Connection &) {
        const int size = ProductSelectionLoaded::kPageSize;
        const bool byWarehouse = query.warehouseId && *query.warehouseId != 0;
        const bool byCategory = query.categoryId && *query.categoryId != 0;
        db::ProductsDao &products = d->productsDao();
        Page page;
        if (query.search.isEmpty()) {
            if (byWarehouse) {
                page.products = products.getAllWithCatAndStockPaginated(
                    query.categoryId, *query.warehouseId, size, query.offset, true, query.onlyWithQuantity);
            } else if (byCategory) {
                page.products = products.getByCategoryWithStockPaginated(
                    *query.categoryId, size, query.offset, true, query.onlyWithQuantity);
            } else {
                page.products
                    = products.getAllWithStockPaginated(size, query.offset, true, query.onlyWithQuantity);
            }
        } else if (byWarehouse) {
            page.products = products.searchWithCatAndStockPaginated(query.search, query.categoryId,
                *query.warehouseId, size, query.offset, true, query.onlyWithQuantity);
        } else if (byCategory) {
            page.products = products.searchByCategoryWithStockPaginated(
                query.search, *query.categoryId, size, query.offset, true, query.onlyWithQuantity);
        } else {
            page.products = products.searchWithStockPaginated(
                query.search, size, query.offset, true, query.onlyWithQuantity);
        }
        if (page.products.empty()) {
            return page;
        }
        QList<qint64> ids;
        for (const db::Product &p : page.products) {
            ids.append(p.id);
        }
        page.stock = d->productStocksDao().getStockTotalsForProducts(
            ids, byWarehouse ? query.warehouseId : std::nullopt);
        try {
            const QHash<qint64, QDateTime> nearest = d->costLayersDao().nearestExpiriesFor(ids);
            for (auto it = nearest.cbegin(); it != nearest.cend(); ++it) {
                page.expiry.insert(it.key(), it.value().date());
            }
        } catch (...) {
            // The expiry badges are a hint: a page shows without them.
            invoice_product_selection_cubit_cpp::logFailure(
                QStringLiteral("nearest expiries: "), std::current_exception());
        }
        return page;
    });
    co_return co_await std::move(reading);
}

void InvoiceProductSelectionCubit::followCart(const QString &invoiceType)
{
    m_cartWatch.reset();
    m_cartWatch = m_in.cart->watchCartItemsWithPriceLevels(
        invoice_type::fromString(invoiceType), this,
        [this](CartService::Lines lines) {
            if (!m_state.isLoaded()) {
                return;
            }
            ProductSelectionLoaded next = m_state.loaded;
            next.cartItemCount = 0;
            next.cartTotalAmount = 0;
            for (const CartItemModel &line : lines) {
                next.cartItemCount += line.quantity;
                next.cartTotalAmount += line.netTotal();
            }
            emitLoaded(std::move(next));
        },
        [](std::exception_ptr error) {
            invoice_product_selection_cubit_cpp::logFailure(QStringLiteral("cart watch: "), error);
        });
}

QCoro::Task<void> InvoiceProductSelectionCubit::loadInitialData(QString invoiceType, QString clear)
{
    using namespace invoice_product_selection_cubit_cpp;
    QPointer<InvoiceProductSelectionCubit> self(this);
    const std::optional<qint64> previous
        = m_state.isLoaded() ? m_state.loaded.selectedWarehouseId : std::optional<qint64>();
    std::optional<qint64> opening;
    try {
        const InvoiceTypeModel type = invoice_type::fromString(invoiceType);
        if (clear == QStringLiteral("1")) {
            auto clearing = m_in.cart->clearCart(type);
            co_await std::move(clearing);
            if (!self || m_closed) {
                co_return;
            }
        }
        emitState(ProductSelectionState::of(Kind::Loading));
        if (invoiceType != QStringLiteral("offer") && m_in.requireOpenDay) {
            auto admitting = m_in.requireOpenDay();
            co_await std::move(admitting);
            if (!self || m_closed) {
                co_return;
            }
        }
        const bool listView = m_in.settings->getProductViewList();
        auto reading = m_in.database->run([d = m_in.database](db::Connection &) {
            return MasterData { d->categoriesDao().getAll(), d->warehousesDao().getAll() };
        });
        MasterData master = co_await std::move(reading);
        if (!self || m_closed) {
            co_return;
        }
        master.warehouses = offeredWarehouses(m_in.registry, master.warehouses, invoiceType);
        followCart(invoiceType);
        auto linesReading = m_in.cart->getCartItemsWithPriceLevels(type);
        const CartService::Lines lines = co_await std::move(linesReading);
        if (!self || m_closed) {
            co_return;
        }
        if (master.categories.empty()) {
            emitState(ProductSelectionState::of(Kind::Error,
                l10n::text(QStringLiteral("no_categories")) + u'\n'
                    + l10n::text(QStringLiteral("add_category"))));
            co_return;
        }
        if (master.warehouses.empty()) {
            emitState(ProductSelectionState::of(Kind::Error,
                l10n::text(QStringLiteral("no_warehouses")) + u'\n'
                    + l10n::text(QStringLiteral("add_warehouse"))));
            co_return;
        }
        ProductSelectionLoaded loaded;
        loaded.categories = std::move(master.categories);
        loaded.warehouses = std::move(master.warehouses);
        loaded.invoiceType = invoiceType;
        loaded.filterEnabled = listView;
        loaded.expiryWarningDays = m_in.settings->getExpiryWarningDays();
        for (const CartItemModel &line : lines) {
            loaded.cartItemCount += line.quantity;
            loaded.cartTotalAmount += line.netTotal();
        }
        // The warehouse kept from before, else one the cart already uses, else the last used;
        // only one the user is offered.
        std::vector<std::optional<qint64>> candidates { previous };
        for (const CartItemModel &line : lines) {
            candidates.push_back(line.warehouseId);
        }
        candidates.push_back(m_in.settings->lastInvoiceWarehouseId());
        for (const std::optional<qint64> &candidate : candidates) {
            if (!opening && candidate) {
                for (const db::Warehouse &w : loaded.warehouses) {
                    if (w.id == *candidate) {
                        opening = w.id;
                        break;
                    }
                }
            }
        }
        if (!opening) {
            opening = loaded.warehouses.front().id;
        }
        emitLoaded(std::move(loaded));
    } catch (...) {
        if (self && !m_closed) {
            fail(std::current_exception());
        }
        co_return;
    }
    auto selecting = selectWarehouse(opening, 0);
    co_await std::move(selecting);
    if (!self || m_closed || !m_in.syncProducts) {
        co_return;
    }
    // Products pulled now show once they arrive.
    startDetached(
        [](QPointer<InvoiceProductSelectionCubit> cubit,
            std::function<QCoro::Task<void>()> sync) -> QCoro::Task<void> {
            auto syncing = sync();
            co_await std::move(syncing);
            if (cubit && !cubit->isClosed()) {
                auto refreshing = cubit->refreshProducts();
                co_await std::move(refreshing);
            }
        }(self, m_in.syncProducts),
        QStringLiteral("InvoiceProductSelectionCubit: products sync"));
}

QCoro::Task<void> InvoiceProductSelectionCubit::selectWarehouse(
    std::optional<qint64> warehouseId, std::optional<qint64> categoryId)
{
    if (!m_state.isLoaded() || m_closed) {
        co_return;
    }
    const ProductSelectionLoaded entry = m_state.loaded;
    // The first choice after loading is not a choice of the user's.
    if (entry.selectedWarehouseId && warehouseId && *warehouseId > 0
        && warehouseId != entry.selectedWarehouseId) {
        startDetached(invoice_product_selection_cubit_cpp::storeLogged(m_in.store,
                          printing::InvoiceSettingsService::kLastInvoiceWarehouse, QVariant(*warehouseId),
                          QStringLiteral("setLastInvoiceWarehouseId error: ")),
            QStringLiteral("InvoiceProductSelectionCubit: last warehouse"));
    }
    ProductSelectionLoaded next = entry;
    if (warehouseId) {
        next.selectedWarehouseId = warehouseId;
    }
    if (categoryId) {
        next.selectedCategoryId = categoryId;
    }
    next.currentPage = 0;
    next.hasMoreProducts = true;
    emitLoaded(next);
    m_showOnlyWithQuantity = m_in.settings->getShowOnlyWithQuantity();
    if (!showAllProducts()) {
        co_return;
    }
    if (!entry.searchQuery.isEmpty()) {
        auto searching = runSearch(entry.searchQuery);
        co_await std::move(searching);
        co_return;
    }
    auto loading = loadFirstPage(std::move(next));
    co_await std::move(loading);
}

QCoro::Task<void> InvoiceProductSelectionCubit::selectCategory(qint64 categoryId)
{
    if (!m_state.isLoaded()) {
        co_return;
    }
    auto selecting = selectWarehouse(m_state.loaded.selectedWarehouseId, categoryId);
    co_await std::move(selecting);
}

QCoro::Task<void> InvoiceProductSelectionCubit::refreshProducts()
{
    if (!m_state.isLoaded()) {
        co_return;
    }
    auto selecting = selectWarehouse(m_state.loaded.selectedWarehouseId, m_state.loaded.selectedCategoryId);
    co_await std::move(selecting);
}

QCoro::Task<void> InvoiceProductSelectionCubit::searchProducts(QString text)
{
    QPointer<InvoiceProductSelectionCubit> self(this);
    const quint64 generation = ++m_pauseGeneration;
    if (m_in.delay) {
        auto pausing = m_in.delay->waitWhile(kSearchPause, *this);
        co_await std::move(pausing);
    }
    if (!self || m_closed || generation != m_pauseGeneration) {
        co_return;
    }
    m_showOnlyWithQuantity = m_in.settings->getShowOnlyWithQuantity();
    if (!m_state.isLoaded()) {
        co_return;
    }
    const QString query = text.trimmed();
    if (!query.isEmpty()) {
        auto searching = runSearch(query);
        co_await std::move(searching);
        co_return;
    }
    ProductSelectionLoaded next = m_state.loaded;
    next.searchQuery.clear();
    next.isSearching = false;
    next.currentPage = 0;
    next.hasMoreProducts = true;
    next.isLoadingMore = false;
    next.products = std::make_shared<const ProductList>();
    emitLoaded(std::move(next));
    auto refreshing = refreshProducts();
    co_await std::move(refreshing);
}

QCoro::Task<void> InvoiceProductSelectionCubit::runSearch(QString text)
{
    if (!m_state.isLoaded()) {
        co_return;
    }
    ProductSelectionLoaded next = m_state.loaded;
    next.searchQuery = text;
    next.isSearching = true;
    next.currentPage = 0;
    next.hasMoreProducts = true;
    emitLoaded(next);
    auto loading = loadFirstPage(std::move(next));
    co_await std::move(loading);
}

QCoro::Task<void> InvoiceProductSelectionCubit::loadFirstPage(ProductSelectionLoaded next)
{
    QPointer<InvoiceProductSelectionCubit> self(this);
    const quint64 generation = ++m_listGeneration;
    Query query;
    query.search = next.searchQuery;
    query.categoryId = next.selectedCategoryId;
    query.warehouseId = next.selectedWarehouseId;
    query.onlyWithQuantity = m_showOnlyWithQuantity && next.invoiceType == QStringLiteral("sale");
    try {
        auto fetching = fetchPage(query);
        Page page = co_await std::move(fetching);
        if (!self || m_closed || generation != m_listGeneration || !m_state.isLoaded()) {
            co_return;
        }
        // Built from the selection it was asked for; the counters are the newest.
        next.cartItemCount = m_state.loaded.cartItemCount;
        next.cartTotalAmount = m_state.loaded.cartTotalAmount;
        next.hasMoreProducts = int(page.products.size()) == ProductSelectionLoaded::kPageSize;
        next.isLoadingMore = false;
        next.products = std::make_shared<const ProductList>(std::move(page.products));
        next.stockByProductId = std::move(page.stock);
        next.expiryByProductId = std::move(page.expiry);
        emitLoaded(std::move(next));
    } catch (...) {
        if (self && !m_closed) {
            fail(std::current_exception());
        }
    }
}

QCoro::Task<void> InvoiceProductSelectionCubit::loadMoreProducts()
{
    if (!m_state.isLoaded() || m_state.loaded.isLoadingMore || !m_state.loaded.hasMoreProducts || m_closed) {
        co_return;
    }
    QPointer<InvoiceProductSelectionCubit> self(this);
    ProductSelectionLoaded entry = m_state.loaded;
    entry.isLoadingMore = true;
    emitLoaded(entry);
    Query query;
    if (entry.isSearching && !entry.searchQuery.isEmpty()) {
        query.search = entry.searchQuery;
    }
    query.categoryId = entry.selectedCategoryId;
    query.warehouseId = entry.selectedWarehouseId;
    query.offset = (entry.currentPage + 1) * ProductSelectionLoaded::kPageSize;
    query.onlyWithQuantity = m_showOnlyWithQuantity && entry.invoiceType == QStringLiteral("sale");
    try {
        auto fetching = fetchPage(query);
        Page page = co_await std::move(fetching);
        // A new selection or search replaced the list meanwhile: this page belongs to no list.
        if (!self || m_closed || !m_state.isLoaded() || m_state.loaded.products != entry.products) {
            co_return;
        }
        ProductSelectionLoaded next = m_state.loaded;
        ProductList joined = *entry.products;
        joined.insert(joined.end(), page.products.begin(), page.products.end());
        next.hasMoreProducts = int(page.products.size()) == ProductSelectionLoaded::kPageSize;
        next.products = std::make_shared<const ProductList>(std::move(joined));
        next.currentPage = entry.currentPage + 1;
        next.isLoadingMore = false;
        next.stockByProductId.insert(page.stock);
        next.expiryByProductId.insert(page.expiry);
        emitLoaded(std::move(next));
    } catch (...) {
        if (self && !m_closed) {
            const std::exception_ptr error = std::current_exception();
            entry.isLoadingMore = false;
            emitLoaded(entry);
            fail(error);
        }
    }
}

void InvoiceProductSelectionCubit::toggleFilter()
{
    if (!m_state.isLoaded()) {
        return;
    }
    ProductSelectionLoaded next = m_state.loaded;
    next.filterEnabled = showAllProducts() ? !next.filterEnabled : true;
    startDetached(invoice_product_selection_cubit_cpp::storeLogged(m_in.store,
                      printing::InvoiceSettingsService::kProductViewList, QVariant(next.filterEnabled),
                      QStringLiteral("setProductViewList error: ")),
        QStringLiteral("InvoiceProductSelectionCubit: view choice"));
    emitLoaded(std::move(next));
}

bool InvoiceProductSelectionCubit::requiresCustomerFirst() const
{
    if (isEdit || m_customerId) {
        return false;
    }
    return m_in.lastPrices && m_in.lastPrices->appliesTo(QStringLiteral("sale"));
}

std::optional<qint64> InvoiceProductSelectionCubit::invoiceWarehouseId() const
{
    if (m_state.isLoaded() && m_state.loaded.selectedWarehouseId && *m_state.loaded.selectedWarehouseId > 0) {
        return m_state.loaded.selectedWarehouseId;
    }
    return std::nullopt;
}

QCoro::Task<std::optional<double>> InvoiceProductSelectionCubit::customerLastPriceFor(
    QString invoiceType, qint64 productId, qint64 unitId, qint64 variationId)
{
    if (!m_customerId || !m_in.lastPrices) {
        co_return std::nullopt;
    }
    try {
        auto reading = m_in.lastPrices->priceFor(*m_customerId, invoiceType, productId, variationId, unitId);
        co_return co_await std::move(reading);
    } catch (...) {
        invoice_product_selection_cubit_cpp::logFailure(
            QStringLiteral("customer last price: "), std::current_exception());
    }
    co_return std::nullopt;
}

QCoro::Task<double> InvoiceProductSelectionCubit::getCurrentCartQuantity(
    qint64 productId, QString invoiceType, qint64 variationId)
{
    try {
        auto reading
            = m_in.database->run([d = m_in.database, productId, invoiceType, variationId](db::Connection &) {
                  return d->cartDao().baseQuantityInCart(productId, invoiceType, variationId);
              });
        co_return co_await std::move(reading);
    } catch (...) {
        co_return 0.0;
    }
}

QCoro::Task<double> InvoiceProductSelectionCubit::getAvailableStockQuantity(
    qint64 productId, qint64 variationId, qint64 warehouseId)
{
    try {
        auto reading
            = m_in.database->run([d = m_in.database, productId, variationId, warehouseId](db::Connection &) {
                  return d->productStocksDao().getAvailableQuantity(productId, warehouseId, variationId);
              });
        co_return co_await std::move(reading);
    } catch (...) {
        co_return 0.0;
    }
}

std::optional<qint64> InvoiceProductSelectionCubit::lineWarehouseFallback() const
{
    if (const std::optional<qint64> chosen = invoiceWarehouseId()) {
        return chosen;
    }
    if (!m_state.isLoaded() || m_state.loaded.warehouses.empty()) {
        return std::nullopt;
    }
    // Never a fixed warehouse: the last one used while it is still offered, else the first offered.
    const std::optional<qint64> last = m_in.settings->lastInvoiceWarehouseId();
    for (const db::Warehouse &w : m_state.loaded.warehouses) {
        if (w.id == last) {
            return w.id;
        }
    }
    return m_state.loaded.warehouses.front().id;
}

CartWritePolicy InvoiceProductSelectionCubit::writePolicy() const
{
    CartWritePolicy policy;
    if (m_in.registry) {
        policy.sellBelowCost = !SellBelowCostGuard::isEnforced(*m_in.registry);
        policy.sellExpired = WritePermissions::holds(QStringLiteral("invoices.sell_expired"), *m_in.registry);
    }
    try {
        policy.negativeStockAllowed = m_in.settings->negativeStockAllowed();
    } catch (...) {
        policy.negativeStockAllowed = false;
    }
    policy.preventDuplicates = m_in.settings->preventDuplicateCartItem();
    policy.splitByPrice = m_in.settings->splitCartLineByPrice();
    policy.costingMethod = m_in.settings->getCostingMethod();
    policy.now = QDateTime::currentDateTime();
    return policy;
}

QCoro::Task<bool> InvoiceProductSelectionCubit::addToCart(AddRequest request)
{
    using invoice_product_selection_cubit_cpp::Kind;
    QPointer<InvoiceProductSelectionCubit> self(this);
    const ProductSelectionState entry = m_state;
    if (request.invoiceType == QStringLiteral("sale") && requiresCustomerFirst()) {
        emitState(
            ProductSelectionState::of(Kind::Error, l10n::text(QStringLiteral("choose_customer_first"))));
        if (entry.isLoaded()) {
            emitState(entry);
        }
        co_return false;
    }
    const CartWritePolicy policy = writePolicy();
    const QString invoiceType = request.invoiceType;
    if (request.warehouseId <= 0) {
        request.warehouseId = lineWarehouseFallback().value_or(0);
    }
    if (entry.isLoaded()) {
        ProductSelectionLoaded busy = entry.loaded;
        busy.isAddingToCart = true;
        emitLoaded(std::move(busy));
    } else {
        emitState(ProductSelectionState::of(Kind::AddingToCart));
    }
    const auto settled = [this] {
        ProductSelectionLoaded idle = m_state.loaded;
        idle.isAddingToCart = false;
        return idle;
    };
    try {
        auto adding = m_writes.add(std::move(request), policy);
        const CartAddResult result = co_await std::move(adding);
        if (!self || m_closed) {
            co_return result.kind != CartAddResult::Kind::duplicate;
        }
        if (result.kind == CartAddResult::Kind::duplicate) {
            if (m_state.isLoaded()) {
                const ProductSelectionLoaded idle = settled();
                emitState(ProductSelectionState::alreadyInCart(idle, result.displayName));
                emitLoaded(idle);
            }
            co_return false;
        }
        if (m_state.isLoaded()) {
            emitLoaded(settled());
        } else {
            auto reloading = loadInitialData(invoiceType);
            co_await std::move(reloading);
        }
        co_return true;
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        if (!self || m_closed) {
            co_return false;
        }
        const QString message = ApiErrorHandler::getReadableMessage(error);
        if (m_state.isLoaded()) {
            const ProductSelectionLoaded idle = settled();
            emitState(ProductSelectionState::rejected(idle, message));
            emitLoaded(idle);
        } else {
            emitState(ProductSelectionState::of(Kind::Error, message));
        }
    }
    co_return false;
}

QCoro::Task<QuickAddOutcome> InvoiceProductSelectionCubit::quickAddToCart(
    QString invoiceType, db::Product product, qint64 warehouseId)
{
    using invoice_product_selection_cubit_cpp::ProductFacts;
    QPointer<InvoiceProductSelectionCubit> self(this);
    const bool addonsOn = m_in.settings->productAddonsEnabled();
    auto reading = m_in.database->run([d = m_in.database, id = product.id, addonsOn](db::Connection &) {
        ProductFacts facts;
        facts.needsDialog = !d->productPricesDao().getByProductId(id).empty()
            || !d->productVariationsDao().getByProductId(id).empty()
            || (addonsOn && d->productAddonsDao().hasLinks(id));
        for (const db::ProductUnit &unit : d->productUnitsDao().getByProductId(id)) {
            const double factor = unit.conversionFactor.value_or(0);
            if (unit.isDefault.value_or(false) && factor > 0 && factor != 1) {
                facts.defaultUnit = unit;
                break;
            }
        }
        return facts;
    });
    const ProductFacts facts = co_await std::move(reading);
    if (!self || m_closed) {
        co_return QuickAddOutcome::duplicate;
    }
    if (facts.needsDialog) {
        co_return QuickAddOutcome::needsDialog;
    }
    const std::optional<db::ProductUnit> &unit = facts.defaultUnit;
    const double factor = unit ? unit->conversionFactor.value_or(1.0) : 1.0;
    const std::optional<qint64> unitId = unit ? unit->unitId : std::nullopt;
    auto remembering = customerLastPriceFor(invoiceType, product.id, unitId.value_or(0), 0);
    const std::optional<double> lastPrice = co_await std::move(remembering);
    if (!self || m_closed) {
        co_return QuickAddOutcome::duplicate;
    }
    std::optional<double> unitOwnPrice;
    if (unit && !unit->priceFollowsBase && unit->unitPrice.value_or(0) > 0) {
        unitOwnPrice = unit->unitPrice;
    }
    EffectivePriceResolver::Options options;
    options.customerLastPrice = lastPrice;
    const ResolvedPrice price
        = EffectivePriceResolver::resolve(invoiceType, product, unitOwnPrice, factor, options);
    AddRequest request;
    request.invoiceType = invoiceType;
    request.product = product;
    request.unitId = unitId;
    request.warehouseId = warehouseId;
    request.cost = product.purchasePrice;
    request.quantity = 1;
    request.unitPrice = price.price;
    request.factor = factor;
    request.priceInCartCurrency = price.inCartCurrency;
    auto adding = addToCart(std::move(request));
    co_return co_await std::move(adding) ? QuickAddOutcome::added : QuickAddOutcome::duplicate;
}

QCoro::Task<void> InvoiceProductSelectionCubit::addCustomAmountToCart(
    QString invoiceType, QString name, double amount)
{
    QPointer<InvoiceProductSelectionCubit> self(this);
    try {
        const CartItemModel line = CartItemModel::custom(invoice_type::fromString(invoiceType), name, amount);
        auto adding = m_in.cart->addToCart(line);
        co_await std::move(adding);
    } catch (...) {
        if (self && !m_closed) {
            fail(std::current_exception());
        }
    }
}

} // namespace korvo
