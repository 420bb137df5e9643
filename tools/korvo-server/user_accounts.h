#pragma once

#include "api_types.h"

namespace korvo::server {

class RecordStore;
class ResourceService;
class RouteTable;

namespace user_accounts {

// What a user may change on their own record: never their role, sign-in name, state or
// password (nobody gives themself what they do not hold).
Json ownProfileEdit(const Json &body);

// The writes of "/users" that keep the sign-in beside the record: a "password" goes hashed into
// the credentials and never into the record; a user's own record takes only profile edits and
// cannot be deleted; deleting or disabling a user ends their sessions, deleting also their
// sign-in. Added before the generic collection routes so that these win.
void addRoutes(RouteTable &routes, RecordStore &store, ResourceService &resources);

} // namespace user_accounts
} // namespace korvo::server
