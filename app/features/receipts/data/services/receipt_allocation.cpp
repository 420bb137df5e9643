#include "features/receipts/data/services/receipt_allocation.h"

#include "core/utils/number_text.h"

#include <algorithm>

namespace korvo::receipt_allocation {

namespace {
namespace receipt_allocation_cpp {

// Beyond the tolerance as typed: 100.009 − 100 is 0.00900000000000034 in binary.
bool beyond(double difference)
{
    return difference > kAllocationTolerance + 1e-9;
}

} // namespace receipt_allocation_cpp
} // namespace

std::vector<ReceiptAllocation> autoDistribute(const std::vector<OpenInvoice> &invoices, double entered)
{
    std::vector<ReceiptAllocation> out;
    double rest = entered;
    for (const OpenInvoice &invoice : invoices) {
        if (!receipt_allocation_cpp::beyond(rest)) {
            break;
        }
        if (!(invoice.due > 0)) {
            continue;
        }
        const double share = std::min(rest, invoice.due);
        out.push_back({ invoice.id, share });
        rest -= share;
    }
    return out;
}

double clampToDue(double amount, double due)
{
    return std::clamp(amount, 0.0, std::max(due, 0.0));
}

double unallocated(double entered, double allocated)
{
    const double rest = entered - allocated;
    return receipt_allocation_cpp::beyond(rest) ? rest : 0.0;
}

bool isOverAllocated(double entered, double allocated)
{
    return receipt_allocation_cpp::beyond(allocated - entered);
}

double advance(double enteredBase, double partyBalance)
{
    const double extra = enteredBase - partyBalance;
    return receipt_allocation_cpp::beyond(extra) ? extra : 0.0;
}

std::optional<Message> overAllocation(double entered, double allocated)
{
    if (!isOverAllocated(entered, allocated)) {
        return std::nullopt;
    }
    return Message { QStringLiteral("allocated_exceeds_amount"),
        { number_text::fixed(allocated, 2), number_text::fixed(entered, 2) } };
}

std::optional<Message> advanceWarning(double partyBalance, double enteredBase)
{
    const double extra = advance(enteredBase, partyBalance);
    if (extra <= 0) {
        return std::nullopt;
    }
    return Message { QStringLiteral("amount_exceeds_balance_body"),
        { number_text::fixed(partyBalance, 2), number_text::fixed(enteredBase, 2),
            number_text::fixed(extra, 2) } };
}

} // namespace korvo::receipt_allocation
