#pragma once

#include "core/barcode/barcode_ingest.h"
#include "core/barcode/hid_scan_buffer.h"
#include "core/keyboard/key_dispatcher.h"
#include "features/invoices/data/services/barcode_scan_handler.h"
#include "features/invoices/data/services/product_picker_port.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

namespace korvo {

class Delay;

// One pending field action (a search, a typed barcode) that a newer keystroke in either field
// replaces: the point of sale's barcode and search fields share it.
class PosFieldDebounce : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kPause { 200 };

    explicit PosFieldDebounce(std::shared_ptr<Delay> delay, QObject *parent = nullptr);
    ~PosFieldDebounce() override;

    // Runs `action` after the pause unless another schedule or a cancel comes first.
    void schedule(std::function<void()> action);
    void cancel();
    bool isPending() const { return m_pending; }

private:
    QCoro::Task<void> fire(quint64 generation, std::function<void()> action);

    std::shared_ptr<Delay> m_delay;
    quint64 m_generation = 0;
    bool m_pending = false;
};

// The action a red message bar carries: a translated label and what a press does.
struct PosMessageAction {
    QString label;
    std::function<void()> run;
};

// What the add-product flow is asked with: the scanned code or the typed name, and the
// warehouse picked on the screen.
struct PosAddProductRequest {
    std::optional<QString> barcode;
    QString query;
    std::optional<qint64> warehouseId;
    bool operator==(const PosAddProductRequest &) const = default;
};

// What the point of sale screen does for its products and scans. Every member has a harmless
// default, so a screen plugs in what it has.
struct PosScanScreen {
    // The checkout form's chosen customer; none while the form is not loaded or none is chosen.
    std::function<std::optional<qint64>()> chosenCustomer = [] { return std::optional<qint64>(); };
    // The customer-first rule: false after it has told the cashier and opened the party
    // selector.
    std::function<bool()> ensureCustomerForSale = [] { return true; };
    // The quantity dialog for a product, its unit and variation chosen beforehand.
    std::function<void(const db::Product &product, std::optional<qint64> unitId,
        std::optional<db::ProductVariation> variation, bool fromScan)>
        showQuantityDialog
        = [](const db::Product &, std::optional<qint64>, std::optional<db::ProductVariation>, bool) {};
    // Whether the party may become this customer (asks before a cart with lines is cleared).
    std::function<QCoro::Task<bool>(qint64 customerId)> confirmCustomerChange;
    // The form's setCustomer.
    std::function<QCoro::Task<void>(qint64 customerId)> setCustomer;
    // The message after a card scan; "loyalty.card_scanned" with the name when empty.
    std::function<QString(const db::Customer &customer)> scannedCustomerMessage;
    std::function<void(const QString &text, std::optional<PosMessageAction> action)> showError
        = [](const QString &, std::optional<PosMessageAction>) {};
    std::function<void(const QString &text)> showSuccess = [](const QString &) {};
    std::function<void()> playAddToCart = [] {};
    // Offers matching products, then the product editor prefilled; the chosen or created
    // product, or none. Absent: products cannot be added from the screen.
    std::function<QCoro::Task<std::optional<db::Product>>(PosAddProductRequest request)> openAddProduct;
};

// Registers a sink for codes from a paired phone (text and the device's format name; true
// when taken) and gives back its remover. The default has no phone and never calls the sink.
using PosRemoteScanHook = std::function<std::function<void()>(
    std::function<bool(const QString &text, const QString &formatName)>)>;

struct PosScanInputs {
    // Wire name in lower case.
    QString invoiceType;
    // The screen's product selection; outlives the handler.
    ProductPickerPort *picker = nullptr;
    BarcodeScanHandler *handler = nullptr;
    BarcodeIngest ingest;
    // None: no keyboard wedge.
    KeyDispatcher *dispatcher = nullptr;
    std::unique_ptr<ScanTimer> timer = makeQtScanTimer();
    // Monotonic milliseconds.
    std::function<qint64()> nowMs;
    // The field pause; a timer when none is given.
    std::shared_ptr<Delay> delay;
    // The screen's route is the current one and nothing covers it.
    std::function<bool()> isActive = [] { return true; };
    PosRemoteScanHook remoteScans
        = [](std::function<bool(const QString &, const QString &)>) { return std::function<void()>([] {}); };
    // The product search (the selection's own pause follows).
    std::function<void(const QString &text)> searchProducts = [](const QString &) {};
    // The warehouse selected in the product selection, when loaded.
    std::function<std::optional<qint64>()> selectedWarehouse = [] { return std::optional<qint64>(); };
    // No customer is chosen while prices follow the customer on sales.
    std::function<bool()> requiresCustomerFirst = [] { return false; };
    // The type allows adding products and the user holds "products.add".
    bool canAddProduct = false;
    // Quick sale direct tap: a pick adds at once.
    bool directTap = false;
    PosScanScreen screen;
};

// The point of sale's way from a code to the cart: the keyboard wedge (before the screen's
// Enter and shortcut handler, which asks `swallowsEnter`), phone scans, the barcode field,
// customer cards, products that are not found and the add-product flow; also the product pick
// of the grid, the list and the search results.
class PosScanHandler : public QObject {
    Q_OBJECT
public:
    // An Enter this soon after a wedge reading ended belongs to the scanner.
    static constexpr qint64 kEnterAfterScanMs = 400;

    explicit PosScanHandler(PosScanInputs inputs, QObject *parent = nullptr);
    ~PosScanHandler() override;

    // The screen is gone: nothing more is handled or shown.
    void detach();

    // A key of the application, as the wedge sees it; never consumes.
    void onKey(const KeyEvent &event);
    // A complete wedge reading.
    void onHidScan(const HidScan &scan);
    // A code from a paired phone; true when taken.
    bool onRemoteBarcode(const QString &text, const QString &formatName);
    QCoro::Task<void> processBarcode(ScannedCode code);

    // The barcode field's text after an edit, and the search field's.
    void barcodeEdited(const QString &text);
    void searchEdited(const QString &text);
    // Clears the search and searches for nothing at once.
    void clearSearch();

    // The product pick of list rows and search results.
    QCoro::Task<void> pickProduct(db::Product product);
    // A grid card's tap in the given warehouse.
    QCoro::Task<void> cardTap(db::Product product, qint64 warehouseId);
    QCoro::Task<void> addNewProduct(std::optional<QString> barcode = {}, std::optional<QString> query = {});
    // The search result list's pick: clears the search, then picks.
    void searchResultSelected(const db::Product &product);

    bool canAddProduct() const { return m_in.canAddProduct && bool(m_in.screen.openAddProduct); }
    bool isCollecting() const { return m_collecting; }
    std::optional<qint64> lastHidScanAt() const { return m_lastHidScanAt; }
    // Enter now was the end of a wedge reading.
    bool swallowsEnter() const;
    bool addingProduct() const { return m_addingProduct; }
    // A quick action's page or dialog is open.
    void setQuickActionBusy(bool busy) { m_quickActionBusy = busy; }
    bool quickActionBusy() const { return m_quickActionBusy; }
    // A save is running: nothing enters the cart from a scan.
    void setSaving(bool saving) { m_saving = saving; }
    bool saving() const { return m_saving; }
    QString barcodeText() const { return m_barcodeText; }
    QString searchText() const { return m_searchText; }
    PosFieldDebounce &debounce() { return *m_debounce; }

Q_SIGNALS:
    // The barcode field shows this text.
    void barcodeTextChanged(const QString &text);
    // The search field is emptied.
    void searchCleared();
    void barcodeFocusRequested();

private:
    bool takesScans() const;
    void setBarcodeText(const QString &text);
    QCoro::Task<void> selectScannedCustomer(db::Customer customer);
    void showBarcodeNotFound(const ScannedCode &code);
    void onDirectAdded(const db::Product &product);
    // The selected warehouse, else the product's, else 1.
    qint64 warehouseFor(const db::Product &product) const;
    qint64 now() const;

    PosScanInputs m_in;
    std::unique_ptr<PosFieldDebounce> m_debounce;
    std::unique_ptr<HidScanBuffer> m_buffer;
    KeyDispatcher::Registration m_keys;
    std::function<void()> m_removeRemoteSink;
    std::optional<qint64> m_lastHidScanAt;
    QString m_barcodeText;
    QString m_searchText;
    bool m_collecting = false;
    bool m_addingProduct = false;
    bool m_quickActionBusy = false;
    bool m_saving = false;
    bool m_detached = false;
};

} // namespace korvo
