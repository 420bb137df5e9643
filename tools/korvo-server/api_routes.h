#pragma once

#include "route_table.h"

namespace korvo::server {

class RecordStore;
class ResourceService;

// Registers the REST contract: sign-in and session, the change feed, the kept idempotency
// answers, and every collection of the catalog with its actions and bulk create. A feature
// that needs more adds its routes here, before the generic collection routes.
void addApiRoutes(RouteTable &routes, RecordStore &store, ResourceService &resources);

} // namespace korvo::server
