#include "router/app_routes.h"

namespace korvo::router {

QString routeName(AppRoutes route)
{
    switch (route) {
#define KORVO_DETAIL_ROUTE_CASE(member)                                                                      \
    case AppRoutes::member:                                                                                  \
        return QStringLiteral(#member);
        KORVO_APP_ROUTES(KORVO_DETAIL_ROUTE_CASE)
#undef KORVO_DETAIL_ROUTE_CASE
    }
    return {};
}

QString toString(AppRoutes route)
{
    return QStringLiteral("AppRoutes.") + routeName(route);
}

const std::array<AppRoutes, 44> &allAppRoutes()
{
    static const std::array<AppRoutes, 44> all { {
#define KORVO_DETAIL_ROUTE_ITEM(member) AppRoutes::member,
        KORVO_APP_ROUTES(KORVO_DETAIL_ROUTE_ITEM)
#undef KORVO_DETAIL_ROUTE_ITEM
    } };
    return all;
}

} // namespace korvo::router
