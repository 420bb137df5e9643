#include "features/invoices/presentation/cubit/pos_scan_handler.h"

#include "core/errors/korvo_exception.h"
#include "core/formatting/currency_formatter.h"
#include "core/localisation/translator.h"
#include "core/network/delay.h"
#include "core/utils/detached_task.h"
#include "features/invoices/presentation/cubit/pos_product_rules.h"

#include <QDebug>
#include <QElapsedTimer>

namespace korvo {

namespace {
namespace pos_scan_handler_cpp {

const QString kWhat = QStringLiteral("PosScanHandler");

qint64 steadyMs()
{
    static QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return clock.elapsed();
}

QString weighedMessage(const ScanAddedWeighed &weighed)
{
    if (weighed.priceOverridden) {
        return l10n::textNamed(
            QStringLiteral("scan_scale_price_overridden"), { { QStringLiteral("name"), weighed.name } });
    }
    return l10n::textNamed(QStringLiteral("scan_scale_added"),
        { { QStringLiteral("name"), weighed.name },
            { QStringLiteral("qty"), quantity_formatter::formatQuantity(weighed.quantity) },
            { QStringLiteral("price"), QString::number(weighed.price, 'f', 2) } });
}

} // namespace pos_scan_handler_cpp
} // namespace

// ---------------------------------------------------------------- PosFieldDebounce

PosFieldDebounce::PosFieldDebounce(std::shared_ptr<Delay> delay, QObject *parent)
    : QObject(parent)
    , m_delay(delay ? std::move(delay) : std::make_shared<TimerDelay>())
{
}

PosFieldDebounce::~PosFieldDebounce() = default;

void PosFieldDebounce::schedule(std::function<void()> action)
{
    m_pending = true;
    startDetached(fire(++m_generation, std::move(action)), QStringLiteral("PosFieldDebounce"));
}

void PosFieldDebounce::cancel()
{
    ++m_generation;
    m_pending = false;
}

QCoro::Task<void> PosFieldDebounce::fire(quint64 generation, std::function<void()> action)
{
    QPointer<PosFieldDebounce> self(this);
    std::shared_ptr<Delay> delay = m_delay;
    auto waiting = delay->waitWhile(kPause, *this);
    co_await std::move(waiting);
    if (!self || generation != self->m_generation) {
        co_return;
    }
    self->m_pending = false;
    action();
}

// ---------------------------------------------------------------- PosScanHandler

PosScanHandler::PosScanHandler(PosScanInputs inputs, QObject *parent)
    : QObject(parent)
    , m_in(std::move(inputs))
    , m_debounce(std::make_unique<PosFieldDebounce>(m_in.delay))
{
    // A member left empty by the screen keeps its harmless default.
    const PosScanInputs defaults;
    const auto keep = [](auto &member, const auto &fallback) {
        if (!member) {
            member = fallback;
        }
    };
    keep(m_in.nowMs, std::function<qint64()>(pos_scan_handler_cpp::steadyMs));
    keep(m_in.isActive, defaults.isActive);
    keep(m_in.remoteScans, defaults.remoteScans);
    keep(m_in.searchProducts, defaults.searchProducts);
    keep(m_in.selectedWarehouse, defaults.selectedWarehouse);
    keep(m_in.requiresCustomerFirst, defaults.requiresCustomerFirst);
    keep(m_in.screen.chosenCustomer, defaults.screen.chosenCustomer);
    keep(m_in.screen.ensureCustomerForSale, defaults.screen.ensureCustomerForSale);
    keep(m_in.screen.showQuantityDialog, defaults.screen.showQuantityDialog);
    keep(m_in.screen.showError, defaults.screen.showError);
    keep(m_in.screen.showSuccess, defaults.screen.showSuccess);
    keep(m_in.screen.playAddToCart, defaults.screen.playAddToCart);
    m_buffer = std::make_unique<HidScanBuffer>(
        [this](const HidScan &scan) { onHidScan(scan); }, std::move(m_in.timer));
    if (m_in.dispatcher) {
        m_keys = m_in.dispatcher->add([this](const KeyEvent &event) {
            onKey(event);
            return false;
        });
    }
    QPointer<PosScanHandler> self(this);
    m_removeRemoteSink = m_in.remoteScans([self](const QString &text, const QString &format) {
        return self && self->onRemoteBarcode(text, format);
    });
}

PosScanHandler::~PosScanHandler()
{
    detach();
}

void PosScanHandler::detach()
{
    if (m_detached) {
        return;
    }
    m_detached = true;
    if (m_removeRemoteSink) {
        m_removeRemoteSink();
        m_removeRemoteSink = nullptr;
    }
    m_keys.reset();
    m_debounce->cancel();
    m_buffer->clear();
}

qint64 PosScanHandler::now() const
{
    return m_in.nowMs();
}

bool PosScanHandler::takesScans() const
{
    return !m_detached && !m_addingProduct && !m_quickActionBusy;
}

void PosScanHandler::onKey(const KeyEvent &event)
{
    if (m_detached) {
        return;
    }
    if (event.isDown()) {
        m_collecting = m_buffer->isCollecting();
        // The nudge keys never start a reading; they change the last line.
        if (!m_collecting && pos_products::isNudgeKey(event)) {
            return;
        }
    }
    // Shift is followed even while the screen is covered, so a reading right after a dialog
    // closes still sees it.
    if (HidScanDecoder::isShiftKey(event.logicalKey) || m_in.isActive()) {
        m_buffer->handle(event);
    } else {
        m_buffer->cancel();
    }
}

void PosScanHandler::onHidScan(const HidScan &scan)
{
    if (!takesScans() || !m_in.isActive()) {
        return;
    }
    m_lastHidScanAt = now();
    // The keys also went into the focused barcode field; the reading replaces its pending one.
    m_debounce->cancel();
    const ScannedCode code = m_in.ingest.capture(scan.text, BarcodeSource::hid, scan.composed);
    setBarcodeText(code.text);
    startDetached(processBarcode(code), pos_scan_handler_cpp::kWhat);
}

bool PosScanHandler::onRemoteBarcode(const QString &text, const QString &formatName)
{
    if (!takesScans() || m_saving) {
        return false;
    }
    setBarcodeText(text);
    Q_EMIT barcodeFocusRequested();
    m_debounce->cancel();
    const ScannedCode code = m_in.ingest.capture(text, BarcodeSource::remote, std::nullopt, formatName);
    startDetached(processBarcode(code), pos_scan_handler_cpp::kWhat);
    return true;
}

bool PosScanHandler::swallowsEnter() const
{
    return m_lastHidScanAt && now() - *m_lastHidScanAt <= kEnterAfterScanMs;
}

void PosScanHandler::setBarcodeText(const QString &text)
{
    m_barcodeText = text;
    Q_EMIT barcodeTextChanged(text);
}

QCoro::Task<void> PosScanHandler::processBarcode(ScannedCode code)
{
    QPointer<PosScanHandler> self(this);
    // Nothing enters the cart while a save runs: the save reads the lines it started with.
    if (m_detached || m_saving || !m_in.handler || !m_in.picker) {
        co_return;
    }
    if (!m_in.screen.chosenCustomer()) {
        auto finding = m_in.handler->customerCard(code, m_in.invoiceType);
        const std::optional<db::Customer> customer = co_await std::move(finding);
        if (!self || self->m_detached) {
            co_return;
        }
        if (customer) {
            auto selecting = self->selectScannedCustomer(*customer);
            co_await std::move(selecting);
            co_return;
        }
    }
    if (!m_in.screen.ensureCustomerForSale()) {
        setBarcodeText(QString());
        co_return;
    }
    ScanOutcome outcome;
    try {
        auto handling = m_in.handler->handle(code, *m_in.picker, m_in.invoiceType);
        outcome = co_await std::move(handling);
    } catch (...) {
        qDebug().noquote() << QStringLiteral("PosScanHandler: scan failed: ")
                + describeFailure(std::current_exception());
        if (self && !self->m_detached) {
            self->m_in.screen.showError(l10n::text(u"error_occurred"), std::nullopt);
            self->setBarcodeText(QString());
        }
        co_return;
    }
    if (!self || self->m_detached) {
        co_return;
    }
    const PosScanScreen &screen = m_in.screen;
    if (const auto *added = std::get_if<ScanAdded>(&outcome)) {
        screen.showSuccess(l10n::textNamed(
            QStringLiteral("product_added_to_cart"), { { QStringLiteral("name"), added->name } }));
        screen.playAddToCart();
        setBarcodeText(QString());
    } else if (const auto *weighed = std::get_if<ScanAddedWeighed>(&outcome)) {
        screen.showSuccess(pos_scan_handler_cpp::weighedMessage(*weighed));
        screen.playAddToCart();
        setBarcodeText(QString());
    } else if (const auto *dialog = std::get_if<ScanNeedsDialog>(&outcome)) {
        // The field keeps the code while the dialog decides.
        screen.showQuantityDialog(
            dialog->product, dialog->preSelectedUnitId, dialog->preSelectedVariation, true);
    } else if (const auto *card = std::get_if<ScanCustomer>(&outcome)) {
        auto selecting = selectScannedCustomer(card->customer);
        co_await std::move(selecting);
    } else if (std::holds_alternative<ScanNotFound>(outcome)) {
        showBarcodeNotFound(code);
        setBarcodeText(QString());
    } else if (const auto *rejected = std::get_if<ScanRejected>(&outcome)) {
        // The selection reports its own reasons; a reason of the handler's own is shown here.
        if (rejected->reasonKey) {
            screen.showError(l10n::text(*rejected->reasonKey), std::nullopt);
        }
        setBarcodeText(QString());
    }
}

QCoro::Task<void> PosScanHandler::selectScannedCustomer(db::Customer customer)
{
    QPointer<PosScanHandler> self(this);
    setBarcodeText(QString());
    if (m_in.screen.confirmCustomerChange) {
        auto asking = m_in.screen.confirmCustomerChange(customer.id);
        const bool allowed = co_await std::move(asking);
        if (!self || self->m_detached || !allowed) {
            co_return;
        }
    }
    if (m_in.screen.setCustomer) {
        auto setting = m_in.screen.setCustomer(customer.id);
        co_await std::move(setting);
        if (!self || self->m_detached) {
            co_return;
        }
    }
    QString message
        = m_in.screen.scannedCustomerMessage ? m_in.screen.scannedCustomerMessage(customer) : QString();
    if (message.isEmpty()) {
        message = l10n::textNamed(QStringLiteral("loyalty.card_scanned"),
            { { QStringLiteral("name"), customer.name.value_or(QString()) } });
    }
    m_in.screen.showSuccess(message);
    m_in.screen.playAddToCart();
}

void PosScanHandler::showBarcodeNotFound(const ScannedCode &code)
{
    std::optional<PosMessageAction> action;
    if (pos_products::offersAddProduct(canAddProduct(), code)) {
        QPointer<PosScanHandler> self(this);
        const QString text = code.text;
        action
            = PosMessageAction { l10n::text(u"add_product"), [self, text] {
                                    if (self) {
                                        startDetached(self->addNewProduct(text), pos_scan_handler_cpp::kWhat);
                                    }
                                } };
    }
    m_in.screen.showError(l10n::text(u"product_not_found_with_barcode"), std::move(action));
}

QCoro::Task<void> PosScanHandler::addNewProduct(std::optional<QString> barcode, std::optional<QString> query)
{
    QPointer<PosScanHandler> self(this);
    if (m_detached || m_addingProduct || !m_in.screen.openAddProduct) {
        co_return;
    }
    m_addingProduct = true;
    PosAddProductRequest request;
    request.barcode = barcode;
    request.query = barcode ? QString() : query.value_or(m_searchText);
    if (const std::optional<qint64> warehouse = m_in.selectedWarehouse(); warehouse && *warehouse >= 1) {
        request.warehouseId = warehouse;
    }
    std::optional<db::Product> product;
    try {
        auto opening = m_in.screen.openAddProduct(request);
        product = co_await std::move(opening);
    } catch (...) {
        qDebug().noquote() << QStringLiteral("PosScanHandler: adding a product failed: ")
                + describeFailure(std::current_exception());
    }
    if (!self) {
        co_return;
    }
    m_addingProduct = false;
    if (m_detached || !product) {
        co_return;
    }
    clearSearch();
    m_in.screen.showQuantityDialog(*product, std::nullopt, std::nullopt, false);
}

void PosScanHandler::barcodeEdited(const QString &text)
{
    m_barcodeText = text;
    if (text.trimmed().isEmpty()) {
        // An emptied field has nothing to look up; it only drops a pending reading.
        m_debounce->cancel();
        return;
    }
    QPointer<PosScanHandler> self(this);
    m_debounce->schedule([self, text] {
        if (self && !self->m_detached) {
            startDetached(self->processBarcode(self->m_in.ingest.capture(text, BarcodeSource::hid)),
                pos_scan_handler_cpp::kWhat);
        }
    });
}

void PosScanHandler::searchEdited(const QString &text)
{
    m_searchText = text;
    m_debounce->cancel();
    if (text.trimmed().isEmpty()) {
        m_in.searchProducts(QString());
        return;
    }
    QPointer<PosScanHandler> self(this);
    m_debounce->schedule([self, text] {
        if (self && !self->m_detached) {
            self->m_in.searchProducts(text);
        }
    });
}

void PosScanHandler::clearSearch()
{
    m_debounce->cancel();
    m_searchText.clear();
    Q_EMIT searchCleared();
    m_in.searchProducts(QString());
}

void PosScanHandler::searchResultSelected(const db::Product &product)
{
    clearSearch();
    startDetached(pickProduct(product), pos_scan_handler_cpp::kWhat);
}

qint64 PosScanHandler::warehouseFor(const db::Product &product) const
{
    if (const std::optional<qint64> selected = m_in.selectedWarehouse()) {
        return *selected;
    }
    // None (0) leaves the line to the invoice services' fallback, never a fixed warehouse.
    return product.warehouseId.value_or(0);
}

void PosScanHandler::onDirectAdded(const db::Product &product)
{
    m_in.screen.showSuccess(l10n::textNamed(QStringLiteral("product_added_to_cart"),
        { { QStringLiteral("name"), product.name.value_or(QString()) } }));
    m_in.screen.playAddToCart();
}

QCoro::Task<void> PosScanHandler::pickProduct(db::Product product)
{
    QPointer<PosScanHandler> self(this);
    if (m_detached) {
        co_return;
    }
    if (!m_in.directTap || !m_in.picker) {
        m_in.screen.showQuantityDialog(product, std::nullopt, std::nullopt, false);
        co_return;
    }
    if (!m_in.screen.ensureCustomerForSale()) {
        co_return;
    }
    auto adding = m_in.picker->quickAddToCart(m_in.invoiceType, product, warehouseFor(product));
    const QuickAddOutcome outcome = co_await std::move(adding);
    if (!self || self->m_detached) {
        co_return;
    }
    if (outcome == QuickAddOutcome::added) {
        onDirectAdded(product);
    } else if (outcome == QuickAddOutcome::needsDialog) {
        m_in.screen.showQuantityDialog(product, std::nullopt, std::nullopt, false);
    }
}

QCoro::Task<void> PosScanHandler::cardTap(db::Product product, qint64 warehouseId)
{
    QPointer<PosScanHandler> self(this);
    if (m_detached) {
        co_return;
    }
    // The card asks the rule itself and leaves the party selector closed.
    if (m_in.invoiceType == QLatin1String("sale") && m_in.requiresCustomerFirst()) {
        m_in.screen.showError(l10n::text(u"choose_customer_first"), std::nullopt);
        co_return;
    }
    if (m_in.directTap && m_in.picker) {
        auto adding = m_in.picker->quickAddToCart(m_in.invoiceType, product, warehouseId);
        const QuickAddOutcome outcome = co_await std::move(adding);
        if (!self || self->m_detached) {
            co_return;
        }
        if (outcome == QuickAddOutcome::added) {
            onDirectAdded(product);
            co_return;
        }
        if (outcome == QuickAddOutcome::duplicate) {
            co_return;
        }
    }
    clearSearch();
    m_in.screen.showQuantityDialog(product, std::nullopt, std::nullopt, false);
}

} // namespace korvo
