#pragma once

namespace korvo::server {

class RecordStore;
class RouteTable;

namespace company_settings_routes {

// GET "/company-settings/{company id}": the company's settings record in "data".
// PUT the same path: merges the keys of a JSON object into the record and keeps the others;
// answers 200 with the whole record. Another company's id gets 403.
void addRoutes(RouteTable &routes, RecordStore &store);

} // namespace company_settings_routes
} // namespace korvo::server
