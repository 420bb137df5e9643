#pragma once

#include "database/tables/catalogue_pricing.h"
#include "database/tables/catalogue_products.h"
#include "database/tables/products.h"
#include "database/tables/sales_documents.h"
#include "features/invoices/data/models/cart_addon.h"
#include "features/invoices/data/models/invoice_kinds.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

namespace korvo {

// Base units in one line unit. Only a positive factor is ever held: any other value is none,
// so a line's base quantity never collapses to zero or turns negative.
class PositiveFactor {
public:
    PositiveFactor() = default;
    PositiveFactor(std::optional<double> value) // NOLINT: assigned like the optional it holds
        : m_value(value && *value > 0 ? value : std::nullopt)
    {
    }
    PositiveFactor(double value) // NOLINT
        : PositiveFactor(std::optional<double>(value))
    {
    }
    const std::optional<double> &get() const { return m_value; }
    bool has() const { return m_value.has_value(); }
    double orOne() const { return m_value.value_or(1.0); }
    bool operator==(const PositiveFactor &) const = default;

private:
    std::optional<double> m_value;
};

// The joined rows of a cart line.
struct CartRowParts {
    std::optional<QString> baseUnitName {};
    std::optional<db::ProductPrice> productPrice {};
    std::optional<db::ProductVariation> variation {};
};
struct CustomLineOptions {
    std::optional<QString> note {};
    double quantity = 1;
    std::optional<qint64> warehouseId {};
};
// One line of a cart, a held cart, the checkout or a document being saved. Prices and the
// line discount are in the document's currency; `actualCostPrice` is base currency per base
// unit.
struct CartItemModel {
    std::optional<qint64> id;
    std::optional<db::Product> product;
    std::optional<QString> name;
    std::optional<db::Unit> unit;
    std::optional<db::ProductVariation> variation;
    double quantity = 0;
    double unitPrice = 0;
    double totalPrice = 0;
    double actualCostPrice = 0;
    std::optional<QDateTime> expiryDate;
    std::optional<double> sellingPrice;
    std::optional<double> scannedWeight;
    std::optional<QString> scaleBarcode;
    InvoiceTypeModel invoiceType = InvoiceTypeModel::Sale;
    std::optional<QDateTime> createdAt;
    std::optional<db::ProductPrice> productPrice;
    std::optional<qint64> warehouseId;
    std::optional<qint64> taxId;
    std::optional<QString> promotionId;
    double discount = 0;
    PositiveFactor conversionFactor;
    std::optional<QString> baseUnitName;
    std::vector<CartAddon> addons;
    std::optional<QString> note;
    std::optional<QString> costLayerId;

    static CartItemModel fromCartData(const db::CartData &row, const std::optional<db::Product> &product,
        const std::optional<db::Unit> &unit, const CartRowParts &parts = CartRowParts {});

    // A custom-amount line; a blank name becomes the translated "custom_amount" (UI thread).
    static CartItemModel custom(InvoiceTypeModel type, const std::optional<QString> &name, double unitPrice,
        const CustomLineOptions &options = CustomLineOptions {});

    struct Changes {
        std::optional<double> actualCostPrice {};
        std::optional<std::vector<CartAddon>> addons {};
        std::optional<std::optional<double>> conversionFactor {};
        std::optional<std::optional<QString>> costLayerId {};
        std::optional<double> quantity {};
        std::optional<double> totalPrice {};
        std::optional<double> unitPrice {};
    };
    // A changed quantity or price drops the line's promotion until it is priced again, and
    // recomputes the total from the quantity unless a total is given.
    CartItemModel copyWith(const Changes &changes) const;
    CartItemModel withPromotion(const std::optional<QString> &promotionId, double discount) const;

    db::CartCompanion toCartCompanion(std::optional<qint64> priceLevelId = std::nullopt) const;

    QString displayName() const;
    std::optional<QString> unitLabel() const;
    double netTotal() const { return totalPrice + addonsUnitTotal() * quantity - discount; }
    double baseQuantity() const { return quantity * conversionFactor.orOne(); }
    double addonsUnitTotal() const { return CartAddon::unitTotal(addons); }
    QString addonsSignature() const { return CartAddon::signature(addons); }
    std::optional<qint64> productId() const
    {
        return product ? std::optional<qint64>(product->id) : std::nullopt;
    }
    qint64 unitIdOrZero() const { return unit ? unit->id : 0; }
    qint64 variationIdOrZero() const { return variation ? variation->id : 0; }

    // The same line of the cart: same row, product, name, unit, variation and document type.
    // Price, quantity and add-ons take no part.
    bool operator==(const CartItemModel &other) const;
    size_t hash() const;
    QString toString() const;
};

} // namespace korvo

template <> struct std::hash<korvo::CartItemModel> {
    size_t operator()(const korvo::CartItemModel &line) const noexcept { return line.hash(); }
};
