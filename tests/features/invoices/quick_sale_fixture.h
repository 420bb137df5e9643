#pragma once

#include "features/cash_vaults/data/repositories/cash_vaults_repository.h"
#include "features/customers/data/repositories/customer_repository.h"
#include "features/customers/data/repositories/customer_type_repository.h"
#include "features/invoices/cart_state_fixture.h"
#include "features/invoices/data/services/invoice_service.h"
#include "features/invoices/data/services/local_invoice_number_service.h"
#include "features/invoices/presentation/cubit/quick_sale_cubit.h"

namespace korvo::test {

// The quick sale over a real database: the sale cart of the cart fixtures, the party
// repositories, the invoice service with its number series "K7QD", rights to sell, and
// customer types 3 (10 % off, credit limit 500) and 4 (5 % off).
class QuickSaleFixture : public CartStateFixture {
protected:
    static constexpr qint64 TenOff = 3;
    static constexpr qint64 FiveOff = 4;

    QuickSaleFixture()
    {
        await(registry.store().write(QStringLiteral("loggedInUserId"), qint64(1)));
        await(registry.store().setString(QStringLiteral("invoice_device_id"), QStringLiteral("K7QD")));
        grant({ QStringLiteral("invoices.add") });
        sql(QStringLiteral("INSERT INTO customer_types (id, name, default_discount, credit_limit) VALUES "
                           "(3, 'Wholesale', 10, 500), (4, 'Regular', 5, NULL)"));
    }

    InvoiceService::Inputs invoiceInputs()
    {
        InvoiceService::Inputs in;
        in.database = database.get();
        in.registry = &registry.registry();
        in.store = &registry.store();
        in.costing = offlineDevice();
        in.numbers = &numbers;
        in.clock = [] { return QDateTime(QDate(2026, 3, 10), QTime(14, 5)); };
        return in;
    }

    std::unique_ptr<QuickSaleCubit> quickSale()
    {
        QuickSaleInputs in;
        in.customers = &customers;
        in.customerTypes = &customerTypes;
        in.vaults = &vaults;
        in.settings = &settings;
        in.invoices = &invoices;
        in.numbers = &numbers;
        in.fromVan = [this] { return fromVan; };
        in.cartRate = [this] { return cartRate; };
        in.clock = [] { return QDateTime(QDate(2026, 3, 10), QTime(14, 5)); };
        return std::make_unique<QuickSaleCubit>(std::move(in));
    }

    // A line of `quantity` of a stocked product at 10 in the open sale cart.
    void cartLine(qint64 product, double quantity)
    {
        CartItemModel l = line(product, quantity, 10);
        l.invoiceType = InvoiceTypeModel::Sale;
        l.warehouseId = 1;
        await(cartRepository.addToCart(l, false));
    }

    LocalInvoiceNumberService numbers { registry.store(), *database };
    InvoiceService invoices { invoiceInputs() };
    CustomerRepository customers { CustomerRepository::Inputs {
        database.get(), &registry.registry(), {}, {}, {} } };
    CustomerTypeRepository customerTypes { *database };
    CashVaultsRepository vaults { *database, *scope };
    bool fromVan = false;
    double cartRate = 1;
};

} // namespace korvo::test
