#pragma once

#include <qcoro/qcorotask.h>

namespace korvo::di {

class ServiceRegistry;

namespace injection_container {

// Fills the registry once at start-up, before any screen exists: the settings store first,
// then one registration function per feature in a fixed order. Registration records creators
// only; objects are built at their first look-up (the database is the one eager object).
QCoro::Task<void> init(ServiceRegistry &registry);

} // namespace injection_container
} // namespace korvo::di
