#pragma once

#include "di/service_registry.h"

namespace korvo {
class MemoryPreferenceStore;
class CurrentLocale;
struct Appearance;
} // namespace korvo

namespace korvo::test {

// A fresh registry for one test, made the process's until it is destroyed, holding the plain
// cross-cutting objects: a settings store in memory, the light look at text factor 1, window
// metrics of 1280 × 800, the locale and money settings read from that store. A test registers
// whatever else it needs on `registry()`.
class TestRegistry {
public:
    TestRegistry();
    ~TestRegistry();

    di::ServiceRegistry &registry() { return m_scope.registry(); }
    MemoryPreferenceStore &store();
    Appearance &appearance();
    CurrentLocale &locale();

private:
    di::ScopedRegistry m_scope;
};

} // namespace korvo::test
