#include "di/service_registry.h"

#include <atomic>

namespace korvo::di {

namespace {
namespace service_registry {

std::string nameOf(const std::type_info &type)
{
    return type.name();
}

ServiceRegistry &processRegistry()
{
    // Never destroyed: singletons may still be reached from static destructors at exit.
    static ServiceRegistry *registry = new ServiceRegistry;
    return *registry;
}

std::atomic<ServiceRegistry *> gOverride { nullptr };

} // namespace service_registry
} // namespace

ServiceRegistry::~ServiceRegistry()
{
    // Later singletons may hold on to earlier ones: release them newest first.
    m_entries.clear();
    while (!m_built.empty())
        m_built.pop_back();
}

void ServiceRegistry::add(const std::type_info &type, Entry entry)
{
    std::lock_guard lock(m_mutex);
    const auto [it, inserted] = m_entries.try_emplace(std::type_index(type), std::move(entry));
    if (!inserted)
        throw RegistryError("ServiceRegistry: " + service_registry::nameOf(type) + " is already registered");
    if (it->second.kind == Kind::Singleton)
        m_built.push_back(it->second.instance);
}

std::shared_ptr<void> ServiceRegistry::singleton(const std::type_info &type)
{
    std::lock_guard lock(m_mutex);
    const auto it = m_entries.find(std::type_index(type));
    if (it == m_entries.end())
        throw RegistryError("ServiceRegistry: no registration for " + service_registry::nameOf(type));
    Entry &entry = it->second;
    if (entry.kind == Kind::Factory || entry.kind == Kind::FactoryParam)
        throw RegistryError("ServiceRegistry: " + service_registry::nameOf(type) + " is a factory; use make");
    if (entry.instance)
        return entry.instance;
    if (entry.creating)
        throw RegistryError(
            "ServiceRegistry: " + service_registry::nameOf(type) + " needs itself to be built");
    entry.creating = true;
    std::shared_ptr<void> made;
    try {
        // The creator may look up other types (the lock is recursive; map nodes do not move).
        made = entry.creator();
    } catch (...) {
        entry.creating = false;
        throw;
    }
    entry.creating = false;
    if (!made)
        throw RegistryError(
            "ServiceRegistry: the creator of " + service_registry::nameOf(type) + " gave nothing");
    entry.instance = made;
    m_built.push_back(made);
    return made;
}

std::shared_ptr<void> ServiceRegistry::factory(const std::type_info &type, Kind kind)
{
    std::lock_guard lock(m_mutex);
    const auto it = m_entries.find(std::type_index(type));
    if (it == m_entries.end())
        throw RegistryError("ServiceRegistry: no registration for " + service_registry::nameOf(type));
    if (it->second.kind != kind)
        throw RegistryError("ServiceRegistry: " + service_registry::nameOf(type)
            + (kind == Kind::Factory ? " is not a factory without parameter"
                                     : " is not a factory with parameter"));
    return it->second.factory;
}

bool ServiceRegistry::contains(const std::type_info &type) const
{
    std::lock_guard lock(m_mutex);
    return m_entries.count(std::type_index(type)) != 0;
}

ServiceRegistry &sl()
{
    if (ServiceRegistry *scoped = service_registry::gOverride.load())
        return *scoped;
    return service_registry::processRegistry();
}

ScopedRegistry::ScopedRegistry()
    : m_registry(std::make_unique<ServiceRegistry>())
    , m_previous(service_registry::gOverride.exchange(m_registry.get()))
{
}

ScopedRegistry::~ScopedRegistry()
{
    service_registry::gOverride.store(m_previous);
}

} // namespace korvo::di
