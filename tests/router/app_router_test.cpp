#include "router/app_router.h"
#include "router/app_router_setup.h"
#include "router/route_definitions/route_lists.h"

#include <QLabel>
#include <gtest/gtest.h>
#include <optional>

namespace {
namespace app_router_test {

using korvo::router::AppRouter;
using korvo::router::AppRoutes;
using korvo::router::GoRoute;
using korvo::router::PageKind;
using korvo::router::RouteList;
using korvo::router::RouterError;
using korvo::router::RouterState;
using korvo::router::ShortcutLinkReceiver;

struct RecordingReceiver : ShortcutLinkReceiver {
    void receive(const QString &segment) override { handed.append(segment); }
    QStringList handed;
};

GoRoute route(const char *path, const char *name = "", PageKind kind = PageKind::Default)
{
    return GoRoute { QString::fromLatin1(path), QString::fromLatin1(name), kind, std::nullopt,
        [](const RouterState &) -> QWidget * { return new QLabel; } };
}

RouteList table()
{
    return { route("/splash", "splash", PageKind::SlideUp), route("/main", "main"),
        route("/customers/:id", "customerDetails", PageKind::Fade), route("/warehouses", "wharehouses"),
        route("/sale") };
}

struct LocationCase {
    const char *what;
    const char *current; // where the app is before; "" for a cold start
    const char *location;
    bool receiverRegistered;
    const char *expectedLocation;
    std::optional<const char *> handed;
    std::optional<RouterError::Kind> error;
};

class Locations : public ::testing::TestWithParam<LocationCase> { };

TEST_P(Locations, ArriveWhereTheTableSays)
{
    const LocationCase &c = GetParam();
    RecordingReceiver receiver;
    AppRouter router(table(), korvo::router::korvoLinkRedirect([&]() -> ShortcutLinkReceiver * {
        return c.receiverRegistered ? &receiver : nullptr;
    }));
    korvo::router::RoutePtr before;
    if (QString::fromLatin1(c.current).isEmpty()) {
        router.start(QString::fromLatin1(c.location));
    } else {
        router.start(QString::fromLatin1(c.current));
        before = router.history().back();
        router.go(QString::fromLatin1(c.location));
    }

    EXPECT_EQ(router.location(), QString::fromLatin1(c.expectedLocation)) << c.what;
    ASSERT_EQ(router.history().size(), 1u);
    if (c.handed) {
        EXPECT_EQ(receiver.handed, QStringList { QString::fromLatin1(*c.handed) }) << c.what;
    } else {
        EXPECT_TRUE(receiver.handed.isEmpty()) << c.what;
    }
    const auto *error = router.history().back()->error();
    if (c.error) {
        ASSERT_NE(error, nullptr) << c.what;
        EXPECT_EQ(error->kind, *c.error) << c.what;
        // The page names the location it could not show.
        EXPECT_TRUE(error->message().contains(QString::fromLatin1(c.location))) << c.what;
    } else {
        EXPECT_EQ(error, nullptr) << c.what;
    }
    if (before && !c.error && QString::fromLatin1(c.expectedLocation) == QString::fromLatin1(c.current)) {
        // Staying means staying: the very page that was there.
        EXPECT_EQ(router.history().back(), before) << c.what;
    }
}

INSTANTIATE_TEST_SUITE_P(AppRouter, Locations,
    ::testing::Values(
        LocationCase { "the root opens the splash", "", "/", true, "/splash", std::nullopt, std::nullopt },
        LocationCase {
            "an empty location opens the splash", "", "", true, "/splash", std::nullopt, std::nullopt },
        LocationCase { "a plain path", "/splash", "/main", true, "/main", std::nullopt, std::nullopt },
        LocationCase { "a link while running hands its segment and stays", "/main", "korvo://open/sale", true,
            "/main", "sale", std::nullopt },
        LocationCase { "a link with a host only hands nothing", "/main", "korvo://sale", true, "/main", "",
            std::nullopt },
        LocationCase { "a link that starts the program", "", "korvo://open/sale", true, "/splash", "sale",
            std::nullopt },
        LocationCase { "a link with no receiver is matched by its path", "/main", "korvo://open/sale", false,
            "korvo://open/sale", std::nullopt, std::nullopt },
        LocationCase { "a path of no route", "/main", "/nowhere", true, "/nowhere", std::nullopt,
            RouterError::Kind::NoRoute },
        LocationCase { "another scheme is never acted on", "/main", "https://example.com/main", true,
            "https://example.com/main", std::nullopt, RouterError::Kind::RefusedScheme }));

TEST(AppRouter, PathAndQueryReachThePage)
{
    AppRouter router(table());
    router.start(QStringLiteral("/customers/42?tab=statement"));
    const RouterState &state = router.history().back()->state();
    EXPECT_EQ(state.name, QStringLiteral("customerDetails"));
    EXPECT_EQ(state.pathParameters.value(QStringLiteral("id")), QStringLiteral("42"));
    EXPECT_EQ(RouterState::parseId(state.pathParameters.value(QStringLiteral("id"))), 42);
    EXPECT_EQ(state.queryParameter(QStringLiteral("tab")), QStringLiteral("statement"));
    EXPECT_FALSE(state.hasQueryParameter(QStringLiteral("scan")));
}

TEST(AppRouter, IdsAreDecimalWholeNumbers)
{
    const std::pair<const char *, std::optional<qint64>> cases[] = {
        { "7", 7 },
        { "-3", -3 },
        { "0x10", std::nullopt },
        { " 7", std::nullopt },
        { "7.5", std::nullopt },
        { "", std::nullopt },
        { "seven", std::nullopt },
    };
    for (const auto &[text, expected] : cases) {
        EXPECT_EQ(RouterState::parseId(QString::fromLatin1(text)), expected) << text;
    }
}

TEST(AppRouter, TheFirstMatchingRouteWins)
{
    AppRouter router({ route("/items/new", "addItem"), route("/items/:id", "item") });
    router.start(QStringLiteral("/items/new"));
    EXPECT_EQ(router.history().back()->state().name, QStringLiteral("addItem"));
    router.go(QStringLiteral("/items/9"));
    EXPECT_EQ(router.history().back()->state().name, QStringLiteral("item"));
}

TEST(AppRouter, FiveRedirectsInARowArriveASixthFails)
{
    // Each redirect adds one "x" to "/r" until the wanted length.
    const auto chain = [](int redirects) {
        return [redirects](const RouterState &state, const QString &) -> std::optional<QString> {
            const int done = int(state.path.size()) - 2;
            if (!state.path.startsWith(QStringLiteral("/r")) || done >= redirects) {
                return std::nullopt;
            }
            return state.path + u'x';
        };
    };
    RouteList routes;
    QString path = QStringLiteral("/r");
    for (int i = 0; i <= 6; ++i, path += u'x') {
        routes.push_back(GoRoute { path, {}, PageKind::Default, std::nullopt, {} });
    }

    AppRouter five(routes, chain(5));
    five.start(QStringLiteral("/r"));
    EXPECT_EQ(five.location(), QStringLiteral("/rxxxxx"));
    EXPECT_EQ(five.history().back()->error(), nullptr);

    AppRouter six(routes, chain(6));
    six.start(QStringLiteral("/r"));
    ASSERT_NE(six.history().back()->error(), nullptr);
    EXPECT_EQ(six.history().back()->error()->kind, RouterError::Kind::RedirectLimit);
}

TEST(AppRouter, PushPopAndReplaceKeepTheStack)
{
    AppRouter router(table());
    router.start();
    router.push(QStringLiteral("/main"));
    router.push(QStringLiteral("/customers/1"));
    ASSERT_EQ(router.pages().size(), 3u);
    EXPECT_TRUE(router.history().back()->isCurrent());
    EXPECT_FALSE(router.history().front()->isCurrent());

    router.replace(QStringLiteral("/customers/2"));
    ASSERT_EQ(router.pages().size(), 3u);
    EXPECT_EQ(router.location(), QStringLiteral("/customers/2"));

    router.pop();
    EXPECT_EQ(router.location(), QStringLiteral("/main"));
    router.pop();
    router.pop(); // the last page stays
    EXPECT_EQ(router.location(), QStringLiteral("/splash"));
    EXPECT_FALSE(router.canPop());
}

TEST(AppRouter, NamesOfAppRoutesReachTheirRoutes)
{
    EXPECT_EQ(korvo::router::routeName(AppRoutes::wharehouses), QStringLiteral("wharehouses"));
    EXPECT_EQ(korvo::router::toString(AppRoutes::addWharehouses), QStringLiteral("AppRoutes.addWharehouses"));
    EXPECT_EQ(korvo::router::routeName(AppRoutes::barcodeprint), QStringLiteral("barcodeprint"));
    EXPECT_EQ(korvo::router::allAppRoutes().size(), 44u);

    AppRouter router(table());
    router.start();
    router.pushNamed(AppRoutes::wharehouses);
    EXPECT_EQ(router.location(), QStringLiteral("/warehouses"));
    EXPECT_EQ(router.namedLocation(
                  QStringLiteral("customerDetails"), { { QStringLiteral("id"), QStringLiteral("a b") } }),
        QStringLiteral("/customers/a%20b"));

    // A name whose feature has not landed ends on the error page, naming it.
    router.pushNamed(AppRoutes::cheques);
    ASSERT_NE(router.history().back()->error(), nullptr);
    EXPECT_EQ(router.history().back()->error()->kind, RouterError::Kind::UnknownName);
    EXPECT_TRUE(router.history().back()->error()->message().contains(QStringLiteral("cheques")));
    EXPECT_TRUE(router.canPop());
}

TEST(AppRouter, TheTableHoldsSixtyEightListsWithTheSplash)
{
    EXPECT_EQ(korvo::router::routeListsInOrder().size(), 68u);
    const RouteList routes = korvo::router::appRoutes();
    const auto splash = std::find_if(
        routes.begin(), routes.end(), [](const GoRoute &r) { return r.path == QStringLiteral("/splash"); });
    ASSERT_NE(splash, routes.end());
    EXPECT_EQ(splash->name, QStringLiteral("splash"));
    EXPECT_EQ(korvo::router::transitionOf(splash->kind, splash->inMs),
        (korvo::router::PageTransition { PageKind::SlideUp, 500, 300, 0, 1, false }));
    // Until their features land, their paths end on the error page.
    AppRouter router(routes);
    router.start(QStringLiteral("/profile"));
    ASSERT_NE(router.history().back()->error(), nullptr);
}

TEST(AppRouter, TransitionsPerKind)
{
    using korvo::router::PageTransition;
    using korvo::router::transitionOf;
    EXPECT_EQ(transitionOf(PageKind::Fade), (PageTransition { PageKind::Fade, 300, 300, 0, 0, true }));
    EXPECT_EQ(
        transitionOf(PageKind::NoTransition), (PageTransition { PageKind::NoTransition, 0, 0, 0, 0, false }));
    EXPECT_EQ(transitionOf(PageKind::SlideUp), (PageTransition { PageKind::SlideUp, 500, 300, 0, 1, false }));
    EXPECT_EQ(
        transitionOf(PageKind::SlideUp, 400), (PageTransition { PageKind::SlideUp, 400, 300, 0, 1, false }));
    // One width to the right whatever the text direction.
    EXPECT_EQ(transitionOf(PageKind::SlideIn), (PageTransition { PageKind::SlideIn, 300, 300, 1, 0, false }));
    EXPECT_EQ(transitionOf(PageKind::Default).inMs, 300);
}

TEST(AppRouter, PlatformLocationTakesOnlyKorvoLinks)
{
    using korvo::router::platformLocation;
    EXPECT_EQ(platformLocation({ QStringLiteral("korvo") }), QStringLiteral("/"));
    EXPECT_EQ(platformLocation({ QStringLiteral("korvo"), QStringLiteral("korvo://open/sale") }),
        QStringLiteral("korvo://open/sale"));
    EXPECT_EQ(platformLocation({ QStringLiteral("korvo"), QStringLiteral("https://example.com/x") }),
        QStringLiteral("/"));
    EXPECT_EQ(
        platformLocation({ QStringLiteral("korvo"), QStringLiteral("/etc/passwd") }), QStringLiteral("/"));
}

TEST(AppRouter, LastPathSegment)
{
    using korvo::router::lastPathSegment;
    EXPECT_EQ(lastPathSegment(QUrl(QStringLiteral("korvo://open/sale"))), QStringLiteral("sale"));
    EXPECT_EQ(lastPathSegment(QUrl(QStringLiteral("korvo://open/a/new%20sale"))), QStringLiteral("new sale"));
    EXPECT_EQ(lastPathSegment(QUrl(QStringLiteral("korvo://sale"))), QString());
    EXPECT_EQ(lastPathSegment(QUrl(QStringLiteral("korvo://open/a/"))), QString());
}

} // namespace app_router_test
} // namespace
