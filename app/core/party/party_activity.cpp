#include "core/party/party_activity.h"

#include <algorithm>
#include <cmath>

namespace korvo {

namespace {
namespace party_activity_cpp {

QDateTime dateOf(const db::Receipt &receipt)
{
    if (receipt.receiptDate && receipt.receiptDate->isValid()) {
        return *receipt.receiptDate;
    }
    if (receipt.createdAt && receipt.createdAt->isValid()) {
        return *receipt.createdAt;
    }
    return QDateTime::fromMSecsSinceEpoch(0, Qt::UTC);
}

} // namespace party_activity_cpp
} // namespace

PartyActivitySummary PartyActivitySummary::of(
    const std::vector<db::Receipt> &receipts, const QString &sourceType, qint64 partyId)
{
    PartyActivitySummary summary;
    for (const db::Receipt &receipt : receipts) {
        if (receipt.sourceType == sourceType && receipt.sourceId == partyId) {
            summary.receipts.push_back(receipt);
        }
    }
    std::stable_sort(
        summary.receipts.begin(), summary.receipts.end(), [](const db::Receipt &a, const db::Receipt &b) {
            return party_activity_cpp::dateOf(a) > party_activity_cpp::dateOf(b);
        });
    for (const db::Receipt &receipt : summary.receipts) {
        const double amount = receipt.amount.value_or(0);
        if (receipt.type == QStringLiteral("in")) {
            summary.totalIn += amount;
        } else if (receipt.type == QStringLiteral("out")) {
            summary.totalOut += amount;
        }
    }
    return summary;
}

PartyLedgerDirection ledgerDirection(double balance, bool supplierSide)
{
    if (!std::isfinite(balance) || std::abs(balance) < 0.005) {
        return PartyLedgerDirection::clear;
    }
    const bool owedToBusiness = supplierSide ? balance < 0 : balance > 0;
    return owedToBusiness ? PartyLedgerDirection::owesYou : PartyLedgerDirection::youOwe;
}

} // namespace korvo
