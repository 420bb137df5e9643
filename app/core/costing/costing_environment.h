#pragma once

#include <QString>

namespace korvo::costing {

// What the costing asks of services that are not built yet: the signed-in user's permissions
// and the sync strategy. Until those register an environment, permissions come from the
// session keys in the preference store ("isAdmin", "permissions") and, with no sync strategy
// known, the device keeps its own cost variances.
class CostingEnvironment {
public:
    virtual ~CostingEnvironment();

    virtual bool hasPermission(const QString &code) const;
    // True in offline-only mode, where nobody else computes the variances.
    virtual bool ownsVariances() const;

    static const CostingEnvironment &instance();
    // Not owned; nullptr goes back to the defaults.
    static void setInstance(const CostingEnvironment *environment);
};

} // namespace korvo::costing
