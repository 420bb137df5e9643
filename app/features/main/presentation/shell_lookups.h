#pragma once

#include "di/service_registry.h"

#include <QString>
#include <functional>

namespace korvo::main {

// The registry's object of that type, or none while nobody registered one.
template <typename T> T *registryFind()
{
    auto &registry = di::sl();
    return registry.isRegistered<T>() ? &registry.get<T>() : nullptr;
}

// The registry's permission check; refuses every code while no permission service is registered.
std::function<bool(const QString &code)> registryPermissionCheck();

// Pulls the lists that are due, in the background; none without a pull engine.
std::function<void()> registryStalePull(const QString &what);

} // namespace korvo::main
