#include "share_link_routes.h"

#include "credentials.h"
#include "record_store.h"
#include "route_table.h"

namespace korvo::server::share_link_routes {

namespace {
namespace share_link_routes_impl {

std::string textField(const Json &body, const char *key)
{
    return body.is_object() && body.contains(key) && body[key].is_string() ? body[key].get<std::string>()
                                                                           : std::string();
}

ApiResponse create(RecordStore &store, const std::function<QString()> &origin, const ApiRequest &request)
{
    const QString id = request.param(QStringLiteral("id"));
    const std::optional<RecordStore::Record> invoice
        = store.get(request.session->companyId, QStringLiteral("invoices"), id);
    if (!invoice || invoice->deleted) {
        return fail(404, QStringLiteral("Invoice not found."));
    }
    // The form decoder keeps a file part as "uploads/<stored name>"; a text in its place is no file.
    const std::string pdf = textField(request.body, "pdf");
    if (pdf.rfind("uploads/", 0) != 0) {
        return invalid("pdf", QStringLiteral("The invoice PDF file is required."));
    }
    if (textField(request.body, "invoice_type").empty()) {
        return invalid("invoice_type", QStringLiteral("The invoice type is required."));
    }
    Json data = Json::object();
    data["invoice_id"] = id.toStdString();
    const QString url = origin() + QStringLiteral("/shared/invoices/") + credentials::randomHex(16)
        + QStringLiteral(".pdf");
    data["url"] = url.toStdString();
    data["file"] = pdf;
    return ok(std::move(data), QStringLiteral("Share link created."), 201);
}

} // namespace share_link_routes_impl
} // namespace

void addRoutes(RouteTable &routes, RecordStore &store, std::function<QString()> origin)
{
    routes.add("POST", QStringLiteral("/invoices/{id}/share-link"),
        [&store, origin = std::move(origin)](
            const ApiRequest &r) { return share_link_routes_impl::create(store, origin, r); });
}

} // namespace korvo::server::share_link_routes
