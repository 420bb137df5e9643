#pragma once

#include "features/invoices/data/models/invoice_kinds.h"

#include <QColor>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>
#include <vector>

namespace korvo::shortcuts {
struct ShortcutRules;
}

namespace korvo {

// The related tasks the point of sale's top bar offers, in this order.
enum class PosQuickAction { switchInvoice, collect, paySupplier, expense, product, party };

namespace pos_quick_action {

// Purchases and purchase returns; every other type is a sale screen.
bool isPurchaseScreen(InvoiceTypeModel type);
QString labelKey(PosQuickAction action, InvoiceTypeModel type);
// The menu entry's text key.
QString titleKey(PosQuickAction action, InvoiceTypeModel type);
QColor tone(PosQuickAction action, InvoiceTypeModel type);
// The rights the action needs; all of them must be held.
QStringList permissions(PosQuickAction action, InvoiceTypeModel type);
// The named route the action opens; none for the screen's own dialogs and flows.
std::optional<QString> routeName(PosQuickAction action);
// Rights held and, for actions that open a page, the page registered.
bool isAllowed(PosQuickAction action, InvoiceTypeModel type, const shortcuts::ShortcutRules &rules);
std::vector<PosQuickAction> allowedFor(InvoiceTypeModel type, const shortcuts::ShortcutRules &rules);

// The screen the switch opens: purchases from a sale screen, sales from a purchase screen.
InvoiceTypeModel switchTarget(InvoiceTypeModel type);
struct PosSwitch {
    // The target opened this screen: go back to it instead of stacking another.
    bool goBack = false;
    // The route's extra map when a new screen is pushed.
    QVariantMap extra;
};
PosSwitch switchFrom(InvoiceTypeModel type, std::optional<InvoiceTypeModel> openedFrom);

// How the bar lays its buttons out in the width it is given.
enum class PosBarFit { labeled, iconOnly, menu, none };
// `labelWidths`: each action's label measured on one line, in pixels.
PosBarFit fitBar(double maxWidth, const std::vector<double> &labelWidths);
double labeledWidth(const std::vector<double> &labelWidths);

} // namespace pos_quick_action
} // namespace korvo
