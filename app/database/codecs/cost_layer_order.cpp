#include "database/codecs/cost_layer_order.h"

namespace korvo::db::cost_layer_order {

bool drawsBefore(const CostLayer &a, const CostLayer &b)
{
    if (a.expiryDate.has_value() != b.expiryDate.has_value()) {
        return a.expiryDate.has_value();
    }
    // Compared as stored: whole seconds.
    if (a.expiryDate && a.expiryDate->toSecsSinceEpoch() != b.expiryDate->toSecsSinceEpoch()) {
        return a.expiryDate->toSecsSinceEpoch() < b.expiryDate->toSecsSinceEpoch();
    }
    if (a.receivedSeq != b.receivedSeq) {
        return a.receivedSeq < b.receivedSeq;
    }
    if (a.receivedAt.toSecsSinceEpoch() != b.receivedAt.toSecsSinceEpoch()) {
        return a.receivedAt.toSecsSinceEpoch() < b.receivedAt.toSecsSinceEpoch();
    }
    // SQLite compares texts by their UTF-8 bytes (BINARY collation).
    return a.id.toUtf8() < b.id.toUtf8();
}

} // namespace korvo::db::cost_layer_order
