#pragma once

#include "features/invoices/data/models/invoice_kinds.h"

#include <QString>
#include <QVariantMap>
#include <any>
#include <optional>

namespace korvo {

// What the desktop point of sale is doing with its document.
enum class DesktopPosMode {
    newDocument,
    edit,
    quotationConversion,
    // A new return made against an earlier invoice.
    returnAgainst,
    branchOrder,
};

// The two bodies of the screen; `pending` until the product action setting has been read.
enum class DesktopPosLayout { pending, grid, searchOnly };

// The screen's inputs, from the route's extra map or from a page that embeds the screen.
struct DesktopPosInputs {
    InvoiceTypeModel invoiceType = InvoiceTypeModel::Sale;
    std::optional<QString> sourceQuotation;
    bool isEdit = false;
    std::optional<QString> invoiceId;
    std::optional<QString> sourceInvoiceId;
    std::optional<InvoiceTypeModel> openedFrom;
    // Set only by the branch order page.
    std::optional<QString> branchOrderId;

    DesktopPosMode mode() const;

    // The route's extra map; none when "invoiceType" is missing or names no type. Empty ids
    // count as none; unknown keys are ignored.
    static std::optional<DesktopPosInputs> fromExtra(const std::any &extra);
    static std::optional<DesktopPosInputs> fromMap(const QVariantMap &map);
};

// The rules of one invoice type on the point of sale.
namespace pos_type {
bool partyIsCustomer(InvoiceTypeModel type);
// "#RRGGBB" tint of the total card, the cart table and the bar's type icon.
QString colorHex(InvoiceTypeModel type);
// Only sales and sale returns open the drawer and feed the customer display.
bool usesDrawer(InvoiceTypeModel type);
bool allowsCustomAmount(InvoiceTypeModel type);
bool allowsDirectTap(InvoiceTypeModel type);
// Adding a product from the screen also needs "products.add".
bool mayAddProduct(InvoiceTypeModel type);
QString titleKey(InvoiceTypeModel type);
} // namespace pos_type

// What the screen's mode allows.
namespace pos_mode {
QString createLabelKey(DesktopPosMode mode);
bool heldCartsAvailable(DesktopPosMode mode);
bool sendToBranchOffered(DesktopPosMode mode, InvoiceTypeModel type);
// Edits never open the drawer; a conversion counts as a sale.
bool opensDrawer(DesktopPosMode mode, InvoiceTypeModel type);
QString successKey(DesktopPosMode mode);
QString failureKey(DesktopPosMode mode);
} // namespace pos_mode

// Customer rules the screen applies before anything enters the cart or the party changes.
namespace pos_customer {
// A sale needs its customer before the first line when prices follow the customer: not
// while editing, and never for the other types.
bool mustChooseFirst(
    InvoiceTypeModel type, bool isEdit, bool lastPriceApplies, std::optional<qint64> chosenCustomer);

enum class ChangeAnswer { allow, askToClearCart };
// Switching the party to `next`: only a different customer on a cart with lines, while prices
// follow the customer, must clear the cart first.
ChangeAnswer onChange(bool lastPriceApplies, std::optional<qint64> current, qint64 next, bool cartHasLines);
} // namespace pos_customer

// The screen's own state beside the cart, form and product selection holders.
struct DesktopPosScreenState {
    DesktopPosInputs inputs;
    DesktopPosLayout layout = DesktopPosLayout::pending;
    // Quick sale direct tap, fixed once read.
    bool directTap = false;
    // The cart line the keyboard works on (the newest line when none was chosen).
    std::optional<qint64> selectedLineId;
    // True from the first save press until the save ends: further presses do nothing.
    bool saving = false;
    bool searchResultsOpen = false;
    bool cartEditing = false;
    bool addingProduct = false;
    bool quickActionBusy = false;
    bool hidCollecting = false;

    DesktopPosMode mode() const { return inputs.mode(); }
    bool searchOnly() const { return layout == DesktopPosLayout::searchOnly; }
    // Scans are ignored while the add-product flow or a quick action is open, or a save runs.
    bool acceptsScans() const { return !addingProduct && !quickActionBusy && !saving; }
};

} // namespace korvo
