#pragma once

#include <QtGlobal>
#include <functional>
#include <optional>

namespace korvo::db::current_actor {

// Reads the signed-in user's id (the settings store's "loggedInUserId"); it may throw.
using Source = std::function<std::optional<qint64>()>;

// The settings subsystem registers its reader here at start-up; an empty source unregisters.
void setSource(Source source);

// The signed-in user's id, for stamping new rows; none when no source is registered or the
// read fails. Never throws.
std::optional<qint64> currentActorId();

// The change set with `user_id` filled from the signed-in user when it is absent; a given
// value, null included, is kept.
template <typename Companion> Companion stamped(Companion cs)
{
    if (!cs.userId.present()) {
        cs.userId = currentActorId();
    }
    return cs;
}

} // namespace korvo::db::current_actor
