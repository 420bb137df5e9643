#pragma once

#include "core/network/delay.h"
#include "database/app_database.h"
#include "features/customers/data/repositories/customer_repository.h"
#include "features/invoices/presentation/cubit/customer_picker_cubit.h"
#include "support/test_registry.h"

#include <memory>

namespace korvo::test {

// The customer repository over a test database, reading rights from the test's registry.
inline std::unique_ptr<CustomerRepository> customerRepository(
    db::AppDatabase &database, TestRegistry &registry)
{
    CustomerRepository::Inputs in;
    in.database = &database;
    in.registry = &registry.registry();
    return std::make_unique<CustomerRepository>(std::move(in));
}

// What the customer picker takes from the registry: the repository and a fresh state holder
// per opening, its search pause given by the test.
inline void registerCustomerPicker(
    TestRegistry &registry, db::AppDatabase &database, std::shared_ptr<Delay> delay)
{
    registry.registry().registerLazySingleton<CustomerRepository>([&database, &registry] {
        return std::shared_ptr<CustomerRepository>(customerRepository(database, registry));
    });
    registry.registry().registerFactory<CustomerPickerCubit>([&database, &registry, delay] {
        return std::make_unique<CustomerPickerCubit>(
            database, registry.registry().get<CustomerRepository>(), delay);
    });
}

} // namespace korvo::test
