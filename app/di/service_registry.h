#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

namespace korvo::di {

// A look-up of a type that has no registration, a second registration of one type, or a
// look-up of the wrong kind: programming errors, never shown to a user.
class RegistryError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// The program's one composition root: every service, repository, data-access object and
// app-wide state holder is registered here by type and built on first use. Constructors take
// their collaborators explicitly; only creators (the registration modules) look them up.
//
// Kinds: an eager singleton (a finished object), a lazy singleton (built by its creator at the
// first `get` and kept), a factory (a new object at every `make`), a factory with one parameter.
// Singletons live as long as the registry; a factory's object belongs to the caller.
class ServiceRegistry {
public:
    ServiceRegistry() = default;
    ~ServiceRegistry();
    ServiceRegistry(const ServiceRegistry &) = delete;
    ServiceRegistry &operator=(const ServiceRegistry &) = delete;

    template <typename T> void registerSingleton(std::shared_ptr<T> object)
    {
        if (!object)
            throw RegistryError("ServiceRegistry: null singleton for " + std::string(typeid(T).name()));
        Entry entry;
        entry.kind = Kind::Singleton;
        entry.instance = std::move(object);
        add(typeid(T), std::move(entry));
    }

    // An object someone else owns for at least as long as the registry.
    template <typename T> void registerSingleton(T &object)
    {
        registerSingleton(std::shared_ptr<T>(std::shared_ptr<T> {}, &object));
    }

    template <typename T> void registerLazySingleton(std::function<std::shared_ptr<T>()> creator)
    {
        Entry entry;
        entry.kind = Kind::Lazy;
        entry.creator = [creator = std::move(creator)]() -> std::shared_ptr<void> { return creator(); };
        add(typeid(T), std::move(entry));
    }

    template <typename T> void registerFactory(std::function<std::unique_ptr<T>()> creator)
    {
        Entry entry;
        entry.kind = Kind::Factory;
        entry.factory = std::make_shared<std::function<std::unique_ptr<T>()>>(std::move(creator));
        add(typeid(T), std::move(entry));
    }

    template <typename T, typename P> void registerFactoryParam(std::function<std::unique_ptr<T>(P)> creator)
    {
        Entry entry;
        entry.kind = Kind::FactoryParam;
        entry.factory = std::make_shared<std::function<std::unique_ptr<T>(P)>>(std::move(creator));
        add(typeid(T), std::move(entry));
    }

    // The singleton of T (eager or lazy; a lazy one is built now if it is not yet).
    template <typename T> T &get() { return *static_cast<T *>(singleton(typeid(T)).get()); }
    template <typename T> std::shared_ptr<T> share()
    {
        return std::static_pointer_cast<T>(singleton(typeid(T)));
    }

    // A new object from T's factory.
    template <typename T> std::unique_ptr<T> make()
    {
        auto fn = std::static_pointer_cast<std::function<std::unique_ptr<T>()>>(
            factory(typeid(T), Kind::Factory));
        return (*fn)();
    }
    template <typename T, typename P> std::unique_ptr<T> make(P parameter)
    {
        auto fn = std::static_pointer_cast<std::function<std::unique_ptr<T>(P)>>(
            factory(typeid(T), Kind::FactoryParam));
        return (*fn)(std::move(parameter));
    }

    template <typename T> bool isRegistered() const { return contains(typeid(T)); }

private:
    enum class Kind { Singleton, Lazy, Factory, FactoryParam };
    struct Entry {
        Kind kind = Kind::Singleton;
        std::shared_ptr<void> instance;
        std::function<std::shared_ptr<void>()> creator;
        std::shared_ptr<void> factory;
        bool creating = false;
    };

    void add(const std::type_info &type, Entry entry);
    std::shared_ptr<void> singleton(const std::type_info &type);
    std::shared_ptr<void> factory(const std::type_info &type, Kind kind);
    bool contains(const std::type_info &type) const;

    mutable std::recursive_mutex m_mutex;
    std::unordered_map<std::type_index, Entry> m_entries;
    // Singletons in the order they were built, released in reverse at the end.
    std::vector<std::shared_ptr<void>> m_built;
};

// The registry of the process: made on first access and never replaced, except inside a
// `ScopedRegistry` (tests, the customer-display process).
ServiceRegistry &sl();

// Makes a fresh, empty registry the process's for as long as it lives; the previous one comes
// back on destruction. Scopes nest.
class ScopedRegistry {
public:
    ScopedRegistry();
    ~ScopedRegistry();
    ScopedRegistry(const ScopedRegistry &) = delete;
    ScopedRegistry &operator=(const ScopedRegistry &) = delete;

    ServiceRegistry &registry() { return *m_registry; }

private:
    std::unique_ptr<ServiceRegistry> m_registry;
    ServiceRegistry *m_previous = nullptr;
};

} // namespace korvo::di
