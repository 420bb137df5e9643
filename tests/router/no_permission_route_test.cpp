#include "design/components/korvo_button.h"
#include "design/widgets/no_permission.h"
#include "router/app_router.h"
#include "router/no_permission_route.h"
#include "support/test_registry.h"

#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {
namespace no_permission_route_test {

using korvo::KorvoButton;
using korvo::router::AppRouter;
using korvo::router::GoRoute;
using korvo::router::PageKind;
using korvo::router::RouterState;

GoRoute route(const char *path)
{
    return GoRoute { QString::fromLatin1(path), QString(), PageKind::Default, std::nullopt,
        [](const RouterState &) -> QWidget * { return new QLabel; } };
}

struct BackCase {
    const char *name;
    QStringList visited; // the first starts the router, the others are pushed
    const char *after;
};

class NoPermissionBack : public ::testing::TestWithParam<BackCase> { };

// The page's back returns to the previous page, else to the main page.
TEST_P(NoPermissionBack, LeavesThePage)
{
    korvo::test::TestRegistry registry;
    AppRouter router({ route("/splash"), route("/main"), route("/devices"), route("/settings") });
    const QStringList &visited = GetParam().visited;
    router.start(visited.first());
    for (qsizetype i = 1; i < visited.size(); ++i) {
        router.push(visited.at(i));
    }
    std::unique_ptr<QWidget> page(korvo::router::noPermissionPage(router));
    page->resize(800, 600);
    page->show();
    ASSERT_NE(page->findChild<korvo::NoPermissionPage *>(), nullptr);
    auto *back = page->findChild<KorvoButton *>(QStringLiteral("back"));
    ASSERT_NE(back, nullptr);
    QTest::mouseClick(back, Qt::LeftButton, {}, back->rect().center());
    EXPECT_EQ(router.location(), QString::fromLatin1(GetParam().after));
    EXPECT_EQ(router.history().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Router, NoPermissionBack,
    ::testing::Values(
        BackCase { "Pops", { QStringLiteral("/settings"), QStringLiteral("/devices") }, "/settings" },
        BackCase { "GoesToMain", { QStringLiteral("/devices") }, "/main" }),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace no_permission_route_test
} // namespace
