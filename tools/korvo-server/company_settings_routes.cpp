#include "company_settings_routes.h"

#include "record_store.h"
#include "route_table.h"

namespace korvo::server::company_settings_routes {

namespace {
namespace company_settings_routes_impl {

std::optional<ApiResponse> refuseOtherCompany(const ApiRequest &request)
{
    if (request.param(QStringLiteral("id")) != QString::number(request.session->companyId)) {
        return fail(403, QStringLiteral("This is not your company."));
    }
    return std::nullopt;
}

Json settingsOf(const Json &company)
{
    const Json settings = company.value("company_settings", Json::object());
    return settings.is_object() ? settings : Json::object();
}

ApiResponse read(RecordStore &store, const ApiRequest &request)
{
    if (auto refused = refuseOtherCompany(request)) {
        return *refused;
    }
    return ok(settingsOf(store.company(request.session->companyId).value_or(Json::object())));
}

ApiResponse update(RecordStore &store, const ApiRequest &request)
{
    if (auto refused = refuseOtherCompany(request)) {
        return *refused;
    }
    if (!request.body.is_object()) {
        return invalid("body", QStringLiteral("The body must be a JSON object."));
    }
    Json company = store.company(request.session->companyId).value_or(Json::object());
    Json settings = settingsOf(company);
    for (const auto &[key, value] : request.body.items()) {
        settings[key] = value;
    }
    company["company_settings"] = settings;
    store.putCompany(request.session->companyId, company);
    return ok(std::move(settings), QStringLiteral("Updated."));
}

} // namespace company_settings_routes_impl
} // namespace

void addRoutes(RouteTable &routes, RecordStore &store)
{
    using namespace company_settings_routes_impl;
    routes.add("GET", QStringLiteral("/company-settings/{id}"),
        [&store](const ApiRequest &r) { return read(store, r); });
    routes.add("PUT", QStringLiteral("/company-settings/{id}"),
        [&store](const ApiRequest &r) { return update(store, r); });
}

} // namespace korvo::server::company_settings_routes
