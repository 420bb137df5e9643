#include "features/invoices/presentation/cubit/desktop_pos_quick_actions.h"

#include "features/dashboard_shortcuts/data/shortcut_catalog.h"
#include "features/invoices/presentation/cubit/desktop_pos_state.h"

#include <cmath>

namespace korvo::pos_quick_action {

namespace {

std::optional<shortcuts::QuickAction> posHomeAction(PosQuickAction action)
{
    switch (action) {
    case PosQuickAction::collect:
        return shortcuts::QuickAction::collect;
    case PosQuickAction::paySupplier:
        return shortcuts::QuickAction::paySupplier;
    case PosQuickAction::expense:
        return shortcuts::QuickAction::expense;
    default:
        return std::nullopt;
    }
}

constexpr double kBarReserve = 17;
constexpr double kButtonGap = 6;
constexpr double kLabeledInset = 44;
constexpr double kIconButton = 36;

} // namespace

bool isPurchaseScreen(InvoiceTypeModel type)
{
    return !pos_type::partyIsCustomer(type);
}

QString labelKey(PosQuickAction action, InvoiceTypeModel type)
{
    const bool purchase = isPurchaseScreen(type);
    switch (action) {
    case PosQuickAction::switchInvoice:
        return purchase ? QStringLiteral("pos_quick_actions.sale")
                        : QStringLiteral("pos_quick_actions.purchase");
    case PosQuickAction::collect:
        return QStringLiteral("pos_quick_actions.collect");
    case PosQuickAction::paySupplier:
        return QStringLiteral("pos_quick_actions.pay_supplier");
    case PosQuickAction::expense:
        return QStringLiteral("pos_quick_actions.expense");
    case PosQuickAction::product:
        return QStringLiteral("pos_quick_actions.product");
    case PosQuickAction::party:
        return purchase ? QStringLiteral("pos_quick_actions.supplier")
                        : QStringLiteral("pos_quick_actions.customer");
    }
    return {};
}

QString titleKey(PosQuickAction action, InvoiceTypeModel type)
{
    if (const auto home = posHomeAction(action)) {
        return shortcuts::quickActionTitleKey(*home);
    }
    switch (action) {
    case PosQuickAction::product:
        return QStringLiteral("add_new_product");
    case PosQuickAction::party:
        return isPurchaseScreen(type) ? QStringLiteral("add_new_supplier")
                                      : QStringLiteral("add_new_customer");
    default:
        return labelKey(action, type);
    }
}

QColor tone(PosQuickAction action, InvoiceTypeModel type)
{
    if (const auto home = posHomeAction(action)) {
        return shortcuts::quickActionInfo(*home).color;
    }
    switch (action) {
    case PosQuickAction::switchInvoice:
        return isPurchaseScreen(type) ? QColor(0x3D4FE0) : QColor(0xF58634);
    case PosQuickAction::product:
        return QColor(0x13A9A3);
    default:
        return QColor(0x2E7FF1);
    }
}

QStringList permissions(PosQuickAction action, InvoiceTypeModel type)
{
    if (const auto home = posHomeAction(action)) {
        return shortcuts::quickActionInfo(*home).permissions;
    }
    switch (action) {
    case PosQuickAction::switchInvoice:
        return { QStringLiteral("invoices.add") };
    case PosQuickAction::product:
        return { QStringLiteral("products.add") };
    default:
        return { isPurchaseScreen(type) ? QStringLiteral("suppliers.add") : QStringLiteral("customers.add") };
    }
}

std::optional<QString> routeName(PosQuickAction action)
{
    if (const auto home = posHomeAction(action)) {
        return shortcuts::quickActionInfo(*home).target.routeName;
    }
    if (action == PosQuickAction::switchInvoice) {
        return QStringLiteral("desktopInvoiceManagement");
    }
    return std::nullopt;
}

bool isAllowed(PosQuickAction action, InvoiceTypeModel type, const shortcuts::ShortcutRules &rules)
{
    if (action == PosQuickAction::product && !pos_type::mayAddProduct(type)) {
        return false;
    }
    for (const QString &code : permissions(action, type)) {
        if (!rules.holds(code)) {
            return false;
        }
    }
    const std::optional<QString> route = routeName(action);
    return !route || rules.hasRoute(*route);
}

std::vector<PosQuickAction> allowedFor(InvoiceTypeModel type, const shortcuts::ShortcutRules &rules)
{
    std::vector<PosQuickAction> out;
    for (const PosQuickAction action :
        { PosQuickAction::switchInvoice, PosQuickAction::collect, PosQuickAction::paySupplier,
            PosQuickAction::expense, PosQuickAction::product, PosQuickAction::party }) {
        if (isAllowed(action, type, rules)) {
            out.push_back(action);
        }
    }
    return out;
}

InvoiceTypeModel switchTarget(InvoiceTypeModel type)
{
    return isPurchaseScreen(type) ? InvoiceTypeModel::Sale : InvoiceTypeModel::Purchase;
}

PosSwitch switchFrom(InvoiceTypeModel type, std::optional<InvoiceTypeModel> openedFrom)
{
    PosSwitch out;
    const InvoiceTypeModel target = switchTarget(type);
    if (openedFrom == target) {
        out.goBack = true;
        return out;
    }
    out.extra.insert(QStringLiteral("invoiceType"), invoice_type::value(target));
    out.extra.insert(QStringLiteral("sourceQuotation"), QVariant());
    out.extra.insert(QStringLiteral("openedFrom"), invoice_type::value(type));
    return out;
}

double labeledWidth(const std::vector<double> &labelWidths)
{
    if (labelWidths.empty()) {
        return 0;
    }
    double total = double(labelWidths.size() - 1) * kButtonGap;
    for (const double width : labelWidths) {
        total += std::ceil(width) + kLabeledInset;
    }
    return total;
}

PosBarFit fitBar(double maxWidth, const std::vector<double> &labelWidths)
{
    if (labelWidths.empty()) {
        return PosBarFit::none;
    }
    const double available = maxWidth - kBarReserve;
    if (labeledWidth(labelWidths) <= available) {
        return PosBarFit::labeled;
    }
    if (double(labelWidths.size()) * (kIconButton + kButtonGap) - kButtonGap <= available) {
        return PosBarFit::iconOnly;
    }
    return available >= kIconButton ? PosBarFit::menu : PosBarFit::none;
}

} // namespace korvo::pos_quick_action
