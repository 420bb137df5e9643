#pragma once

#include "api_types.h"

#include <functional>

namespace korvo::server {

class RecordStore;
class RouteTable;

namespace share_link_routes {

// POST "/invoices/{id}/share-link": a multipart form with the invoice's PDF in "pdf" and its
// header fields as text. Answers 201 with the public link in "data"."url"; 422 without a PDF
// file, 404 for an invoice the company does not hold. `origin` gives the server's address
// ("http://127.0.0.1:<port>") for the links it hands out.
void addRoutes(RouteTable &routes, RecordStore &store, std::function<QString()> origin);

} // namespace share_link_routes
} // namespace korvo::server
