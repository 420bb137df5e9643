#pragma once

#include <QString>

#include <functional>
#include <vector>

namespace korvo::db {

class Connection;

// Services of later subsystems that some upgrade steps call. Each does nothing until the
// subsystem that owns it registers itself.
struct UpgradeServices {
    // Grants the given permission codes to the signed-in user (the permission service).
    std::function<void(const std::vector<QString> &codes)> grantToSignedIn;
};

// Brings a file of an older release to the current schema version, step by step. Runs on the
// connection while the database opens; each statement is guarded as its step says.
class UpgradeLadder {
public:
    static void run(Connection &connection, int from, int to, const UpgradeServices &services);
};

} // namespace korvo::db
