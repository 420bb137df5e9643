#pragma once

#include <QtGlobal>
#include <vector>

namespace korvo::db {

class Connection;

// The finest step a product's quantities are stored at (stock on hand, cost layers):
// thousandths, refined so that every fraction of a base unit its units hold (a twelfth, a
// seventh) is exact.
class QuantityGrid {
public:
    static constexpr qint64 defaultScale = 1000;

    // Read afresh on every call: units change.
    static qint64 scaleFor(Connection &connection, qint64 productId);
    // The nearest grid point, halves away from zero; never -0.0.
    static double snap(double quantity, qint64 scale);
    // Smallest d in 2..10000 with f * d an integer (within d * 1e-9), or 0 when there is none.
    static qint64 denominatorOf(double factor);
    static qint64 scaleForFactors(const std::vector<double> &factors);
};

} // namespace korvo::db
