#pragma once

#include "di/service_registry.h"

#include <QtGlobal>
#include <optional>

namespace korvo::db {
class AppDatabase;
} // namespace korvo::db

namespace korvo::current_actor {

// The user on whose behalf the program writes: the session key "loggedInUserId". None while
// the registry has no settings store or the key holds no id. The database's own copy
// (`db::current_actor`) is set from the same key at sign-in and at start-up.
std::optional<qint64> currentActorId(di::ServiceRegistry &registry = di::sl());

// The user to name in the "user_id" field of an outgoing document: the acting user when none
// is given; the given user when it is the acting user or the acting user is an administrator;
// none otherwise, so a cashier cannot attribute a document to someone else.
std::optional<qint64> attributableActorId(
    std::optional<qint64> userId, di::ServiceRegistry &registry = di::sl());

// Gives the database the session's acting user, so the rows it stamps name the same user.
void shareWithDatabase(db::AppDatabase &database, di::ServiceRegistry &registry = di::sl());

} // namespace korvo::current_actor
