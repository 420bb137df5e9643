#pragma once

#include <QString>

// The ids that screens put on their controls and the guided tour aims at. One header, so a
// renamed id breaks the build instead of silently losing a tour step.
namespace korvo::tour_ids {

inline const QString helpButton = QStringLiteral("help.button");
inline const QString invoiceListFirst = QStringLiteral("inv.list.first");
inline const QString categoryFirst = QStringLiteral("cat.first");
inline const QString userFirst = QStringLiteral("usr.first");
inline const QString forgotIdentifier = QStringLiteral("auth.forgot.identifier");
inline const QString forgotSend = QStringLiteral("auth.forgot.send");

// Customer and supplier details: the balance card and its two buttons.
inline const QString customerBalance = QStringLiteral("cust.det.balance");
inline const QString customerReceive = QStringLiteral("cust.det.receive");
inline const QString customerPay = QStringLiteral("cust.det.pay");
inline const QString supplierBalance = QStringLiteral("sup.det.balance");
inline const QString supplierReceive = QStringLiteral("sup.det.receive");
inline const QString supplierPay = QStringLiteral("sup.det.pay");
// Customer and supplier lists: the footer's total and its add button.
inline const QString customerTotal = QStringLiteral("cust.total");
inline const QString customerAdd = QStringLiteral("cust.add");
inline const QString supplierTotal = QStringLiteral("sup.total");
inline const QString supplierAdd = QStringLiteral("sup.add");

// The quantity dialog: quantity, unit chips, price level, the price inputs and the add button.
inline const QString quantityDialogQuantity = QStringLiteral("inv.qty.quantity");
inline const QString quantityDialogUnit = QStringLiteral("inv.qty.unit");
inline const QString quantityDialogPriceLevel = QStringLiteral("inv.qty.price_level");
inline const QString quantityDialogPrices = QStringLiteral("inv.qty.prices");
inline const QString quantityDialogAdd = QStringLiteral("inv.qty.add");

// The checkout: total, party, payment, vault, lines, money summary, notes and create button.
inline const QString checkoutTotal = QStringLiteral("inv.create.total");
inline const QString checkoutCustomer = QStringLiteral("inv.create.customer");
inline const QString checkoutSupplier = QStringLiteral("inv.create.supplier");
inline const QString checkoutPayment = QStringLiteral("inv.create.payment");
inline const QString checkoutVault = QStringLiteral("inv.create.vault");
inline const QString checkoutItems = QStringLiteral("inv.create.items");
inline const QString checkoutFinancial = QStringLiteral("inv.create.financial");
inline const QString checkoutNotes = QStringLiteral("inv.create.notes");
inline const QString checkoutSubmit = QStringLiteral("inv.create.submit");

// "dash.menu." + the tile's id; "nav.d." + the index of a desktop navigation item.
inline QString dashboardMenu(const QString &id)
{
    return QStringLiteral("dash.menu.") + id;
}
inline QString desktopNav(int index)
{
    return QStringLiteral("nav.d.") + QString::number(index);
}

// The phone scanner settings page: the switch, the app, pairing, the phones and the test panel.
inline const QString remoteScannerEnable = QStringLiteral("x.rs.enable");
inline const QString remoteScannerApp = QStringLiteral("x.rs.app");
inline const QString remoteScannerPair = QStringLiteral("x.rs.pair");
inline const QString remoteScannerDevices = QStringLiteral("x.rs.devices");
inline const QString remoteScannerTest = QStringLiteral("x.rs.test");

} // namespace korvo::tour_ids
