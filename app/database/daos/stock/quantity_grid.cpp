#include "database/daos/stock/quantity_grid.h"

#include "database/connection/connection.h"

#include <cmath>
#include <numeric>
#include <vector>

namespace korvo::db {

qint64 QuantityGrid::scaleFor(Connection &connection, qint64 productId)
{
    // The units table directly: only the factors are needed, and this runs for every write.
    const auto rows = connection.select(
        QStringLiteral("SELECT conversion_factor FROM product_units WHERE product_id = ?"), { productId });
    std::vector<double> factors;
    factors.reserve(rows.size());
    for (const ResultRow &row : rows) {
        const SqlValue &v = row.at(0);
        if (const auto *d = std::get_if<double>(&v)) {
            factors.push_back(*d);
        } else if (const auto *i = std::get_if<qint64>(&v)) {
            factors.push_back(static_cast<double>(*i));
        } else {
            factors.push_back(1.0);
        }
    }
    return scaleForFactors(factors);
}

qint64 QuantityGrid::denominatorOf(double factor)
{
    for (qint64 d = 2; d <= 10000; ++d) {
        const double scaled = factor * static_cast<double>(d);
        if (std::fabs(scaled - std::round(scaled)) < static_cast<double>(d) * 0.000000001) {
            return d;
        }
    }
    return 0;
}

qint64 QuantityGrid::scaleForFactors(const std::vector<double> &factors)
{
    qint64 scale = defaultScale;
    for (double f : factors) {
        if (!(f > 0.0 && f < 1.0)) {
            continue;
        }
        const qint64 d = denominatorOf(f);
        if (d == 0) {
            continue;
        }
        scale = d * (scale / std::gcd(scale, d));
        if (scale > 1000000000) {
            return defaultScale;
        }
    }
    return scale;
}

double QuantityGrid::snap(double quantity, qint64 scale)
{
    const double r = std::round(quantity * static_cast<double>(scale));
    if (r == 0.0) {
        return 0.0;
    }
    return r / static_cast<double>(scale);
}

} // namespace korvo::db
