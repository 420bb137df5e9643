#pragma once

#include <QString>

namespace korvo::main {

// The small count of outbox rows still to reach the server (activity-log rows excluded), shown on
// the sidebar's settings footer and the phone bar's settings tab.
struct UnsentWorkBadgeLook {
    bool shown = false;
    QString text;
    // At least one row failed: drawn as an error, else as a warning.
    bool failed = false;

    bool operator==(const UnsentWorkBadgeLook &) const = default;
};

UnsentWorkBadgeLook unsentWorkBadge(int pending, int failed);

} // namespace korvo::main
