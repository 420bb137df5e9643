#pragma once

#include "features/receipts/data/models/receipt_models.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace korvo::receipt_allocation {

// An open invoice as the allocation sees it: its due amount in the vault's currency.
struct OpenInvoice {
    QString id;
    double due = 0;
};

// A refusal or a warning with its translation key and its figures (two decimals each).
struct Message {
    QString key;
    QStringList args;
    bool operator==(const Message &) const = default;
};

// Spreads the amount over the invoices in their order (oldest first): each takes the smaller of
// the rest and its due; invoices with nothing due are passed over; a rest of 0.009 or less ends
// it. Nothing is rounded: the last invoice reached takes the exact rest.
std::vector<ReceiptAllocation> autoDistribute(const std::vector<OpenInvoice> &invoices, double entered);
// Into the range from 0 to the invoice's due.
double clampToDue(double amount, double due);
// What is left to place: above 0.009 only.
double unallocated(double entered, double allocated);
bool isOverAllocated(double entered, double allocated);
// Money beyond what the party owes (or is owed), in base currency: above 0.009 only.
double advance(double enteredBase, double partyBalance);

// "allocated_exceeds_amount" with the allocated and the entered amounts, or none.
std::optional<Message> overAllocation(double entered, double allocated);
// "amount_exceeds_balance_body" with the balance, the amount and the advance, or none when the
// amount stays within the balance.
std::optional<Message> advanceWarning(double partyBalance, double enteredBase);

} // namespace korvo::receipt_allocation
