#pragma once

class QWidget;

namespace korvo::router {

class AppRouter;

// What a page factory returns instead of a page the user may not open: the no-permission page,
// whose back goes to the previous page, else to "/main".
QWidget *noPermissionPage(AppRouter &router);

} // namespace korvo::router
