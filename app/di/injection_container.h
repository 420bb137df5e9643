#pragma once

#include <QString>
#include <functional>
#include <qcoro/qcorotask.h>
#include <vector>

namespace korvo::di {

class ServiceRegistry;

namespace injection_container {

// One feature's registration function. It records creators only; a creator looks its
// collaborators up when it runs, so it may need a type that a later module registers.
struct RegistrationModule {
    QString name;
    std::function<void(ServiceRegistry &)> registerIn;
};

// Every registration function, in the order `init` calls them. The core module comes first:
// it builds the database, and the pull services that later modules build at once need it.
std::vector<RegistrationModule> modules();

// Fills the registry once at start-up, before any screen exists: the settings store first,
// then one registration function per feature in a fixed order. Registration records creators
// only; objects are built at their first look-up (the database is the one eager object).
QCoro::Task<void> init(ServiceRegistry &registry);
// As above over the given modules.
QCoro::Task<void> init(ServiceRegistry &registry, std::vector<RegistrationModule> modules);

} // namespace injection_container
} // namespace korvo::di
