#pragma once

#include <QString>

namespace korvo::server {

class RouteTable;

namespace whats_new_routes {

// GET "/whats-new": the product announcements in "data", newest first. The list comes from
// "whats-new.json" in `dataDir` when that file holds a JSON array (so announcements can be
// written without a rebuild), else from a small built-in list. A file that is not a JSON
// array is answered 500.
void addRoutes(RouteTable &routes, QString dataDir);

} // namespace whats_new_routes
} // namespace korvo::server
