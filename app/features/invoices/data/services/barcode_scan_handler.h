#pragma once

#include "core/barcode/barcode_resolver.h"
#include "core/barcode/scanned_code.h"
#include "database/codecs/wire_texts.h"
#include "database/tables/people_parties.h"
#include "features/invoices/data/models/cart_addon.h"

#include <QDate>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <variant>
#include <vector>

namespace korvo::db {
class AppDatabase;
}
namespace korvo::di {
class ServiceRegistry;
}

namespace korvo {

class PreferenceStore;

// One line added; `name` is the product's, with " — " and the variation's when one was
// scanned.
struct ScanAdded {
    QString name;
    bool operator==(const ScanAdded &) const = default;
};
// A line added from a scale label; `priceOverridden` when the label's price was refused and
// the line kept its normal price.
struct ScanAddedWeighed {
    QString name;
    double quantity = 0;
    double price = 0;
    bool priceOverridden = false;
    bool operator==(const ScanAddedWeighed &) const = default;
};
// The product needs the quantity dialog, opened with these choices.
struct ScanNeedsDialog {
    db::Product product;
    std::optional<db::ProductVariation> preSelectedVariation;
    std::optional<qint64> preSelectedUnitId;
    bool operator==(const ScanNeedsDialog &) const = default;
};
// The code is a customer's card.
struct ScanCustomer {
    db::Customer customer;
    bool operator==(const ScanCustomer &) const = default;
};
// Nothing matched, or the matched variation is inactive.
struct ScanNotFound {
    bool operator==(const ScanNotFound &) const = default;
};
// The cart refused the line. The state holder reports its own reasons; a reason of the
// handler's own comes as a translation key.
struct ScanRejected {
    std::optional<QString> reasonKey;
    bool operator==(const ScanRejected &) const = default;
};
using ScanOutcome
    = std::variant<ScanAdded, ScanAddedWeighed, ScanNeedsDialog, ScanCustomer, ScanNotFound, ScanRejected>;

// A line was added, weighed or not.
bool scanAddedLine(const ScanOutcome &outcome);

// What the scan handler needs of the product selection state holder.
class ScanCartTarget {
public:
    virtual ~ScanCartTarget() = default;

    struct AddRequest {
        QString invoiceType;
        std::optional<qint64> priceLevelId;
        db::Product product;
        std::optional<qint64> unitId;
        qint64 warehouseId = 0;
        // The cost entered for the line: the line's cost on purchases and purchase returns
        // (base currency, per base unit).
        double cost = 0;
        double quantity = 1;
        double unitPrice = 0;
        double factor = 1;
        std::optional<db::ProductVariation> variation;
        std::optional<double> scannedWeight;
        std::optional<QString> scaleBarcode;
        // The price is already in the cart's currency (a remembered price): not converted again.
        bool priceInCartCurrency = false;
        // What the quantity dialog adds besides.
        std::optional<QDate> expiryDate;
        // Absent: the line's selling price stays; present, possibly null: stored with the line.
        std::optional<std::optional<double>> newSellingPrice;
        // Prices in the product's currency.
        std::vector<CartAddon> addons;
        std::optional<QString> note;
    };

    // The warehouse chosen for the invoice being built.
    virtual std::optional<qint64> invoiceWarehouseId() const = 0;
    // The selected customer's remembered price (0 for no unit or variation).
    virtual QCoro::Task<std::optional<double>> customerLastPriceFor(
        QString invoiceType, qint64 productId, qint64 unitId, qint64 variationId)
        = 0;
    // False when the line is refused; the state holder reports why.
    virtual QCoro::Task<bool> addToCart(AddRequest request) = 0;
};

// Finds the customer whose card carries a scanned code.
class CustomerBarcodeService {
public:
    virtual ~CustomerBarcodeService() = default;
    virtual QCoro::Task<std::optional<db::Customer>> findByScan(QStringList lookupTexts) = 0;
};

// A scale line's size and price.
struct ScaleLine {
    double quantity = 1;
    double price = 0;
    bool priceOverridden = false;
    bool operator==(const ScaleLine &) const = default;
};

namespace ScaleLineResolver {
// The label's weight is the quantity (1 without one). A label price is the unit price unless
// selling below cost is blocked and it lies below cost: then the resolved price stays.
ScaleLine resolve(bool blockBelowCost, db::InvoiceType type, const ScalePayload &payload, double factor,
    double cost, double resolvedPrice);
} // namespace ScaleLineResolver

namespace StockCheck {
// "requested_quantity_exceeds_available_stock" with the requested quantity first. UI thread.
QString message(double available, double requested);
} // namespace StockCheck

// Turns one scanned code, while a cart of a given type is being filled, into one outcome.
// Shows nothing itself.
class BarcodeScanHandler {
public:
    struct Inputs {
        db::AppDatabase *database = nullptr;
        std::shared_ptr<BarcodeResolver> resolver;
        const PreferenceStore *store = nullptr;
        // Rights and the user's warehouse scope.
        di::ServiceRegistry *registry = nullptr;
        // None while the customers feature has not registered one.
        std::function<std::shared_ptr<CustomerBarcodeService>()> customers = [] { return nullptr; };
    };

    explicit BarcodeScanHandler(Inputs inputs);

    QCoro::Task<ScanOutcome> handle(ScannedCode code, ScanCartTarget &target, QString invoiceType);
    // Sales, sale returns and quotations only; a failed search is no customer.
    QCoro::Task<std::optional<db::Customer>> customerCard(ScannedCode code, QString invoiceType);

private:
    struct Priced;
    QCoro::Task<Priced> priced(const BarcodeMatch &match, ScanCartTarget &target, QString invoiceType);
    // The picker's warehouse, else the product's, else the first the user may work with.
    QCoro::Task<std::optional<qint64>> lineWarehouse(
        const ScanCartTarget &target, const db::Product &product);
    QCoro::Task<ScanOutcome> addWeighed(
        const BarcodeMatch &match, const ScannedCode &code, ScanCartTarget &target, QString invoiceType);

    Inputs m_in;
};

} // namespace korvo
