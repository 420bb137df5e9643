#pragma once

#include <QString>
#include <functional>
#include <vector>

class QObject;

namespace korvo::di {
class ServiceRegistry;
}

namespace korvo::upgrade_grants {

// The database upgrade's hook for a code it has just granted to every role: the registry's
// permission service adds it to the signed-in user's codes. The upgrade calls it on the
// database's worker; the grant runs on `context`'s thread (the store's) and is dropped with
// `context`.
std::function<void(const std::vector<QString> &codes)> toSignedIn(
    di::ServiceRegistry &registry, QObject *context);

} // namespace korvo::upgrade_grants
